#include "terminal/ansi.h"

#include <cstdlib>

#include "host/host_services.h"

namespace {
// PC colour number -> ANSI colour number.
constexpr int ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}

bool Ansi::clearScreen() {
    HostPrintf("\x1b[2J\x1b[H");
    return true;
}

bool Ansi::gotoXY(std::uint8_t col, std::uint8_t row) {
    cursor.read();
    int dx = static_cast<std::int8_t>(col - cursor.col);
    int dy = static_cast<std::int8_t>(row - cursor.row);
    if (dx != 0 && dy != 0) {
        HostPrintf("\x1b[%d;%dH", row + 1, col + 1);
    } else {
        if (dy != 0) HostPrintf("\x1b[%d%c", std::abs(dy), dy < 0 ? 'A' : 'B');
        if (dx != 0) HostPrintf("\x1b[%d%c", std::abs(dx), dx < 0 ? 'D' : 'C');
    }
    cursor.col = col;
    cursor.row = row;
    return true;
}

bool Ansi::colorChanges(TextAttr attr) {
    if (attr == color) return false;
    color = attr;
    return attr != 0;
}

bool Ansi::setColor(TextAttr attr) {
    if (!colorChanges(attr)) return true;
    HostPrintf("\x1b[0%s%s;%d;%dm", (attr & 0x80) ? ";5" : "", (attr & 0x08) ? ";1" : "",
               30 + ansiColour[attr & 7], 40 + ansiColour[(attr >> 4) & 7]);
    return true;
}

bool Ansi::clearToEol() {
    HostPrintf("\x1b[K");
    return true;
}
