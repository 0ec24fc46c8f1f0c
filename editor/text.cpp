#include "editor/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "config/language_table.h"
#include "config/settings.h"
#include "editor/row_wrapper.h"
#include "editor/status_sink.h"
#include "host/dos_file.h"
#include "terminal/shadow_window.h"

namespace {

constexpr std::uint8_t newline = '\n';

std::uint16_t configuredCapacity() {
    // Room for at least the terminating zero.
    std::int16_t c = theSettings ? theSettings->textCapacity : 0;
    return static_cast<std::uint16_t>(std::max<std::int16_t>(c, 1));
}

// A share in per cent, rounding as the status line expects; a capacity too
// small for that rounding is computed exactly, and none counts as full.
std::uint16_t share(std::uint32_t used, std::uint32_t capacity) {
    std::uint32_t hundredth = capacity / 100;
    if (hundredth > 0) return static_cast<std::uint16_t>(used / hundredth);
    if (capacity == 0) return 100;
    return static_cast<std::uint16_t>(used * 100 / capacity);
}

bool isTextByte(std::uint8_t c) { return c >= 32 || c == '\r' || c == '\n' || c == '\t' || c == 26; }

// The length of the whole lines among the first n characters: up to and
// with the last line end, 0 when there is none.
std::size_t lineEndBefore(const char* s, std::size_t n) {
    while (n > 0 && s[n - 1] != '\n') --n;
    return n;
}

}  // namespace

Text::Text(ShadowWindow* shown) : window(shown), capacity(configuredCapacity()) {
    buffer = new char[capacity];
    clear();
}

Text::~Text() { delete[] buffer; }

bool Text::clear() {
    needsRedraw = true;
    length = cursor = 0;
    cursorColumn = cursorRowInWindow = 0;
    windowStart = windowEnd = 0;
    topRow = 0;
    std::memset(buffer, 0, capacity);
    rows.clear();
    return true;
}

void Text::toggleInsertMode() {
    theSettings->insertMode = !theSettings->insertMode;
    needsRedraw = true;
}

std::int16_t Text::currentRow() { return static_cast<std::int16_t>(topRow + cursorRowInWindow); }

const char* Text::rowText(std::int16_t row) {
    if (!rows.hasRow(row)) return nullptr;
    // Only a last row cut short by the wrap limit can be longer; it is
    // never shown, but a copy must still fit.
    std::size_t n = std::min<std::size_t>(rows.rowLength(row, length), sizeof rowBuffer - 1);
    std::memcpy(rowBuffer, buffer + rows.rowStart(row), n);
    rowBuffer[n] = 0;
    return rowBuffer;
}

void Text::rewrap() {
    wrapRows();
    settleCursor();
}

void Text::wrapRows() {
    std::int16_t first = static_cast<std::int16_t>(std::max(0, topRow - 2));
    if (length == 0) {
        rows.clear();
        topRow = 0;
    } else {
        std::int32_t limit = std::min<std::int32_t>(wrapWidth * (windowHeight + 6), length + 16);
        RowWrapper wrapper(buffer, capacity, rows.storage(), rows.capacity(), wrapWidth);
        // No row holds more than wrapWidth characters, so the limit gives at
        // least windowHeight + 6 complete rows from the first; where rows
        // are shorter, stopping at that many saves the rest of the scan.
        std::int16_t last = wrapper.wrap(first, limit, first + windowHeight + 6);
        rows.setCount(static_cast<std::int16_t>(last + 1), wrapper.cutOffset());
        // Deleting the text's end can leave the window past its last row.
        if (topRow >= rows.rowCount()) topRow = static_cast<std::int16_t>(rows.rowCount() - 1);
    }
}

bool Text::pastIndex() const { return rows.cutOffset() != 0 && cursor >= rows.cutOffset(); }

void Text::settleCursor() {
    // Text past a full row index stays in the buffer but out of reach.
    if (pastIndex()) cursor = static_cast<std::uint16_t>(rows.cutOffset() - 1);
    locateCursor();
}

// Every way of typing changes the text at the old cursor only: it inserts
// there or replaces the byte there. So taking the key back needs no more
// than the old cursor, length and byte.
bool Text::keepTyped(std::uint16_t oldCursor, std::uint16_t oldLength, char oldByte) {
    wrapRows();
    if (!pastIndex()) return true;
    // The cursor would stand where no row reaches: clamping it there would
    // put every further key in front of the last row's line end.
    if (length > oldLength)
        removeRange(oldCursor, static_cast<std::uint16_t>(length - oldLength));
    else
        buffer[oldCursor] = oldByte;
    cursor = oldCursor;
    wrapRows();
    report(getText(LanguageTable::fullText));
    return false;
}

std::uint16_t Text::percentUsed() {
    std::uint16_t byRows =
        share(static_cast<std::uint32_t>(std::max<int>(0, rows.rowCount())), rows.capacity());
    std::uint16_t byChars = share(length, capacity);
    return std::max(byRows, byChars);
}

const char* Text::wordBeforeCursor() {
    auto isWord = [this](std::uint16_t at) { return isWordChar(buffer[at]); };
    std::memset(wordBuffer, 0, sizeof wordBuffer);
    std::uint16_t p = cursor;
    if (p == 0) return wordBuffer;  // nothing before the cursor
    if (!isWord(p - 1))
        while (p > 0 && !isWord(p - 1)) --p;
    while (p > 0 && isWord(p - 1)) --p;
    for (std::size_t i = 0; i < sizeof wordBuffer - 1 && p < length && isWord(p); ++i, ++p)
        wordBuffer[i] = buffer[p];
    return wordBuffer;
}

const char* Text::currentParagraph() {
    std::memset(paragraphBuffer, 0, sizeof paragraphBuffer);
    std::uint16_t p = cursor;
    while (p > 0 && (buffer[p] == newline || buffer[p] == 0)) --p;
    while (p > 0 && buffer[p - 1] != newline) --p;
    for (std::size_t i = 0; i < sizeof paragraphBuffer - 1 && p < length && buffer[p] != newline; ++i, ++p)
        paragraphBuffer[i] = buffer[p];
    return paragraphBuffer;
}

bool Text::isWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::uint16_t Text::loadFile(const char* path) {
    DosFile file;
    if (!file.open(path, "rt")) return 0;
    std::uint16_t result = 0;
    char* scratch = new (std::nothrow) char[capacity];
    if (scratch) {
        std::size_t got = file.read(scratch, capacity - 1u);
        std::size_t room = capacity - 1u - length;
        // A full scratch area may not be the whole file: one more byte tells.
        int more = got == capacity - 1u ? file.getChar() : EOF;
        bool whole = got <= room && more == EOF;
        std::size_t fitted = std::min(got, room);
        // With no room at all, what was read still tells a text from other data.
        std::size_t tested = fitted > 0 ? fitted : got;
        auto begin = reinterpret_cast<const std::uint8_t*>(scratch);
        if (tested > 0 && !std::all_of(begin, begin + tested, isTextByte)) {
            report(getText(LanguageTable::refusedFileText));
        } else {
            // What does not fit is cut after its last whole line that does.
            std::size_t kept = whole ? fitted : lineEndBefore(scratch, fitted);
            if (kept > 0 && openGap(static_cast<std::uint16_t>(kept))) {
                std::memcpy(buffer + cursor, scratch, kept);
                result = static_cast<std::uint16_t>(kept);
            }
            if (!whole) reportCut(file, scratch, got, more, result);
        }
        delete[] scratch;
    }
    file.close();
    rewrap();
    needsRedraw = true;
    return result;
}

// Counts the lines of the whole file, reading its rest into the scratch
// area, which the text no longer needs, and says how many went in.
void Text::reportCut(DosFile& file, char* scratch, std::size_t got, int more, std::uint16_t kept) {
    std::uint32_t keptLines = static_cast<std::uint32_t>(std::count(scratch, scratch + kept, newline));
    std::uint32_t lines = static_cast<std::uint32_t>(std::count(scratch, scratch + got, newline));
    char last = got > 0 ? scratch[got - 1] : newline;
    if (more != EOF) {
        last = static_cast<char>(more);
        if (more == newline) ++lines;
        while (std::size_t n = file.read(scratch, capacity - 1u)) {
            lines += static_cast<std::uint32_t>(std::count(scratch, scratch + n, newline));
            last = scratch[n - 1];
        }
    }
    if (last != newline) ++lines;  // a last line without a line end
    report(LanguageTable::withCounts(getText(LanguageTable::fileCutText), {keptLines, lines}).c_str());
}

void Text::report(const char* message) {
    if (statusSink) statusSink->showMessage(message ? message : "");
}

bool Text::saveFile(const char* path, const char* trailer) {
    DosFile file;
    if (!file.open(path, "wt")) return false;
    std::string bytes = contents(trailer);
    bool written = bytes.empty() || file.write(bytes.data(), bytes.size());
    // A failed close can lose what was buffered: that is a failed save too.
    return file.close() && written;
}

std::string Text::contents(const char* trailer) const {
    std::string bytes(buffer, length);
    if (trailer) bytes += std::string("\n\n") + trailer + "\n";
    return bytes;
}

void Text::locateCursor() {
    windowStart = rows.rowStart(topRow);
    windowEnd = 0;
    for (int r = topRow + windowHeight - 1; r >= topRow; --r) {
        auto row = static_cast<std::int16_t>(r);
        if (!rows.hasRow(row) && r != 0) continue;
        int s = rows.rowStart(row);
        int e = s + rows.rowLength(row, length);
        if (windowEnd == 0 && e >= 1) windowEnd = static_cast<std::uint16_t>(e - 1);
        if (s <= cursor && cursor <= e) {
            cursorColumn = static_cast<std::uint8_t>(cursor - s);
            cursorRowInWindow = static_cast<std::uint8_t>(r - topRow);
            return;
        }
    }
}

void Text::follow(std::uint8_t height, std::uint8_t width) {
    std::uint16_t at = cursor;
    // Rows above the window were wrapped at the old width: a new width
    // wraps again from the start.
    if (width != wrapWidth) topRow = 0;
    wrapWidth = width;
    windowHeight = height;
    needsRedraw = true;
    rewrap();
    setCursorOffset(at);
}

void Text::placeInRow(std::uint8_t column, std::int16_t row) {
    if (!rows.hasRow(row)) return;
    std::uint16_t start = rows.rowStart(row);
    std::uint16_t n = rows.rowLength(row, length);
    if (column < n)
        cursor = start + column;
    else
        cursor = n > 0 ? static_cast<std::uint16_t>(start + n - 1) : start;
}

bool Text::scrollDownOne() {
    if (currentRow() + 1 >= rows.rowCount()) return false;
    if (theSettings->fastScroll) {
        topRow += cursorRowInWindow;
        cursorRowInWindow = 0;
    } else {
        ++topRow;
        if (window) window->scrollUp(firstWindowRow, windowHeight);
    }
    return true;
}

bool Text::scrollUpOne() {
    if (topRow <= 0) return false;
    if (theSettings->fastScroll) {
        int d = std::min<int>(windowHeight - 1, topRow);
        topRow -= static_cast<std::int16_t>(d);
        cursorRowInWindow += static_cast<std::uint8_t>(d);
    } else {
        --topRow;
        if (window) window->scrollDown(firstWindowRow, windowHeight);
    }
    return true;
}

bool Text::openGap(std::uint16_t n) {
    if (length + n >= capacity) return false;
    std::memmove(buffer + cursor + n, buffer + cursor, length - cursor);
    std::memset(buffer + cursor, ' ', n);
    length += n;
    return true;
}

void Text::removeRange(std::uint16_t from, std::uint16_t n) {
    std::memmove(buffer + from, buffer + from + n, static_cast<std::size_t>(length - from - n));
    std::memset(buffer + length - n, 0, n);
    length -= n;
}

void Text::setCursorOffset(std::uint16_t offset) {
    if (offset > length) return;
    cursor = offset;
    // The rows above the window are in the index: an earlier offset puts
    // its row at the top of the window.
    if (cursor < windowStart) {
        std::int16_t row = topRow;
        while (row > 0 && rows.rowStart(row) > cursor) --row;
        topRow = row;
        rewrap();
    }
    while (cursor > windowEnd && topRow + 1 < rows.rowCount()) {
        ++topRow;
        rewrap();
    }
    locateCursor();
}

// Both loops move the window at least one row a pass, also where a fast
// scroll would not (the cursor's row already on top, or a window of one row).
void Text::followCursorDown() {
    while (cursor > windowEnd) {
        std::int16_t before = topRow;
        if (!scrollDownOne()) break;
        if (topRow == before) ++topRow;
        rewrap();
    }
}

void Text::followCursorUp() {
    while (cursor < windowStart) {
        std::int16_t before = topRow;
        if (!scrollUpOne()) break;
        if (topRow == before) --topRow;
        rewrap();
    }
}

void Text::drawWindow() {
    for (int i = 0; i < windowHeight; ++i) {
        const char* text = rowText(static_cast<std::int16_t>(topRow + i));
        if (window) window->setRow(static_cast<std::uint8_t>(firstWindowRow + i), text ? text : "", textAttr);
    }
    needsRedraw = false;
}

void Text::placeCursor() {
    if (window) window->gotoXY(cursorColumn, static_cast<std::uint8_t>(firstWindowRow + cursorRowInWindow));
}
