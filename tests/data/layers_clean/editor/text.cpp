#include "editor/text.h"

#include <cstdio>
#include <cstring>
#include <vector>
