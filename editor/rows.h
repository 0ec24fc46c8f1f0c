#pragma once
#include <cstdint>

// The row index of a text: where each display row begins in the buffer.
class Rows {
public:
    Rows();
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    void clear();
    bool hasRow(std::int16_t row) const { return row >= 0 && count > row; }
    std::uint16_t rowStart(std::int16_t row) const { return hasRow(row) ? starts[row] : 0; }
    std::int16_t rowCount() const { return count; }
    std::uint16_t rowLength(std::int16_t row, std::uint16_t textLength) const;

    // The array the row wrapper fills, and how many entries it has.
    std::uint16_t* storage() { return starts; }
    std::uint16_t capacity() const { return entries; }

    // Sets the rows in use after a wrap. cut is the offset where the first
    // row that found no entry would begin (0: the last row runs to the end
    // of the text); the last row then ends right before it.
    void setCount(std::int16_t rowsInUse, std::uint16_t cut = 0);
    std::uint16_t cutOffset() const { return cut; }

private:
    std::uint16_t* starts;
    std::int16_t count = 0;
    std::uint16_t entries;
    std::uint16_t cut = 0;
};
