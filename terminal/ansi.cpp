#include "terminal/ansi.h"

#include <cstdlib>

#include "host/ansi_colour.h"
#include "host/console.h"
#include "host/host_services.h"

namespace {
int decimalDigits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
}  // namespace

bool Ansi::clearScreen() {
    HostPrintf("\x1b[2J\x1b[H");
    return true;
}

bool Ansi::gotoXY(std::uint8_t col, std::uint8_t row) {
    cursor.read();
    int dx = col - cursor.col;
    int dy = row - cursor.row;
    if (dx != 0 && dy != 0) {
        HostPrintf("\x1b[%d;%dH", row + 1, col + 1);
    } else {
        if (dy != 0) HostPrintf("\x1b[%d%c", std::abs(dy), dy < 0 ? 'A' : 'B');
        if (dx != 0 && !(dx > 0 && rewriteInsteadOfMove(col, 3 + decimalDigits(dx))))
            HostPrintf("\x1b[%d%c", std::abs(dx), dx < 0 ? 'D' : 'C');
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
               30 + AnsiColour::fromPc(attr & 7), 40 + AnsiColour::fromPc((attr >> 4) & 7));
    return true;
}

bool Ansi::clearToEol() {
    HostPrintf("\x1b[K");
    return true;
}

// The local console shows what the caller's screen shows, so its cells say
// what a rewrite would put back; a cell in another colour, or one the
// console cannot vouch for, makes the move go out as it is.
bool Ansi::rewriteInsteadOfMove(std::uint8_t col, int cost) {
    int n = col - cursor.col;
    if (n <= 0 || n >= cost || color == 0) return false;
    const Console& console = HostConsole();
    if (console.attr() != color) return false;
    char cells[Console::width];
    for (int i = 0; i < n; ++i) {
        const Console::Cell& c = console.cell(cursor.col + i, cursor.row);
        if (c.attr != color || c.ch < 0x20 || c.ch == 0x7F) return false;
        cells[i] = static_cast<char>(c.ch);
    }
    HostPrintf("%.*s", n, cells);
    return true;
}

bool Ansi::scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    return moveBand(top, bottom, lines, top, static_cast<std::uint8_t>(bottom + 1 - lines));
}

bool Ansi::scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    return moveBand(top, bottom, lines, static_cast<std::uint8_t>(bottom + 1 - lines), top);
}

// Delete line pulls every row below `from` up to the bottom of the screen
// and insert line pushes them down again, so the rows below the band end
// where they were and only the band has moved. The new lines take the
// colour in force, as the local console's do.
bool Ansi::moveBand(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines, std::uint8_t from,
                    std::uint8_t to) {
    if (!lineCodes || lines == 0 || top > bottom || lines > bottom - top + 1) return false;
    gotoXY(0, from);
    HostPrintf("\x1b[%dM", lines);
    gotoXY(0, to);
    HostPrintf("\x1b[%dL", lines);
    return true;
}
