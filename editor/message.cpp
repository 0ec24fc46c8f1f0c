/*
 * Finds the quote mark at the start of a text row and uses it twice: Enter inside a quoted row
 * repeats the mark on the new row, and drawing picks the row's colour by it. Both go through
 * quotePrefix, so a row is split and coloured by the same test.
 */
#include "editor/message.h"

#include <algorithm>
#include <cstring>

#include "terminal/shadow_window.h"

bool Message::quotePrefix(std::int16_t row, char* out) {
    std::uint16_t n = rows.rowLength(row, length);
    if (n == 0) {
        // No such row (the text was just cleared): still leave a string.
        if (out) out[0] = 0;
        return false;
    }
    const char* start = buffer + rows.rowStart(row);
    int mark = quoteMarkLength(start, n);
    bool found = mark > 0;
    int scanned = found ? mark : std::min<int>(n, 8);
    if (out) {
        std::memcpy(out, start, static_cast<std::size_t>(scanned));
        // At most 8 characters were copied, so the blank and the zero end at out[9], the last of
        // the ten bytes.
        out[scanned] = ' ';
        out[scanned + 1] = 0;
    }
    return found;
}

// For " AW> hi" the > is at index 3, so the result is 4.
int Message::quoteMarkLength(const char* s, int n) {
    for (int i = 0; i < std::min(n, 8); ++i)
        if (s[i] == '>') return i + 1;
    return 0;
}

bool Message::insertChar(std::uint8_t c) {
    if (!editable) return true;
    if (c != '\n') return Text::insertChar(c);
    char prefix[10] = {};
    bool quoted = quotePrefix(currentRow(), prefix);
    int p = static_cast<int>(std::strlen(prefix));
    // Inside the marker, or on the row's last position, Enter is plain.
    if (cursorColumn + 1 < p || rows.rowLength(currentRow(), length) <= cursorColumn + 1) quoted = false;
    if (!quoted) return Text::insertChar(c);
    std::uint16_t oldCursor = cursor;
    std::uint16_t oldLength = length;
    // Room for the newline and the prefix: " AW> " has p = 5 and needs 6.
    if (!openGap(static_cast<std::uint16_t>(p + 1))) return false;
    buffer[cursor] = '\n';
    std::memcpy(buffer + cursor + 1, prefix, static_cast<std::size_t>(p));
    cursor += static_cast<std::uint16_t>(p + 1);
    bool done = keepTyped(oldCursor, oldLength, 0);
    settleCursor();
    followCursorDown();
    return done;
}

void Message::drawWindow() {
    // The window may just have become lower: keep the cursor's row on it.
    while (windowHeight > 0 && cursorRowInWindow >= windowHeight) {
        // Both steps together keep topRow + cursorRowInWindow unchanged: at height 12, row 15
        // becomes 11 and topRow grows by 4.
        --cursorRowInWindow;
        ++topRow;
    }
    for (int i = 0; i < windowHeight; ++i) {
        auto row = static_cast<std::int16_t>(topRow + i);
        const char* text = rowText(row);
        TextAttr attr = text && quotePrefix(row, nullptr) ? quoteAttr : textAttr;
        // Rows past the text's end are set empty.
        if (window) window->setRow(static_cast<std::uint8_t>(firstWindowRow + i), text ? text : "", attr);
    }
    needsRedraw = false;
}
