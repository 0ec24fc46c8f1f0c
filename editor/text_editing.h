#pragma once
#include "host/types.h"

class Text;

// An editing operation of a text; true when it changed what is shown.
using TextOperation = bool (*)(Text&);

// The operation the key map binds to k, or null for a key it does not
// hold (a character to type, or a key left to the caller).
TextOperation boundOperation(KeyCode k);
