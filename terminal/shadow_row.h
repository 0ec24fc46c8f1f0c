#pragma once
#include <cstdint>

#include "host/types.h"

// One row of a shadow window: the text and colour the editor wants there
// and the text and colour the screen shows.
class ShadowRow {
public:
    static constexpr int noChange = -1;
    static constexpr int colorChanged = -2;

    ShadowRow(std::uint8_t width, TextAttr attr);
    ~ShadowRow();
    ShadowRow(const ShadowRow&) = delete;
    ShadowRow& operator=(const ShadowRow&) = delete;

    // Keeps the bytes of s from 0x20 on, at most width of them, and pads
    // with spaces; blank when none was kept.
    void setText(const char* s);
    void setAttr(TextAttr a) { wantedAttr = a; }
    // The wanted text becomes the shown one (not the colour); returns it.
    const char* commit();
    // The wanted colour becomes the shown one; returns it.
    TextAttr syncAttr();
    // Takes the changes into out (width + 1 bytes) and marks them shown:
    // noChange, colorChanged (out holds the whole row) or the first
    // changed column (out holds the span to the last changed one).
    int takeChanges(char* out);

    char* wantedText;
    TextAttr wantedAttr;
    char* shownText;
    TextAttr shownAttr;
    std::uint8_t width;
    bool blank = true;
};
