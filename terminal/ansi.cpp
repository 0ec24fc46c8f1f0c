#include "terminal/ansi.h"

#include <cstdio>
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

// From a colour in force only what changes goes out, when nothing is to be
// turned off: bright and blink end only with a reset (the codes that end
// them alone are not known to every BBS terminal), and after a reset both
// colours are sent, the terminal's own being anything.
bool Ansi::setColor(TextAttr attr) {
    TextAttr was = color;
    if (!colorChanges(attr)) return true;
    bool reset = was == 0 || (was & ~attr & 0x88) != 0;
    int fg = AnsiColour::fromPc(attr & 7);
    int bg = AnsiColour::fromPc((attr >> 4) & 7);
    if (reset) {
        HostPrintf("\x1b[0%s%s;%d;%dm", (attr & 0x80) ? ";5" : "", (attr & 0x08) ? ";1" : "", 30 + fg,
                   40 + bg);
        return true;
    }
    char codes[16];
    int n = 0;
    auto add = [&](int code) {
        n += std::snprintf(codes + n, sizeof codes - static_cast<std::size_t>(n), "%s%d", n > 0 ? ";" : "",
                           code);
    };
    if ((attr & ~was & 0x80) != 0) add(5);
    if ((attr & ~was & 0x08) != 0) add(1);
    if (((attr ^ was) & 0x07) != 0) add(30 + fg);
    if (((attr ^ was) & 0x70) != 0) add(40 + bg);
    HostPrintf("\x1b[%sm", codes);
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
