#pragma once
#include "editor/key_binding.h"

class Text;

// A row of the text's key map: true when the operation changed what is shown.
using TextBinding = KeyBinding<Text>;
