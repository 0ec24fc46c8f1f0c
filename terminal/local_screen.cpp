/*
 * Draws straight into the local console's cells from a remembered position and colour. print()
 * turns newline, return and tab into moves and hands printable bytes to putChar(), which writes a
 * cell and steps right; the console cursor moves only when a position is set. follow() must bring
 * displayRows up to date after a new layout, since putChar() and clearScreen() take their limits
 * from it.
 */
#include "terminal/local_screen.h"

#include "host/console.h"
#include "host/host_services.h"
#include "terminal/layout.h"

LocalScreen::LocalScreen()
    : displayRows(static_cast<std::int16_t>(HostConsole().rows())), startShape(HostConsole().cursorShape()) {}

void LocalScreen::gotoXY(std::uint8_t newCol, std::uint8_t newRow) { set(newCol, newRow); }

void LocalScreen::putChar(char ch) {
    if (col <= lastWritableCol && row < displayRows)
        HostConsole().setCell(col, row, Console::Cell{static_cast<std::uint8_t>(ch), attr});
    // The position advances even when nothing was drawn, so text past the edge is dropped rather
    // than wrapped.
    right(1);
}

void LocalScreen::putString(const char* s) {
    for (; *s != '\0'; ++s) putChar(*s);
}

void LocalScreen::print(const char* text) {
    for (; *text != '\0'; ++text) {
        auto c = static_cast<std::uint8_t>(*text);
        if (c == '\n') {
            down(1);
            gotoXY(0, row);
        } else if (c == '\r') {
            gotoXY(0, row);
        } else if (c == '\t') {
            // From column 10 this is 8 * 2 - 10 = 6 steps, to column 16.
            right(static_cast<std::uint8_t>(8 * (col / 8 + 1) - col));
        } else if (c >= 0x20) {
            putChar(static_cast<char>(c));
        }
    }
}

void LocalScreen::clearToEol() {
    for (int c = col; c <= lastWritableCol; ++c) HostConsole().setCell(c, row, Console::Cell{' ', attr});
}

void LocalScreen::clearScreen() {
    scrollUp(0, static_cast<std::uint8_t>(displayRows - 1), 0);
    gotoXY(0, 0);
}

void LocalScreen::scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    HostConsole().scrollUp(top, bottom, lines, attr);
}

void LocalScreen::scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    HostConsole().scrollDown(top, bottom, lines, attr);
}

void LocalScreen::follow(const Layout& layout) { displayRows = layout.consoleRows; }

void LocalScreen::hideCursor() { HostConsole().setCursorShape(Console::hiddenCursorShape); }

void LocalScreen::showCursor() { HostConsole().setCursorShape(startShape); }
