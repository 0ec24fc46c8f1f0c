#include "host/host.h"

#include <string>
