/*
 * Keeps a position beside the local console's cursor: read() copies the cursor in and set() moves
 * both, while right() and down() step the remembered pair alone.
 */
#include "terminal/cursor_pos.h"

#include "host/console.h"
#include "host/host_services.h"

CursorPos::CursorPos() { read(); }

void CursorPos::read() {
    col = static_cast<std::uint8_t>(HostConsole().cursorCol());
    row = static_cast<std::uint8_t>(HostConsole().cursorRow());
}

void CursorPos::set(std::uint8_t newCol, std::uint8_t newRow) {
    col = newCol;
    row = newRow;
    HostConsole().setCursor(newCol, newRow);
}

bool CursorPos::right(std::uint8_t n) {
    for (; n > 0; --n) {
        // From column 77, right(5) stops at 79 and returns false.
        if (col >= Console::width - 1) return false;
        ++col;
    }
    return true;
}

bool CursorPos::down(std::uint8_t n) {
    for (; n > 0; --n) {
        if (row >= HostConsole().rows() - 1) return false;
        ++row;
    }
    return true;
}
