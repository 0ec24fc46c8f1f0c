#pragma once
#include <cstdint>

// Breaks the paragraphs of a text buffer into display rows no wider than
// the window and writes where each row begins into a row index.
class RowWrapper {
public:
    // capacity: the number of entries of starts; the wrapper never writes
    // beyond them.
    RowWrapper(char* text, std::uint16_t* starts, std::uint16_t capacity, std::uint8_t width);

    // Wraps from firstRow (whose start must be right) until the zero byte
    // or until limit positions are assigned; returns the last row started.
    std::int16_t wrap(std::int16_t firstRow, std::int32_t limit);

    // Where the first row that found no entry would begin; 0 when every row
    // found one.
    std::uint16_t cutOffset() const { return cut; }

private:
    bool endRow();
    bool atLastColumn(std::uint8_t c);

    char* text;
    std::uint16_t* starts;
    std::uint16_t capacity;
    int width;

    int row = 0;
    int pos = 0;
    int rowBegin = 0;
    int column = 0;
    int breakColumn = -1;  // none yet in this row
    std::int32_t left = 0;
    std::uint16_t cut = 0;
};
