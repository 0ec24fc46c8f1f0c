#include "app/application.h"
#include "editor/text.h"
#include "config/reader.h"
#include "host/console.h"
#include <cstdio>
#include <string.h>
