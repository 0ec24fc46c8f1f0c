#pragma once
#include <cstdint>

// Reads the bytes sent to the caller as the caller's terminal parses them:
// text, the controls it acts on, and the ANSI codes (ESC [ ... final) and
// Avatar codes (^V, a command and its parameters) of the drivers, whose
// parameters it holds. It only classifies: the console mirror carries the
// codes out, the UTF-8 encoder keeps them bytes. It holds only these
// members, so hostile output can never make it grow: at most maxParams
// parameters, each capped at maxValue.
class OutputParser {
public:
    static constexpr int maxParams = 16;
    static constexpr int maxValue = 9999;
    static constexpr int maxAvatarArgs = 5;

    enum class Kind : std::uint8_t {
        text,          // a character cell (0x20 and up)
        control,       // NUL, BEL, BS, TAB, LF, FF, CR
        otherControl,  // another byte below 0x20 outside a code: no control of the drivers
        code,          // a byte of a code not yet complete, or one a code swallows
        ansiEnd,       // the final byte of an ANSI code
        avatarEnd,     // the last byte of an Avatar code
        breaksCode,    // DEL or a high byte inside an ANSI code: the code ends unfinished
    };

    Kind read(std::uint8_t c);

    // The ANSI code just ended: its parameters and whether it had a private
    // marker ('<' to '?').
    int paramCount() const { return count; }
    int param(int i) const { return params[i]; }
    bool privateMarker() const { return marker; }
    // The Avatar code just ended.
    std::uint8_t avatarCommand() const { return command; }
    const std::uint8_t* avatarArgs() const { return args; }

private:
    enum class State : std::uint8_t { ground, esc, csi, avatar, avatarArgs };

    Kind ground(std::uint8_t c);
    Kind csiByte(std::uint8_t c);
    Kind avatarCommandByte(std::uint8_t c);
    Kind avatarArgByte(std::uint8_t c);
    void startCsi();

    State state = State::ground;
    int params[maxParams] = {};
    int count = 0;
    bool marker = false;
    std::uint8_t command = 0;
    std::uint8_t args[maxAvatarArgs] = {};
    int argCount = 0;
    int argsWanted = 0;
};
