#pragma once
#include <cstdint>

#include "host/types.h"
#include "terminal/cursor_pos.h"
#include "terminal/last_column.h"

// A caller's terminal that can do none of the screen operations; it writes
// characters and text and keeps track of the caller's cursor column.
class Terminal {
public:
    Terminal() = default;
    virtual ~Terminal() = default;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Each returns false when this terminal cannot do it; nothing is sent then.
    virtual bool clearScreen() { return false; }
    virtual bool gotoXY(std::uint8_t, std::uint8_t) { return false; }
    virtual bool setColor(TextAttr) { return false; }
    virtual bool clearToEol() { return false; }
    virtual bool scrollUp(std::uint8_t, std::uint8_t, std::uint8_t) { return false; }
    virtual bool scrollDown(std::uint8_t, std::uint8_t, std::uint8_t) { return false; }
    // True when a scroll goes out mirrored, so the local console has moved
    // already; false when it went raw to the caller alone.
    virtual bool scrollsLocalConsole() const { return false; }

    void putChar(char ch);
    void putString(const char* s);
    // An already formatted text: newline and carriage return position
    // through gotoXY, a tab only moves the remembered column, other control
    // bytes are dropped.
    void print(const char* text);
    // Formats at most 127 bytes and sends them raw to the caller alone, only
    // when a caller is on a line and remote output is on.
    void sendRaw(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    CursorPos cursor;
    TextAttr color = 0;
    // The rows of the caller's screen the editor draws on (0: not known);
    // a line feed may move the cursor only within them.
    std::uint8_t screenRows = 0;
};
