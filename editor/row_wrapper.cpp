#include "editor/row_wrapper.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t bytes(std::uint8_t b) { return 0x0101010101010101ull * b; }

// 0x80 in every byte of v that is zero, exactly (no borrow between bytes).
std::uint64_t zeroBytes(std::uint64_t v) {
    std::uint64_t t = ((v & bytes(0x7F)) + bytes(0x7F)) | v;
    return ~t & bytes(0x80);
}

}  // namespace

RowWrapper::RowWrapper(char* buffer, std::uint16_t bufferSize, std::uint16_t* rowStarts,
                       std::uint16_t rowCapacity, std::uint8_t rowWidth)
    : text(buffer), size(bufferSize), starts(rowStarts), capacity(rowCapacity), width(rowWidth) {}

std::int16_t RowWrapper::wrap(std::int16_t firstRow, std::int32_t limit, int lastRow) {
    int row = firstRow;
    int begin = starts[firstRow];
    std::int32_t left = limit;
    cut = 0;
    while (left > 0 && row < lastRow) {
        int last = scanRow(begin, left);
        if (last < 0) break;
        if (row + 1 >= capacity) {
            cut = static_cast<std::uint16_t>(last + 1);
            break;
        }
        begin = last + 1;
        starts[++row] = static_cast<std::uint16_t>(begin);
    }
    return static_cast<std::int16_t>(row);
}

// A newline ends the row. At the last column the row ends at its last
// blank or hyphen when it has one (the characters after it are scanned
// again for the next row), else with the character in that column.
int RowWrapper::scanRow(int begin, std::int32_t& leftOver) const {
    // Locals, so that storing a blank into the text does not force the
    // compiler to reload them.
    char* const row = text + begin;
    const int lastColumn = width - 1;
    std::int32_t left = leftOver;
    int breakColumn = -1;
    int end = -1;
    for (int column = 0;; ++column) {
        // Eight columns before the last one, none of them a control byte.
        while (column + 8 <= lastColumn && begin + column + 8 <= size &&
               skipPlain(row + column, column, breakColumn)) {
            column += 8;
            left -= 8;
            if (left <= 0) break;
        }
        if (left <= 0) break;
        auto c = static_cast<std::uint8_t>(row[column]);
        if (c < 32) {  // rare, so the branch predicts well
            if (c == 0) break;
            if (c == '\n') {
                --left;
                end = begin + column;
                break;
            }
            row[column] = ' ';  // control characters are blanks from now on
            c = ' ';
        }
        --left;
        if (column >= lastColumn) {
            if (breakColumn < 0) {
                end = begin + column;
            } else {
                left += column - breakColumn;
                end = begin + breakColumn;
            }
            break;
        }
        // Without a branch: blanks between words would defeat prediction.
        breakColumn = (c == ' ' || c == '-') ? column : breakColumn;
        if (left <= 0) break;
    }
    leftOver = left;
    return end;
}

bool RowWrapper::skipPlain(const char* at, int column, int& breakColumn) const {
    if constexpr (std::endian::native != std::endian::little) return false;
    std::uint64_t x;
    std::memcpy(&x, at, sizeof x);
    if (zeroBytes(x & bytes(0xE0)) != 0) return false;  // a byte below 32: newline, end or control character
    std::uint64_t breaks = zeroBytes(x ^ bytes(' ')) | zeroBytes(x ^ bytes('-'));
    if (breaks != 0) breakColumn = column + (63 - std::countl_zero(breaks)) / 8;
    return true;
}
