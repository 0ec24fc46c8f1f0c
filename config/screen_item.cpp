#include "config/screen_item.h"

#include <cstdlib>
#include <cstring>

ScreenItem::~ScreenItem() { std::free(text); }

void ScreenItem::setText(const char* s) {
    // Copy first: s may be the current text.
    char* copy = s != nullptr ? strdup(s) : nullptr;
    std::free(text);
    text = copy;
}
