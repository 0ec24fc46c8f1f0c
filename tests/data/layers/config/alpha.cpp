#include "config/alpha.h"
#include "config/beta.h"
