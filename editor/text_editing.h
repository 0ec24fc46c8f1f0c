#pragma once
#include "host/types.h"

class Text;

// An editing operation of a text; true when it changed what is shown.
using TextOperation = bool (*)(Text&);

// One entry of the text's key map: the key, what it does, and the operation.
struct KeyBinding {
    KeyCode key;
    const char* what;
    TextOperation run;
};

// The entry the key map holds for k, or null for a key it does not hold (a
// character to type, or a key left to the caller).
const KeyBinding* findBinding(KeyCode k);
