// The editing operations and the key map of Text.
#include "editor/text_editing.h"

#include <cstring>

#include "config/settings.h"
#include "editor/text.h"

namespace {

struct KeyBinding {
    KeyCode key;
    TextOperation run;
};

// Calls go through the virtual operations, so a derived text takes part.
const KeyBinding keyMap[] = {
    {0x01, [](Text& t) { return t.wordLeft(); }},
    {0x02, [](Text& t) { return t.centerRow(); }},
    {0x03, [](Text& t) { return t.pageDown(); }},
    {0x04, [](Text& t) { return t.cursorRight(); }},
    {0x06, [](Text& t) { return t.wordRight(); }},
    {0x07, [](Text& t) { return t.deleteChar(); }},
    {0x08, [](Text& t) { return t.backspace(); }},
    {0x0D, [](Text& t) { return t.insertChar('\n'); }},
    {0x10, [](Text& t) { return t.rowEnd(); }},
    {0x11, [](Text& t) { return t.clear(); }},
    {0x12, [](Text& t) { return t.pageUp(); }},
    {0x13, [](Text& t) { return t.cursorLeft(); }},
    {0x14, [](Text& t) { return t.deleteWordRight(); }},
    {0x16, [](Text& t) { t.toggleInsertMode(); return true; }},
    {0x17, [](Text& t) { return t.rowHome(); }},
    {0x18, [](Text& t) { return t.cursorDown(); }},
    {0x19, [](Text& t) { return t.deleteRow(); }},
    {0x7F, [](Text& t) { return t.deleteChar(); }},
    {0x2500, [](Text&) { theSettings->rawKeys = !theSettings->rawKeys; return true; }},
    {0x4700, [](Text& t) { return t.rowHome(); }},
    {0x4800, [](Text& t) { return t.cursorUp(); }},
    {0x4900, [](Text& t) { return t.pageUp(); }},
    {0x4B00, [](Text& t) { return t.cursorLeft(); }},
    {0x4D00, [](Text& t) { return t.cursorRight(); }},
    {0x4F00, [](Text& t) { return t.rowEnd(); }},
    {0x5000, [](Text& t) { return t.cursorDown(); }},
    {0x5100, [](Text& t) { return t.pageDown(); }},
    {0x5200, [](Text& t) { t.toggleInsertMode(); return true; }},
    {0x5300, [](Text& t) { return t.deleteChar(); }},
    {0x7300, [](Text& t) { return t.wordLeft(); }},
    {0x7400, [](Text& t) { return t.wordRight(); }},
    {0x7500, [](Text& t) { return t.textEnd(); }},   // Ctrl-End
    {0x7700, [](Text& t) { return t.textStart(); }}, // Ctrl-Home
};

}  // namespace

TextOperation boundOperation(KeyCode k)
{
    for (const KeyBinding& binding : keyMap)
        if (binding.key == k) return binding.run;
    return nullptr;
}

KeyCode Text::handleKey(KeyCode k)
{
    if (TextOperation run = boundOperation(k)) {
        needsRedraw = run(*this);
        return 0;
    }
    if (k == '\t' || (k >= 32 && k <= 255)) {
        needsRedraw = insertChar(static_cast<std::uint8_t>(k));
        return 0;
    }
    return k;
}

// A page at a time, so the window follows as it does for PgUp and PgDn.
bool Text::textStart()
{
    std::uint16_t from = cursor;
    while (pageUp()) {
    }
    rowHome();
    return cursor != from;
}

bool Text::textEnd()
{
    std::uint16_t from = cursor;
    while (pageDown()) {
    }
    rowEnd();
    return cursor != from;
}

bool Text::cursorLeft()
{
    if (cursor > windowStart) {
        --cursor;
        locateCursor();
        return true;
    }
    if (cursor > 0 && scrollUpOne()) {
        --cursor;
        rewrap();
        return true;
    }
    return false;
}

bool Text::cursorRight()
{
    if (cursor < windowEnd) {
        ++cursor;
        locateCursor();
        return true;
    }
    if (cursor < length && scrollDownOne()) {
        ++cursor;
        rewrap();
        return true;
    }
    return false;
}

bool Text::cursorUp()
{
    std::int16_t row = currentRow();
    if (row > 0) {
        auto column = static_cast<std::uint8_t>(cursor - rows.rowStart(row));
        placeInRow(column, static_cast<std::int16_t>(row - 1));
        if (cursor < windowStart) {
            scrollUpOne();
            rewrap();
        } else {
            locateCursor();
        }
    }
    return true;
}

bool Text::cursorDown()
{
    std::int16_t row = currentRow();
    if (!rows.hasRow(static_cast<std::int16_t>(row + 1)))
        return false;
    auto column = static_cast<std::uint8_t>(cursor - rows.rowStart(row));
    placeInRow(column, static_cast<std::int16_t>(row + 1));
    if (cursor > windowEnd) {
        scrollDownOne();
        rewrap();
    } else {
        locateCursor();
    }
    return true;
}

bool Text::rowHome()
{
    cursor = rows.rowStart(currentRow());
    locateCursor();
    return true;
}

bool Text::rowEnd()
{
    std::int16_t row = currentRow();
    std::uint16_t n = rows.rowLength(row, length);
    if (n > 0)
        cursor = rows.rowStart(row) + n - 1;
    locateCursor();
    return true;
}

bool Text::pageUp()
{
    std::int16_t r0 = currentRow();
    if (r0 == 0)
        return false;
    for (int i = 0; i < windowHeight; ++i) {
        if (topRow > 0)
            --topRow;
        else if (cursorRowInWindow > 0)
            --cursorRowInWindow;
    }
    if (currentRow() == r0)
        return false;
    placeInRow(cursorColumn, currentRow());
    locateCursor();
    return true;
}

bool Text::pageDown()
{
    std::int16_t r0 = currentRow();
    std::int16_t count = rows.rowCount();
    if (r0 >= count - 1)
        return false;
    for (int i = 0; i < windowHeight; ++i) {
        if (currentRow() < count - 1)
            ++topRow;
    }
    if (currentRow() == r0)
        return false;
    placeInRow(cursorColumn, currentRow());
    rewrap();
    // The target row may have been the last one known, cut short by the
    // wrap limit; now that it is complete, place the cursor in it again.
    placeInRow(cursorColumn, currentRow());
    locateCursor();
    return true;
}

bool Text::wordLeft()
{
    if (cursor == 0)
        return false;
    if (!isWordChar(buffer[cursor - 1]))
        while (cursor > 0 && !isWordChar(buffer[cursor - 1]))
            --cursor;
    while (cursor > 0 && isWordChar(buffer[cursor - 1]))
        --cursor;
    followCursorUp();
    locateCursor();
    return true;
}

bool Text::wordRight()
{
    if (cursor + 1 >= length)
        return false;
    if (isWordChar(buffer[cursor]))
        while (cursor < length && isWordChar(buffer[cursor]))
            ++cursor;
    while (cursor < length && !isWordChar(buffer[cursor]))
        ++cursor;
    followCursorDown();
    // Past a full row index the window cannot follow: stop where it can.
    if (cursor > windowEnd)
        cursor = windowEnd;
    locateCursor();
    return true;
}

bool Text::insertChar(std::uint8_t c)
{
    if (!editable) {
        rewrap();
        followCursorDown();
        return true;
    }
    std::uint16_t oldCursor = cursor;
    std::uint16_t oldLength = length;
    char oldByte = buffer[cursor];
    bool done = typeChar(c);
    if (done)
        done = keepTyped(oldCursor, oldLength, oldByte);
    else
        wrapRows();
    settleCursor();
    followCursorDown();
    return done;
}

bool Text::typeChar(std::uint8_t c)
{
    auto at = static_cast<std::uint8_t>(buffer[cursor]);
    if (c == '\t') {
        int stop = (cursorColumn / 4 + 1) * 4;
        if (stop + 1 >= wrapWidth || !openGap(static_cast<std::uint16_t>(stop - cursorColumn)))
            return false;
        cursor += static_cast<std::uint16_t>(stop - cursorColumn);
        return true;
    }
    if (!theSettings->insertMode && at != '\n' && c != '\n') {
        if (cursor == length && length + 1 >= capacity)
            return false;
        if (cursor == length)
            ++length;
        buffer[cursor++] = static_cast<char>(c);
        return true;
    }
    if (!openGap(1))
        return false;
    buffer[cursor++] = static_cast<char>(c);
    return true;
}

bool Text::backspace()
{
    if (!editable)
        return false;
    if (cursor > 0) {
        removeRange(static_cast<std::uint16_t>(cursor - 1), 1);
        --cursor;
        if (cursor < windowStart)
            scrollUpOne();
        rewrap();
    }
    return true;
}

bool Text::deleteChar()
{
    if (!editable)
        return false;
    if (cursor != length && length > 0) {
        removeRange(cursor, 1);
        rewrap();
    }
    return true;
}

bool Text::deleteWordRight()
{
    std::uint16_t start = cursor;
    wordRight();
    if (cursor <= start)
        return false;
    removeRange(start, static_cast<std::uint16_t>(cursor - start));
    cursor = start;
    rewrap();
    // The word may have reached below the window, which followed it.
    followCursorUp();
    return true;
}

bool Text::deleteRow()
{
    if (!editable || length == 0)
        return false;
    std::int16_t row = currentRow();
    std::uint16_t start = rows.rowStart(row);
    std::uint16_t n = rows.rowLength(row, length);
    if (n == 0)
        return false;
    if (start + n > length) {
        // The last row of the text, with its terminating position.
        std::memset(buffer + start, 0, length - start);
        length = start;
    } else {
        removeRange(start, n);
    }
    cursor = start;
    rewrap();
    return true;
}

bool Text::insertString(const char* s)
{
    if (!editable || !s || !*s)
        return false;
    std::size_t n = std::strlen(s);
    if (length + n >= capacity)
        return false;
    cursor = rows.rowStart(currentRow());
    openGap(static_cast<std::uint16_t>(n));
    std::memcpy(buffer + cursor, s, n);
    rewrap();
    return true;
}

bool Text::centerRow()
{
    const char* p = rowText(currentRow());
    if (!p)
        return false;
    int lead = 0;
    while (p[lead] == ' ')
        ++lead;
    const char* q = p + lead;
    int L = static_cast<int>(std::strlen(q));
    while (L > 1 && q[L - 1] == ' ')
        --L;
    if (L <= 0)
        return false;
    int pad = (wrapWidth - L) / 2;
    if (pad <= lead)
        return false;
    std::uint16_t old = cursor;
    rowHome();
    auto added = static_cast<std::uint16_t>(pad - lead);
    if (!openGap(added)) {
        cursor = old;
        locateCursor();
        return false;
    }
    cursor = old + added;
    rewrap();
    return true;
}
