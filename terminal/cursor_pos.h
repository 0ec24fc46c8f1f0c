#pragma once
#include <cstdint>

// A screen position, 0-based; read from and set on the local console cursor.
class CursorPos {
public:
    CursorPos();

    // Takes the local console's cursor position.
    void read();
    // Stores the position and moves the console cursor there.
    void set(std::uint8_t newCol, std::uint8_t newRow);
    // Steps right (down) n times, stopping at the last column (row); true
    // when all n steps were made.
    bool right(std::uint8_t n);
    bool down(std::uint8_t n);

    std::uint8_t col = 0;
    std::uint8_t row = 0;
};
