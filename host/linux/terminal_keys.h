#pragma once
#include <cstdint>
#include <deque>

#include "host/types.h"

// Turns the bytes of the local terminal's keyboard into keys: plain bytes,
// and PC scan codes for the escape sequences of cursor, editing, function
// and Alt keys. It reads no clock: the caller passes the tick of each byte
// and polls with the current tick, so a lone Esc comes out after waitTicks.
class TerminalKeys {
public:
    static constexpr std::int32_t waitTicks = 3;  // about 165 ms

    struct KeyPress {
        std::uint8_t byte = 0;  // a plain key, or 0
        KeyCode extended = 0;   // a scan code << 8 when byte is 0
        bool operator==(const KeyPress&) const = default;
    };

    void feed(std::uint8_t c, std::int32_t now);
    // Ends an escape that has waited long enough (a lone Esc, Esc Esc).
    void poll(std::int32_t now);
    bool next(KeyPress& key);
    bool ready() const { return !keys.empty(); }
    // True while an escape sequence is incomplete.
    bool waiting() const { return state != State::ground; }
    std::int32_t waitDeadline() const { return escTick + waitTicks; }

private:
    enum class State : std::uint8_t { ground, esc, csi, ss3, linuxFn };
    static constexpr int maxParams = 4;

    void escByte(std::uint8_t c);
    void csiByte(std::uint8_t c);
    void ss3Byte(std::uint8_t c);
    void csiDispatch(std::uint8_t final);
    void emitPlain(std::uint8_t c) { keys.push_back({c, 0}); }
    void emitKey(int base, int modifier);
    void reset();

    std::deque<KeyPress> keys;
    State state = State::ground;
    bool altPrefix = false;  // Esc before the sequence: Alt
    std::int32_t escTick = 0;
    int params[maxParams] = {};
    int paramCount = 0;
};
