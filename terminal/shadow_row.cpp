/*
 * Holds a row twice, as wanted and as last shown, so that a redraw can send just the part that
 * differs. setText() changes the wanted side; takeChanges() compares the two, copies out the span
 * and marks it shown at once, so the caller must write what it gets.
 */
#include "terminal/shadow_row.h"

#include <cstring>

ShadowRow::ShadowRow(std::uint8_t w, TextAttr attr)
    : wantedText(new char[w + 1u]), wantedAttr(attr), shownText(new char[w + 1u]), shownAttr(attr), width(w) {
    std::memset(wantedText, ' ', w);
    wantedText[w] = '\0';
    std::memset(shownText, ' ', w);
    shownText[w] = '\0';
}

ShadowRow::~ShadowRow() {
    delete[] wantedText;
    delete[] shownText;
}

void ShadowRow::setText(const char* s) {
    int n = 0;
    for (; *s != '\0' && n < width; ++s)
        if (static_cast<unsigned char>(*s) >= 0x20) wantedText[n++] = *s;
    // Spaces count as text here: only a string with no byte from 0x20 up sets blank.
    blank = n == 0;
    std::memset(wantedText + n, ' ', static_cast<std::size_t>(width - n));
}

const char* ShadowRow::commit() {
    std::memcpy(shownText, wantedText, width + 1u);
    return shownText;
}

TextAttr ShadowRow::syncAttr() {
    shownAttr = wantedAttr;
    return shownAttr;
}

int ShadowRow::takeChanges(char* out) {
    int first = 0;
    int last = width - 1;  // the whole row: out needs width + 1 bytes
    int result;
    if (wantedAttr != shownAttr) {
        result = colorChanged;
    } else {
        while (first < width && wantedText[first] == shownText[first]) ++first;
        if (first == width) return noChange;
        while (last > first && wantedText[last] == shownText[last]) --last;
        // With "abcd" shown and "aXYd" wanted, first is 1, last is 2 and out gets "XY".
        result = first;
    }
    commit();
    syncAttr();
    int span = last - first + 1;
    std::memcpy(out, wantedText + first, static_cast<std::size_t>(span));
    out[span] = '\0';
    return result;
}
