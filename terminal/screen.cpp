/*
 * Sends text, colour and cursor moves to the terminal driver, or to the local console when no
 * driver could be allocated. The colour is kept in local in both cases, so getColor() and the
 * local scroll fill read it there. followHost() compares the host's change count with the one last
 * followed and lets relayout() decide whether the layout is replaced; a true result obliges the
 * caller to repaint. clearRestOfRow() and printCentered() take their position from the console's
 * cursor, not from local's remembered one.
 */
#include "terminal/screen.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "config/settings.h"
#include "host/console.h"
#include "host/host_services.h"
#include "terminal/ansi.h"
#include "terminal/avatar.h"

Screen* theScreen = nullptr;

Screen::Screen(const Layout& layout)
    : local(new LocalScreen), current(layout), followedChanges(HostScreenChanges()) {
    local->follow(current);
    terminalKind = chooseKind();
    if (terminalKind == kindAvatar)
        terminal.reset(new (std::nothrow) Avatar);
    else
        terminal.reset(new (std::nothrow) Ansi(theSettings != nullptr && theSettings->lineCodes));
    if (terminal) terminal->screenRows = current.rows;
}

Screen::~Screen() = default;

std::uint8_t Screen::chooseKind() {
    HostValues& host = HostData();
    // A speed of 0 or less picks Avatar before the user's flags are looked at.
    if (host.connectionSpeed <= 0) return kindAvatar;
    if (host.userFlags & (HostValues::flagAvatar | HostValues::flagAvatarPlus)) return kindAvatar;
    if ((host.userFlags & HostValues::flagAnsi) == 0) host.userFlags |= HostValues::flagAnsi;
    return kindAnsi;
}

bool Screen::sizeChanged() const { return HostScreenChanges() != followedChanges; }

bool Screen::followHost() {
    if (!sizeChanged()) return false;
    // Taken before the layout is worked out, so a change that comes meanwhile is still seen by the
    // next call.
    followedChanges = HostScreenChanges();
    return relayout();
}

// Nothing is said to the caller of a screen too low: drawn on the layout
// kept, it shows what fits, and the next size that fits repaints it whole.
bool Screen::relayout() {
    Layout next = Layout::fromHost();
    // Only a layout that fitted is held; one already cramped is replaced by the next, cramped or
    // not.
    if (next.cramped && !current.cramped) {
        Console& console = HostConsole();
        if (console.rows() < current.consoleRows) console.resize(current.consoleRows);
        squeezed = true;
        return false;
    }
    // After a squeeze even an equal layout goes on to return true, because the screen needs
    // painting again.
    if (next == current && !squeezed) return false;
    squeezed = false;
    current = next;
    local->follow(current);
    if (terminal) terminal->screenRows = current.rows;
    return true;
}

void Screen::clearScreen() {
    if (!terminal) {
        local->clearScreen();
        return;
    }
    terminal->setColor(local->getColor());
    terminal->clearScreen();
}

void Screen::setColor(TextAttr attr) {
    if (terminal) terminal->setColor(attr);
    local->setColor(attr);
}

TextAttr Screen::getColor() const { return local->getColor(); }

void Screen::gotoXY(std::uint8_t col, std::uint8_t row) {
    if (terminal)
        terminal->gotoXY(col, row);
    else
        local->gotoXY(col, row);
}

void Screen::clearToEol() {
    if (terminal)
        terminal->clearToEol();
    else
        local->clearToEol();
}

void Screen::clearRestOfRow() {
    CursorPos where;
    if (!showsBlank(where.col, where.row, getColor())) clearToEol();
}

bool Screen::showsBlank(std::uint8_t col, std::uint8_t row, TextAttr attr, int count) const {
    const Console& console = HostConsole();
    // Attribute 0 is never reported blank, so clearRestOfRow() then clears every time.
    if (row >= console.rows() || attr == 0) return false;
    int end = count < 0 ? Console::width : std::min(col + count, Console::width);
    for (int c = col; c < end; ++c) {
        const Console::Cell& cell = console.cell(c, row);
        // Only the high four bits of the attribute count: 0x17 matches 0x1F, 0x2F does not.
        if (cell.ch != ' ' || (cell.attr & 0xF0) != (attr & 0xF0)) return false;
    }
    return true;
}

bool Screen::scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    bool done = terminal ? terminal->scrollUp(top, bottom, lines) : true;
    // Avatar's scroll codes do not reach the console, so it is scrolled here; with a driver that
    // scrolls it too, the rows would move twice.
    if (done && !(terminal && terminal->scrollsLocalConsole())) local->scrollUp(top, bottom, lines);
    return done;
}

bool Screen::scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) {
    bool done = terminal ? terminal->scrollDown(top, bottom, lines) : true;
    if (done && !(terminal && terminal->scrollsLocalConsole())) local->scrollDown(top, bottom, lines);
    return done;
}

void Screen::putString(const char* s) {
    if (terminal)
        terminal->putString(s);
    else
        local->putString(s);
}

void Screen::print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (terminal)
        terminal->print(text);
    else
        local->print(text);
}

void Screen::printCentered(std::uint8_t row, TextAttr attr, const char* fmt, ...) {
    TextAttr saved = getColor();
    CursorPos where;  // the local console's cursor, read now
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    gotoXY(0, row);
    setColor(attr);
    clearRestOfRow();
    std::size_t length = std::strlen(text);
    // A text of 20 characters starts at (80 - 20) / 2 = 30; one of 80 or more starts at column 0.
    auto col = static_cast<std::uint8_t>(length >= width ? 0 : (width - length) / 2);
    gotoXY(col, row);
    putString(text);
    setColor(saved);
    gotoXY(where.col, where.row);
}

void Screen::hideCursor() { local->hideCursor(); }

void Screen::showCursor() { local->showCursor(); }
