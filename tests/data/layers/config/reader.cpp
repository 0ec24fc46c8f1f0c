#include "config/reader.h"
#include "host/linux/posix_thing.h"
