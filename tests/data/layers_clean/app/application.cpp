#include "app/application.h"

#include <algorithm>
#include <cstdlib>
