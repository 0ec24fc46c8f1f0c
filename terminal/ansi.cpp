#include "terminal/ansi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/ansi_colour.h"
#include "host/console.h"
#include "host/host_services.h"

void Ansi::Route::add(const char* s, int n) {
    if (!possible || n > capacity - length) {
        possible = false;
        return;
    }
    std::memcpy(bytes + length, s, static_cast<std::size_t>(n));
    length += n;
}

void Ansi::Route::add(const char* s) { add(s, static_cast<int>(std::strlen(s))); }

// Every move of every key weighs its routes: the digits are put by hand,
// not by a formatter.
void Ansi::Route::addNumber(int n) {
    char digits[12];
    int k = sizeof digits;
    do {
        digits[--k] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && k > 0);
    add(digits + k, static_cast<int>(sizeof digits) - k);
}

void Ansi::Route::addCounted(int n, char final) {
    add("\x1b[", 2);
    if (n != 1) addNumber(n);
    add(&final, 1);
}

bool Ansi::clearScreen() {
    HostPrintf("\x1b[2J\x1b[H");
    return true;
}

// Ties go to the relative moves, which the drivers have always sent; an
// absolute position, cells sent again or a line feed must be strictly
// shorter.
bool Ansi::gotoXY(std::uint8_t col, std::uint8_t row) {
    cursor.read();
    if (col != cursor.col || row != cursor.row) {
        Route best;
        vertical(best, row - cursor.row);
        Route again = best;
        along(best, cursor.col, col, row, false);
        Route direct;
        absolute(direct, col, row);
        if (direct.cost() < best.cost()) best = direct;
        along(again, cursor.col, col, row, true);
        if (again.cost() < best.cost()) best = again;
        // A line feed moves to column 0 as well where a host turns it into
        // CR LF, so it is only taken for the start of the next row; and
        // never from the screen's last row, where it would scroll.
        if (col == 0 && row == cursor.row + 1 && row < screenRows) {
            Route feed;
            feed.add(cursor.col == 0 ? "\n" : "\r\n");
            if (feed.cost() < best.cost()) best = feed;
        }
        HostPrintf("%.*s", best.length, best.bytes);
    }
    cursor.col = col;
    cursor.row = row;
    return true;
}

void Ansi::absolute(Route& route, std::uint8_t col, std::uint8_t row) const {
    route.add("\x1b[", 2);
    if (col != 0 || row != 0) route.addNumber(row + 1);
    if (col != 0) {
        route.add(";", 1);
        route.addNumber(col + 1);
    }
    route.add("H", 1);
}

void Ansi::vertical(Route& route, int dy) const {
    if (dy != 0) route.addCounted(std::abs(dy), dy < 0 ? 'A' : 'B');
}

void Ansi::horizontal(Route& route, int dx) const {
    if (dx != 0) route.addCounted(std::abs(dx), dx < 0 ? 'D' : 'C');
}

void Ansi::along(Route& route, std::uint8_t from, std::uint8_t to, std::uint8_t row, bool cells) const {
    if (from == to) return;
    Route best = route;
    horizontal(best, to - from);
    if (to > from) {
        Route again = route;
        if (cells && rewrite(again, from, to, row) && again.cost() < best.cost()) best = again;
    } else {
        Route home = route;
        home.add("\r");
        if (to > 0) {
            Route moved = home;
            horizontal(moved, to);
            if (cells && rewrite(home, 0, to, row) && home.cost() < moved.cost()) moved = home;
            home = moved;
        }
        if (home.cost() < best.cost()) best = home;
    }
    route = best;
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
// console cannot vouch for, rules the rewrite out.
bool Ansi::rewrite(Route& route, std::uint8_t from, std::uint8_t to, std::uint8_t row) const {
    const Console& console = HostConsole();
    if (color == 0 || console.attr() != color || to - from > Route::capacity - route.length) return false;
    char cells[Route::capacity];
    for (int c = from; c < to; ++c) {
        const Console::Cell& cell = console.cell(c, row);
        if (cell.attr != color || cell.ch < 0x20 || cell.ch == 0x7F) return false;
        cells[c - from] = static_cast<char>(cell.ch);
    }
    route.add(cells, to - from);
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
    auto send = [lines](char final) {
        Route code;
        code.addCounted(lines, final);
        HostPrintf("%.*s", code.length, code.bytes);
    };
    gotoXY(0, from);
    send('M');
    gotoXY(0, to);
    send('L');
    return true;
}
