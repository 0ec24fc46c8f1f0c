#pragma once
#include <cstdint>

#include "host/types.h"

// One element of the screen as the INI file places it: a header field, the
// text window or the bottom row.
struct ScreenItem {
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    TextAttr attr = 0;
    std::uint8_t length = 0;  // field width; for [TEXTWINDOW] the quote colour
    char* text = nullptr;     // owned (malloc'd), none = not drawn

    ScreenItem() = default;
    ~ScreenItem();
    ScreenItem(const ScreenItem&) = delete;
    ScreenItem& operator=(const ScreenItem&) = delete;

    // Replaces the text with a copy of s (none when s is null).
    void setText(const char* s);
};
