#include "editor/text.h"

#include <sys/stat.h>
