#include "host/linux/posix_thing.h"
#include <unistd.h>
