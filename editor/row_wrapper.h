#pragma once
#include <cstdint>

// Breaks the paragraphs of a text buffer into display rows no wider than
// the window and writes where each row begins into a row index.
class RowWrapper {
public:
    // size: the bytes of text, zero-terminated within them; capacity: the
    // number of entries of starts. Nothing beyond either is touched.
    RowWrapper(char* text, std::uint16_t size, std::uint16_t* starts, std::uint16_t capacity,
               std::uint8_t width);

    // Wraps from firstRow (whose start must be right) until the zero byte,
    // until limit positions are assigned or until row lastRow has been
    // started; returns the last row started.
    std::int16_t wrap(std::int16_t firstRow, std::int32_t limit, int lastRow = 0x7FFF);

    // Where the first row that found no entry would begin; 0 when every row
    // found one.
    std::uint16_t cutOffset() const { return cut; }

private:
    // Scans one row from its start; returns the position of the row's last
    // character, or -1 when the text ended first. left is reduced by the
    // positions assigned to the row.
    int scanRow(int begin, std::int32_t& left) const;

    // Past an earlier break opportunity, up to eight plain characters at once.
    bool skipPlain(const char* at, int column, int& breakColumn) const;

    char* text;
    int size;
    std::uint16_t* starts;
    std::uint16_t capacity;
    int width;
    std::uint16_t cut = 0;
};
