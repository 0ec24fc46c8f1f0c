#include "host/console.h"

#include "editor/message_editor.h"
#include "host/scripted/fake.h"
#include <unistd.h>
