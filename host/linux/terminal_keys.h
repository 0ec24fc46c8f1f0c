#pragma once
#include <cstdint>

#include "host/key_decoder.h"
#include "host/types.h"

// Turns the bytes of the local terminal's keyboard into keys: plain bytes,
// and PC scan codes for the escape sequences of cursor, editing, function
// and Alt keys, as the console's table of the key decoder names them. It
// reads no clock: the caller passes the tick of each byte and polls with
// the current tick, so a lone Esc comes out after waitTicks.
class TerminalKeys {
public:
    static constexpr std::int32_t waitTicks = KeyDecoder::consoleWaitTicks;

    struct KeyPress {
        std::uint8_t byte = 0;  // a plain key, or 0
        KeyCode extended = 0;   // a scan code << 8 when byte is 0
        bool operator==(const KeyPress&) const = default;
    };

    void feed(std::uint8_t c, std::int32_t now) { decoder.feed(c, now); }
    // Ends an escape that has waited long enough (a lone Esc, Esc Esc).
    void poll(std::int32_t now) { decoder.poll(now); }
    bool next(KeyPress& key);
    bool ready() const { return decoder.ready(); }
    // True while an escape sequence is incomplete.
    bool waiting() const { return decoder.waiting(); }
    std::int32_t waitDeadline() const { return decoder.waitDeadline(); }

private:
    KeyDecoder decoder{KeyDecoder::console};
};
