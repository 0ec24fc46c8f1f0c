#include "editor/row_wrapper.h"

RowWrapper::RowWrapper(char* text, std::uint16_t* starts, std::uint16_t capacity,
                       std::uint8_t width)
    : text(text), starts(starts), capacity(capacity), width(width)
{
}

std::int16_t RowWrapper::wrap(std::int16_t firstRow, std::int32_t limit)
{
    row = firstRow;
    pos = starts[firstRow];
    rowBegin = pos;
    column = 0;
    breakColumn = -1;
    left = limit;
    cut = 0;
    while (left > 0) {
        auto c = static_cast<std::uint8_t>(text[pos]);
        if (c == 0)
            break;
        if (c < 32 && c != '\n') {
            text[pos] = ' ';
            c = ' ';
        }
        bool rowEnds = c == '\n' || atLastColumn(c);
        if (rowEnds && !endRow())
            break;
        ++pos;
        --left;
    }
    return static_cast<std::int16_t>(row);
}

// At the last column the row ends, at its last blank or hyphen when it has
// one; before it, blanks and hyphens are remembered as break opportunities.
bool RowWrapper::atLastColumn(std::uint8_t c)
{
    if (column >= width - 1) {
        if (breakColumn >= 0) {
            int back = rowBegin + breakColumn;
            left += pos - back;  // scanned again for the next row
            pos = back;
        }
        return true;
    }
    if (c == ' ' || c == '-')
        breakColumn = column;
    ++column;
    return false;
}

// Starts the row after pos; false when the index has no entry left for it.
bool RowWrapper::endRow()
{
    if (row + 1 >= capacity) {
        cut = static_cast<std::uint16_t>(pos + 1);
        return false;
    }
    ++row;
    rowBegin = pos + 1;
    starts[row] = static_cast<std::uint16_t>(rowBegin);
    column = 0;
    breakColumn = -1;
    return true;
}
