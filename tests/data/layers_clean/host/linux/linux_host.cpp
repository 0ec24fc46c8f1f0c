#include "host/linux/linux_host.h"

#include <hunspell/hunspell.hxx>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
