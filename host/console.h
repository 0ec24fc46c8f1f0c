#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/output_parser.h"
#include "host/types.h"

// The local console the host keeps: a grid of character cells that reads
// every byte shown on it as a BBS caller's ANSI or Avatar terminal would.
class Console {
public:
    static constexpr int width = 80;
    static constexpr std::uint16_t defaultCursorShape = 0x0607;  // start 6, end 7
    // Bit 5 of the start line: no cursor, whatever the rest of the shape.
    static constexpr std::uint16_t hiddenCursorShape = 0x2000;

    struct Cell {
        std::uint8_t ch = ' ';
        TextAttr attr = 0x07;
        bool operator==(const Cell&) const = default;
    };

    explicit Console(int rows = 25);

    int rows() const { return rowCount; }
    // Takes a new height (at least one row): the rows that stay keep their
    // cells, new ones come blank, the cursor is kept within the grid.
    void resize(int rows);

    // Interprets bytes as the caller's terminal does (ANSI, insert and
    // delete line included, Avatar, CR, LF, BS, ^L, BEL, printable code page 437).
    void write(const char* bytes, std::size_t n);
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }

    const Cell& cell(int col, int row) const;
    void setCell(int col, int row, Cell c);

    int cursorCol() const { return curCol; }
    int cursorRow() const { return curRow; }
    void setCursor(int col, int row);

    // The attribute the interpreter draws with (set by SGR or ^V^A).
    TextAttr attr() const { return drawAttr; }

    // Scrolls rows top..bottom (inclusive, full width) by lines, filling the
    // freed rows with blanks in fill; lines 0 blanks the whole band.
    void scrollUp(int top, int bottom, int lines, TextAttr fill);
    void scrollDown(int top, int bottom, int lines, TextAttr fill);

    std::uint16_t cursorShape() const { return shape; }
    void setCursorShape(std::uint16_t s) { shape = s; }

    // True once after a BEL (0x07) came, which changes no cell: whoever
    // shows the console sounds it.
    bool takeBell() { return std::exchange(bellRung, false); }

    // The characters of one row, trailing blanks removed (for tests and logs).
    std::string rowText(int row) const;

private:
    void control(std::uint8_t c);
    // Parameter i of the ANSI code just read; fallback when it is 0 or missing.
    int param(int i, int fallback) const;

    void putPrintable(std::uint8_t c);
    void lineFeed();
    void clearAll();
    void fill(int col, int row, int count);
    void moveBy(int dCol, int dRow);
    // Scrolls a rectangle, clipped to the screen, by lines (0 or more than
    // its height: blanks it), filling the freed rows with blanks in fill.
    void scrollArea(int top, int left, int bottom, int right, int lines, bool up, TextAttr fill);

    void csiDispatch(std::uint8_t final);
    void avatarDispatch();
    void CUP();
    void CUU();
    void CUD();
    void CUF();
    void CUB();
    void ED();
    void EL();
    void IL();
    void DL();
    void SGR();

    int rowCount;
    std::vector<Cell> cells;
    int curCol = 0;
    int curRow = 0;
    TextAttr drawAttr = 0x07;
    std::uint16_t shape = defaultCursorShape;
    bool bellRung = false;

    OutputParser parser;
};
