#include "terminal/avatar.h"

#include <cstdlib>

#include "host/host_services.h"

void Avatar::absolute(Route& route, std::uint8_t col, std::uint8_t row) const {
    const char code[] = {'\x16', '\x08', static_cast<char>(row + 1), static_cast<char>(col + 1)};
    route.add(code, 4);
}

// One step at most each way: two steps cost what the absolute code costs,
// and the absolute code is the one taken then.
void Avatar::vertical(Route& route, int dy) const {
    if (std::abs(dy) > 1) route.possible = false;
    if (dy != 0) route.add(dy < 0 ? "\x16\x03" : "\x16\x04", 2);
}

void Avatar::horizontal(Route& route, int dx) const {
    if (std::abs(dx) > 1) route.possible = false;
    if (dx != 0) route.add(dx < 0 ? "\x16\x05" : "\x16\x06", 2);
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
