#include "host/console.h"

#include <algorithm>

Console::Console(int rows) : rowCount(std::max(rows, 1)), cells(static_cast<std::size_t>(rowCount) * width) {}

const Console::Cell& Console::cell(int col, int row) const {
    col = std::clamp(col, 0, width - 1);
    row = std::clamp(row, 0, rowCount - 1);
    return cells[static_cast<std::size_t>(row) * width + col];
}

void Console::setCell(int col, int row, Cell c) {
    if (col < 0 || col >= width || row < 0 || row >= rowCount) return;
    cells[static_cast<std::size_t>(row) * width + col] = c;
}

void Console::setCursor(int col, int row) {
    curCol = std::clamp(col, 0, width - 1);
    curRow = std::clamp(row, 0, rowCount - 1);
}

void Console::scrollUp(int top, int bottom, int lines, TextAttr fill) {
    top = std::max(top, 0);
    bottom = std::min(bottom, rowCount - 1);
    if (top > bottom) return;
    int band = bottom - top + 1;
    if (lines <= 0 || lines > band) lines = band;
    for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < width; ++c)
            setCell(c, r, r + lines <= bottom ? cell(c, r + lines) : Cell{' ', fill});
}

void Console::scrollDown(int top, int bottom, int lines, TextAttr fill) {
    top = std::max(top, 0);
    bottom = std::min(bottom, rowCount - 1);
    if (top > bottom) return;
    int band = bottom - top + 1;
    if (lines <= 0 || lines > band) lines = band;
    for (int r = bottom; r >= top; --r)
        for (int c = 0; c < width; ++c)
            setCell(c, r, r - lines >= top ? cell(c, r - lines) : Cell{' ', fill});
}

std::string Console::rowText(int row) const {
    std::string s;
    for (int c = 0; c < width; ++c) s.push_back(static_cast<char>(cell(c, row).ch));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Placeholder interpreter: printable bytes only, until the full ANSI and
// Avatar reader lands.
void Console::write(const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<std::uint8_t>(bytes[i]);
        if (c >= 32) {
            setCell(curCol, curRow, Cell{c, drawAttr});
            if (curCol < width - 1) ++curCol;
        }
    }
}
