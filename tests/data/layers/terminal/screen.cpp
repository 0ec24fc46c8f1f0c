#include "terminal/screen.h"
#include "screen.h"
