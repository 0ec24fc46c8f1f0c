/*
 * Writes text through HostPrintf, clipped after lastWritableCol, and moves the remembered cursor
 * along. print sends printable bytes through putChar and line ends through the virtual gotoXY.
 * sendRaw skips both the clipping and the cursor.
 */
#include "terminal/terminal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/host_services.h"

void Terminal::putChar(char ch) {
    if (cursor.col > lastWritableCol) return;
    HostPrintf("%c", ch);
    cursor.right(1);
}

void Terminal::putString(const char* s) {
    std::size_t length = std::strlen(s);
    std::size_t room = cursor.col > lastWritableCol ? 0 : lastWritableCol + 1u - cursor.col;
    int shown = static_cast<int>(length < room ? length : room);
    if (shown > 0) HostPrintf("%.*s", shown, s);
    // Advances by the whole length, clipped part included; without the cap, a length of 256 would
    // wrap to 0.
    cursor.right(static_cast<std::uint8_t>(length > 255 ? 255 : length));
}

void Terminal::print(const char* text) {
    for (; *text != '\0'; ++text) {
        auto c = static_cast<std::uint8_t>(*text);
        if (c == '\n') {
            gotoXY(0, static_cast<std::uint8_t>(cursor.row + 1));
        } else if (c == '\r') {
            gotoXY(0, cursor.row);
        } else if (c == '\t') {
            // On to the next multiple of 8: column 10 gives 16 - 10 = 6.
            cursor.right(static_cast<std::uint8_t>(8 * (cursor.col / 8 + 1) - cursor.col));
        } else if (c >= 0x20) {
            putChar(static_cast<char>(c));
        }
    }
}

void Terminal::sendRaw(const char* fmt, ...) {
    char buffer[128];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n <= 0 || HostData().connectionSpeed <= 0 || HostRemoteOutputOn() == 0) return;
    // vsnprintf returns the untruncated length: 200 would run the loop past the buffer, so it
    // becomes 127.
    if (n > static_cast<int>(sizeof buffer) - 1) n = sizeof buffer - 1;
    // The formatted length, not the first zero: a %c of 0 inside a control
    // code must not cut it short and leave the caller's terminal waiting.
    for (int i = 0; i < n; ++i) HostSendRawChar(buffer[i]);
}
