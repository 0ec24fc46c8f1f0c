#include "editor/text.h"

#include <sys/stat.h>
#include <hunspell/hunspell.hxx>
