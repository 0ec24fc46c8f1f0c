// The editing operations and the key map of Text.
#include "editor/text_editing.h"

#include <algorithm>
#include <cstring>

#include "config/language_table.h"
#include "config/settings.h"
#include "editor/text.h"
#include "host/key_codes.h"

namespace {

bool toggleInsert(Text& t) {
    t.toggleInsertMode();
    return true;
}

// One row a command; calls go through the virtual operations, so a derived
// text takes part.
constexpr TextBinding keyMap[] = {
    {"character left", {Key::left, Key::ctrlS}, [](Text& t) { return t.cursorLeft(); }},
    {"character right", {Key::right, Key::ctrlD}, [](Text& t) { return t.cursorRight(); }},
    {"row up", {Key::up}, [](Text& t) { return t.cursorUp(); }},
    {"row down", {Key::down, Key::ctrlX}, [](Text& t) { return t.cursorDown(); }},
    {"word left", {Key::ctrlA, Key::ctrlLeft}, [](Text& t) { return t.wordLeft(); }},
    {"word right", {Key::ctrlF, Key::ctrlRight}, [](Text& t) { return t.wordRight(); }},
    {"start of the row", {Key::home, Key::ctrlW}, [](Text& t) { return t.rowHome(); }},
    {"end of the row", {Key::end, Key::ctrlP}, [](Text& t) { return t.rowEnd(); }},
    {"page up", {Key::pageUp, Key::ctrlR}, [](Text& t) { return t.pageUp(); }},
    {"page down", {Key::pageDown, Key::ctrlC}, [](Text& t) { return t.pageDown(); }},
    {"start of the text", {Key::ctrlHome}, [](Text& t) { return t.textStart(); }},
    {"end of the text", {Key::ctrlEnd}, [](Text& t) { return t.textEnd(); }},
    {"delete left", {Key::backspace}, [](Text& t) { return t.backspace(); }},
    {"delete at the cursor", {Key::del, Key::ctrlG, Key::rubout}, [](Text& t) { return t.deleteChar(); }},
    {"delete the word right", {Key::ctrlT}, [](Text& t) { return t.deleteWordRight(); }},
    {"delete the row", {Key::ctrlY}, [](Text& t) { return t.deleteRow(); }},
    {"split the paragraph", {Key::enter}, [](Text& t) { return t.insertChar('\n'); }},
    {"insert or overwrite", {Key::insert, Key::ctrlV}, toggleInsert},
    {"centre the row", {Key::ctrlB}, [](Text& t) { return t.centerRow(); }},
    {"raw keys on or off",
     {Key::altK},
     [](Text&) {
         theSettings->rawKeys = !theSettings->rawKeys;
         return true;
     }},
};

}  // namespace

std::span<const TextBinding> Text::keyBindings() { return keyMap; }

const char* Text::keyAction(KeyCode k) {
    const TextBinding* binding = findBinding(keyBindings(), k);
    return binding != nullptr ? binding->what : nullptr;
}

// Returns 0 when the key was used up and the key itself when the caller must deal with it. What a
// command or insertChar() returns becomes needsRedraw, so true there means the window has to be
// drawn again.
KeyCode Text::handleKey(KeyCode k) {
    if (const TextBinding* binding = findBinding(keyBindings(), k)) {
        needsRedraw = binding->run(*this);
        return 0;
    }
    if (k == '\t' || (k >= 32 && k <= 255)) {
        needsRedraw = insertChar(static_cast<std::uint8_t>(k));
        return 0;
    }
    return k;
}

// A page at a time, so the window follows as it does for PgUp and PgDn.
bool Text::textStart() {
    std::uint16_t from = cursor;
    while (pageUp()) {}
    rowHome();
    return cursor != from;
}

bool Text::textEnd() {
    std::uint16_t from = cursor;
    std::int16_t fromTop = topRow;
    while (pageDown()) {}
    rowEnd();
    // Paging keeps the cursor's window row, which can leave the last row
    // near the top over empty rows: the last row goes to the bottom of the
    // window instead, or the whole text on it when it is shorter. The rows
    // above are in the index already.
    auto fullTop = static_cast<std::int16_t>(std::max(0, currentRow() - windowHeight + 1));
    // With 10 window rows and the last row 30, fullTop is 21: a window topped by row 27 moves up
    // to show 21 to 30. In a text of 5 rows it is 0.
    if (fullTop < topRow) {
        topRow = fullTop;
        rewrap();
    }
    return cursor != from || topRow != fromTop;
}

bool Text::cursorLeft() {
    if (cursor > windowStart) {
        --cursor;
        locateCursor();
        return true;
    }
    // The window moves first, because rewrap() looks for the cursor only among the rows the window
    // shows.
    if (cursor > 0 && scrollUpOne()) {
        --cursor;
        rewrap();
        return true;
    }
    return false;
}

bool Text::cursorRight() {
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

void Text::stepToRow(std::int16_t row, std::int16_t next) {
    // The column comes from the cursor itself and is not remembered past a shorter row: from
    // column 20 into a row of 6 positions the cursor lands in column 5, and the next step starts
    // from there.
    auto column = static_cast<std::uint8_t>(cursor - rows.rowStart(row));
    placeInRow(column, next);
    bool up = next < row;
    if (up ? cursor < windowStart : cursor > windowEnd) {
        if (up)
            scrollUpOne();
        else
            scrollDownOne();
        rewrap();
    } else {
        locateCursor();
    }
}

bool Text::cursorUp() {
    std::int16_t row = currentRow();
    if (row > 0) stepToRow(row, static_cast<std::int16_t>(row - 1));
    return true;
}

bool Text::cursorDown() {
    std::int16_t row = currentRow();
    if (!rows.hasRow(static_cast<std::int16_t>(row + 1))) return false;
    stepToRow(row, static_cast<std::int16_t>(row + 1));
    return true;
}

bool Text::rowHome() {
    cursor = rows.rowStart(currentRow());
    locateCursor();
    return true;
}

bool Text::rowEnd() {
    std::int16_t row = currentRow();
    std::uint16_t n = rows.rowLength(row, length);
    // The cursor goes onto the row's last position, since one further is already the next row. In
    // the text's last row that is the terminating one: start 6 and length 10 give n 5 and cursor
    // 10.
    if (n > 0) cursor = static_cast<std::uint16_t>(rows.rowStart(row) + n - 1);
    locateCursor();
    return true;
}

bool Text::pageUp() {
    std::int16_t r0 = currentRow();
    if (r0 == 0) return false;
    // The window goes up first, and the cursor's row within it only once the text's top is
    // reached. With topRow 3, window row 4 and height 10, three passes bring topRow to 0, four
    // more the window row, and the rest change nothing.
    for (int i = 0; i < windowHeight; ++i) {
        if (topRow > 0)
            --topRow;
        else if (cursorRowInWindow > 0)
            --cursorRowInWindow;
    }
    if (currentRow() == r0) return false;
    placeInRow(cursorColumn, currentRow());
    locateCursor();
    return true;
}

bool Text::pageDown() {
    std::int16_t r0 = currentRow();
    std::int16_t count = rows.rowCount();
    if (r0 >= count - 1) return false;
    // Only topRow moves, so the cursor keeps its window row, and it stops at the last row known
    // before the wrap: from row 15 of 20, a height of 10 advances just 4, to row 19.
    for (int i = 0; i < windowHeight; ++i) {
        if (currentRow() < count - 1) ++topRow;
    }
    if (currentRow() == r0) return false;
    // Placed before the wrap, because rewrap() works out the cursor's window row from its offset.
    placeInRow(cursorColumn, currentRow());
    rewrap();
    // The target row may have been the last one known, cut short by the
    // wrap limit; now that it is complete, place the cursor in it again.
    placeInRow(cursorColumn, currentRow());
    locateCursor();
    return true;
}

bool Text::wordLeft() {
    if (cursor == 0) return false;
    // Back over separators first, then over the word itself: in "one, two" from offset 5 the
    // cursor passes 3 and ends at 0.
    if (!isWordChar(buffer[cursor - 1]))
        while (cursor > 0 && !isWordChar(buffer[cursor - 1])) --cursor;
    while (cursor > 0 && isWordChar(buffer[cursor - 1])) --cursor;
    followCursorUp();
    locateCursor();
    return true;
}

bool Text::wordRight() {
    if (cursor + 1 >= length) return false;
    if (isWordChar(buffer[cursor]))
        while (cursor < length && isWordChar(buffer[cursor])) ++cursor;
    while (cursor < length && !isWordChar(buffer[cursor])) ++cursor;
    followCursorDown();
    // Past a full row index the window cannot follow: stop where it can.
    if (cursor > windowEnd) cursor = windowEnd;
    locateCursor();
    return true;
}

bool Text::insertChar(std::uint8_t c) {
    if (!editable) {
        rewrap();
        followCursorDown();
        return true;
    }
    // Taken before typeChar() changes anything, because keepTyped() undoes a refused key from
    // these three. Reading at the cursor is in bounds even at the text's end, as length stays
    // below capacity.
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

bool Text::typeChar(std::uint8_t c) {
    auto at = static_cast<std::uint8_t>(buffer[cursor]);
    if (c == '\t') {
        // The next multiple of 4, at least one blank away: column 5 goes to 8 with three blanks,
        // column 4 to 8 with four. openGap() fills them in, so only the cursor is left to move. At
        // width 80 the last stop is 76.
        int stop = (cursorColumn / 4 + 1) * 4;
        if (stop + 1 >= wrapWidth || !openGap(static_cast<std::uint16_t>(stop - cursorColumn))) return false;
        cursor += static_cast<std::uint16_t>(stop - cursorColumn);
        return true;
    }
    // A line end is neither overwritten nor written over another character; both cases insert
    // instead, so overwriting a byte cannot join or split paragraphs.
    if (!theSettings->insertMode && at != '\n' && c != '\n') {
        // Overwriting at the end appends, and one byte must remain for the terminating zero.
        if (cursor == length && length + 1 >= capacity) return false;
        if (cursor == length) ++length;
        buffer[cursor++] = static_cast<char>(c);
        return true;
    }
    if (!openGap(1)) return false;
    buffer[cursor++] = static_cast<char>(c);
    return true;
}

bool Text::backspace() {
    if (!editable) return false;
    if (cursor > 0) {
        removeRange(static_cast<std::uint16_t>(cursor - 1), 1);
        --cursor;
        // The cursor has slipped into the row above the window, which must be shown before
        // rewrap() can find the cursor there.
        if (cursor < windowStart) scrollUpOne();
        rewrap();
    }
    return true;
}

bool Text::deleteChar() {
    if (!editable) return false;
    if (cursor != length && length > 0) {
        removeRange(cursor, 1);
        rewrap();
    }
    return true;
}

bool Text::deleteWordRight() {
    // wordRight() finds the end, so the separators behind the word go with it: from offset 0 of
    // "two, three" five characters go and "three" is left.
    std::uint16_t start = cursor;
    wordRight();
    if (cursor <= start) return false;
    removeRange(start, static_cast<std::uint16_t>(cursor - start));
    cursor = start;
    rewrap();
    // The word may have reached below the window, which followed it.
    followCursorUp();
    return true;
}

bool Text::deleteRow() {
    if (!editable || length == 0) return false;
    std::int16_t row = currentRow();
    std::uint16_t start = rows.rowStart(row);
    std::uint16_t n = rows.rowLength(row, length);
    if (n == 0) return false;
    // Only a row running to the text's end passes length: start 6 and n 5 make 11 in a text of 10,
    // and removeRange() would have 10 - 6 - 5 = -1 bytes to move.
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

bool Text::insertString(const char* s) {
    if (!editable || !s || !*s) return false;
    std::size_t n = std::strlen(s);
    // Checked before the cursor moves, so a refusal leaves it alone; openGap() applies the same
    // test and cannot fail below.
    if (length + n >= capacity) return false;
    cursor = rows.rowStart(currentRow());
    openGap(static_cast<std::uint16_t>(n));
    std::memcpy(buffer + cursor, s, n);
    rewrap();
    return true;
}

// The characters taken away are kept until the new ones are known to be
// in reach of the row index, so a refusal leaves the text as it was.
bool Text::replaceAtCursor(std::uint16_t n, const char* s) {
    if (!editable || s == nullptr || n > longestReplaced || n > length - cursor) return false;
    std::size_t m = std::strlen(s);
    // Measured as if the old characters were gone already, so openGap() below has the room it
    // needs.
    if (length - n + m >= capacity) return false;
    char removed[longestReplaced];
    std::memcpy(removed, buffer + cursor, n);
    std::uint16_t at = cursor;
    removeRange(at, n);
    openGap(static_cast<std::uint16_t>(m));
    std::memcpy(buffer + at, s, m);
    cursor = static_cast<std::uint16_t>(at + m);
    // wrapRows() instead of rewrap(): the latter would pull the cursor back into reach, and
    // pastIndex() could no longer tell that the new text ends beyond the index.
    wrapRows();
    bool done = !pastIndex();
    if (!done) {
        removeRange(at, static_cast<std::uint16_t>(m));
        cursor = at;
        openGap(n);
        std::memcpy(buffer + at, removed, n);
        wrapRows();
        report(getText(LanguageTable::fullText));
    }
    settleCursor();
    followCursorDown();
    return done;
}

bool Text::centerRow() {
    const char* p = rowText(currentRow());
    if (!p) return false;
    int lead = 0;
    while (p[lead] == ' ') ++lead;
    const char* q = p + lead;
    int L = static_cast<int>(std::strlen(q));
    while (L > 1 && q[L - 1] == ' ') --L;
    if (L <= 0) return false;
    int pad = (wrapWidth - L) / 2;
    // Blanks are only added, never taken away. At width 11, three characters behind one blank give
    // pad 4, so three blanks go in.
    if (pad <= lead) return false;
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
