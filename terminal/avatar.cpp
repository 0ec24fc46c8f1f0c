#include "terminal/avatar.h"

#include <cstdlib>

#include "host/host_services.h"

bool Avatar::gotoXY(std::uint8_t col, std::uint8_t row) {
    cursor.read();
    int dx = col - cursor.col;
    int dy = row - cursor.row;
    if (dy == 0 && dx > 0 && rewriteInsteadOfMove(col, dx == 1 ? 2 : 4)) {
        // the cells went out again: shorter than the move
    } else if (std::abs(dx) > 1 || std::abs(dy) > 1) {
        HostPrintf("\x16\x08%c%c", row + 1, col + 1);
    } else {
        if (dy != 0) HostPrintf("\x16%c", dy < 0 ? 0x03 : 0x04);
        if (dx != 0) HostPrintf("\x16%c", dx < 0 ? 0x05 : 0x06);
    }
    cursor.col = col;
    cursor.row = row;
    return true;
}

bool Avatar::setColor(TextAttr attr) {
    if (!colorChanges(attr)) return true;
    HostPrintf("\x16\x01%c", attr & 0x7F);
    if (attr & 0x80) HostPrintf("\x16\x02");
    return true;
}

bool Avatar::clearToEol() {
    HostPrintf("\x16\x07");
    return true;
}

bool Avatar::scroll(std::uint8_t code, std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    // A count of 0 has no agreed meaning on callers' terminals; refusing it
    // lets the caller repaint instead of guessing.
    if (lines == 0 || top > bottom) return false;
    sendRaw("\x16%c%c%c%c%c%c", code, lines, top + 1, 0x01, bottom + 1, 0x50);
    return true;
}

bool Avatar::scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    return scroll(0x0A, top, bottom, lines);
}

bool Avatar::scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    return scroll(0x0B, top, bottom, lines);
}
