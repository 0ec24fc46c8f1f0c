#include "host/console.h"

#include <algorithm>

#include "host/ansi_colour.h"

Console::Console(int rows) : rowCount(std::max(rows, 1)), cells(static_cast<std::size_t>(rowCount) * width) {}

void Console::resize(int rows) {
    rowCount = std::max(rows, 1);
    cells.resize(static_cast<std::size_t>(rowCount) * width);
    setCursor(curCol, curRow);
}

const Console::Cell& Console::cell(int col, int row) const {
    col = std::clamp(col, 0, width - 1);
    row = std::clamp(row, 0, rowCount - 1);
    return cells[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(col)];
}

void Console::setCell(int col, int row, Cell c) {
    if (col < 0 || col >= width || row < 0 || row >= rowCount) return;
    cells[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(col)] = c;
}

void Console::setCursor(int col, int row) {
    curCol = std::clamp(col, 0, width - 1);
    curRow = std::clamp(row, 0, rowCount - 1);
}

void Console::scrollUp(int top, int bottom, int lines, TextAttr fill) {
    scrollArea(top, 0, bottom, width - 1, lines, true, fill);
}

void Console::scrollDown(int top, int bottom, int lines, TextAttr fill) {
    scrollArea(top, 0, bottom, width - 1, lines, false, fill);
}

std::string Console::rowText(int row) const {
    std::string s;
    for (int c = 0; c < width; ++c) s.push_back(static_cast<char>(cell(c, row).ch));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void Console::write(const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<std::uint8_t>(bytes[i]);
        switch (parser.read(c)) {
        case OutputParser::Kind::text: putPrintable(c); break;
        case OutputParser::Kind::control: control(c); break;
        case OutputParser::Kind::ansiEnd:
            if (!parser.privateMarker()) csiDispatch(c);
            break;
        case OutputParser::Kind::avatarEnd: avatarDispatch(); break;
        default: break;  // the rest of a code, or a byte no terminal shows
        }
    }
}

void Console::control(std::uint8_t c) {
    switch (c) {
    case 0x0C: clearAll(); break;
    case 0x07: bellRung = true; break;
    case '\r': curCol = 0; break;
    case '\n': lineFeed(); break;
    case '\b':
        if (curCol > 0) --curCol;
        break;
    default: break;  // NUL, BEL and TAB leave the screen as it is
    }
}

int Console::param(int i, int fallback) const {
    if (i >= parser.paramCount() || parser.param(i) == 0) return fallback;
    return parser.param(i);
}

void Console::csiDispatch(std::uint8_t final) {
    switch (final) {
    case 'H':
    case 'f': CUP(); break;
    case 'A': CUU(); break;
    case 'B': CUD(); break;
    case 'C': CUF(); break;
    case 'D': CUB(); break;
    case 'J': ED(); break;
    case 'K': EL(); break;
    case 'L': IL(); break;
    case 'M': DL(); break;
    case 'm': SGR(); break;
    default: break;  // unknown finals are ignored whole
    }
}

// CUP: cursor to row;col, 1-based, each defaulting to 1.
void Console::CUP() { setCursor(param(1, 1) - 1, param(0, 1) - 1); }
// CUU: cursor up n rows, stopping at the top.
void Console::CUU() { moveBy(0, -param(0, 1)); }
// CUD: cursor down n rows, stopping at the bottom.
void Console::CUD() { moveBy(0, param(0, 1)); }
// CUF: cursor right n columns, stopping at the last column.
void Console::CUF() { moveBy(param(0, 1), 0); }
// CUB: cursor left n columns, stopping at column 0.
void Console::CUB() { moveBy(-param(0, 1), 0); }

// ED: erase in display; 2 clears all in the current colour and homes the
// cursor, as BBS terminals do.
void Console::ED() {
    int mode = parser.paramCount() > 0 ? parser.param(0) : 0;
    if (mode == 2) {
        clearAll();
    } else if (mode == 0) {
        fill(curCol, curRow, width - curCol);
        for (int r = curRow + 1; r < rowCount; ++r) fill(0, r, width);
    } else if (mode == 1) {
        for (int r = 0; r < curRow; ++r) fill(0, r, width);
        fill(0, curRow, curCol + 1);
    }
}

// EL: erase in line; 0 to the end, 1 from the start, 2 the whole line.
void Console::EL() {
    int mode = parser.paramCount() > 0 ? parser.param(0) : 0;
    if (mode == 0)
        fill(curCol, curRow, width - curCol);
    else if (mode == 1)
        fill(0, curRow, curCol + 1);
    else if (mode == 2)
        fill(0, curRow, width);
}

// IL: insert n blank lines at the cursor row, pushing the rows below it
// down to the bottom of the screen (this grid has no scroll region); the new
// lines take the current colour, a count beyond the screen blanks the rest.
void Console::IL() { scrollDown(curRow, rowCount - 1, std::min(param(0, 1), rowCount - curRow), drawAttr); }
// DL: delete n lines at the cursor row, pulling the rows below it up; blank
// lines in the current colour come in at the bottom.
void Console::DL() { scrollUp(curRow, rowCount - 1, std::min(param(0, 1), rowCount - curRow), drawAttr); }

// SGR: colours and attributes; ANSI colour numbers map back to PC ones.
void Console::SGR() {
    if (parser.paramCount() == 0) drawAttr = 0x07;
    for (int i = 0; i < parser.paramCount(); ++i) {
        int p = parser.param(i);
        if (p == 0)
            drawAttr = 0x07;
        else if (p == 1)
            drawAttr |= 0x08;
        else if (p == 5)
            drawAttr |= 0x80;
        else if (p == 22)
            drawAttr &= 0xF7;
        else if (p == 25)
            drawAttr &= 0x7F;
        else if (p >= 30 && p <= 37)
            drawAttr = static_cast<TextAttr>((drawAttr & 0xF8) | AnsiColour::toPc(p - 30));
        else if (p == 39)
            drawAttr = static_cast<TextAttr>((drawAttr & 0xF8) | 0x07);
        else if (p >= 40 && p <= 47)
            drawAttr = static_cast<TextAttr>((drawAttr & 0x8F) | (AnsiColour::toPc(p - 40) << 4));
        else if (p == 49)
            drawAttr &= 0x8F;
    }
}

// Avatar codes after ^V: ^A attr, ^B blink on, ^C-^F one step up, down,
// left, right, ^G clear to end of line, ^H row col, ^J/^K scroll an area
// (lines, top, left, bottom, right; 1-based) up or down.
void Console::avatarDispatch() {
    const std::uint8_t* a = parser.avatarArgs();
    switch (parser.avatarCommand()) {
    case 0x01: drawAttr = static_cast<TextAttr>(a[0] & 0x7F); break;
    case 0x02: drawAttr |= 0x80; break;
    case 0x03: moveBy(0, -1); break;
    case 0x04: moveBy(0, 1); break;
    case 0x05: moveBy(-1, 0); break;
    case 0x06: moveBy(1, 0); break;
    case 0x07: fill(curCol, curRow, width - curCol); break;
    case 0x08: setCursor(a[1] - 1, a[0] - 1); break;
    case 0x0A: scrollArea(a[1] - 1, a[2] - 1, a[3] - 1, a[4] - 1, a[0], true, drawAttr); break;
    case 0x0B: scrollArea(a[1] - 1, a[2] - 1, a[3] - 1, a[4] - 1, a[0], false, drawAttr); break;
    default: break;
    }
}

// BBS terminals wrap as soon as the last column is written.
void Console::putPrintable(std::uint8_t c) {
    setCell(curCol, curRow, Cell{c, drawAttr});
    if (++curCol < width) return;
    curCol = 0;
    lineFeed();
}

void Console::lineFeed() {
    if (curRow < rowCount - 1)
        ++curRow;
    else
        scrollUp(0, rowCount - 1, 1, drawAttr);
}

void Console::clearAll() {
    for (auto& c : cells) c = Cell{' ', drawAttr};
    curCol = 0;
    curRow = 0;
}

void Console::fill(int col, int row, int count) {
    for (int i = 0; i < count; ++i) setCell(col + i, row, Cell{' ', drawAttr});
}

void Console::moveBy(int dCol, int dRow) { setCursor(curCol + dCol, curRow + dRow); }

void Console::scrollArea(int top, int left, int bottom, int right, int lines, bool up, TextAttr fill) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, rowCount - 1);
    right = std::min(right, width - 1);
    if (top > bottom || left > right) return;
    int band = bottom - top + 1;
    if (lines <= 0 || lines > band) lines = band;
    for (int i = 0; i < band; ++i) {
        int r = up ? top + i : bottom - i;
        int from = up ? r + lines : r - lines;
        bool inside = up ? from <= bottom : from >= top;
        for (int c = left; c <= right; ++c) setCell(c, r, inside ? cell(c, from) : Cell{' ', fill});
    }
}
