/*
 * Keeps the array of row starts that the row wrapper fills. Lengths are not stored but worked out
 * from neighbouring starts.
 */
#include "editor/rows.h"

#include <algorithm>
#include <cstring>

#include "config/settings.h"

Rows::Rows()
    // At least one entry, so that row 0 always has a place.
    : entries(std::max<std::uint16_t>(1, theSettings ? theSettings->rowCapacity : 0)) {
    starts = new std::uint16_t[entries];
    clear();
}

Rows::~Rows() { delete[] starts; }

void Rows::clear() {
    count = 0;
    cut = 0;
    std::memset(starts, 0, entries * sizeof starts[0]);
}

std::uint16_t Rows::rowLength(std::int16_t row, std::uint16_t textLength) const {
    if (!hasRow(row)) return 0;
    int end;
    if (row + 1 < count)
        end = starts[row + 1] - 1;
    else if (cut != 0)
        end = cut - 1;
    else
        end = textLength;
    // The last row also counts the position at end: starts 0 and 6 with textLength 10 give lengths
    // 6 and 5.
    return static_cast<std::uint16_t>(end - starts[row] + 1);
}

void Rows::setCount(std::int16_t rowsInUse, std::uint16_t cutAt) {
    count = std::clamp<std::int16_t>(rowsInUse, 0, static_cast<std::int16_t>(entries));
    cut = count > 0 ? cutAt : 0;
}
