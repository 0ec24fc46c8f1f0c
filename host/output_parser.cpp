#include "host/output_parser.h"

#include <algorithm>

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t avatarLead = 0x16;  // ^V

// Parameter bytes after ^V and its command, as the Avatar driver sends them.
int avatarArgCount(std::uint8_t command) {
    switch (command) {
    case 0x01: return 1;
    case 0x08: return 2;
    case 0x0A:
    case 0x0B: return 5;
    default: return 0;
    }
}

}  // namespace

OutputParser::Kind OutputParser::read(std::uint8_t c) {
    switch (state) {
    case State::ground: return ground(c);
    case State::esc:
        if (c == '[')
            startCsi();
        else
            state = c == esc ? State::esc : State::ground;  // other escapes are not ours
        return Kind::code;
    case State::csi: return csiByte(c);
    case State::avatar: return avatarCommandByte(c);
    case State::avatarArgs: return avatarArgByte(c);
    }
    return Kind::code;
}

OutputParser::Kind OutputParser::ground(std::uint8_t c) {
    switch (c) {
    case esc: state = State::esc; return Kind::code;
    case avatarLead: state = State::avatar; return Kind::code;
    case 0x00:
    case 0x07:
    case '\b':
    case '\t':
    case '\n':
    case 0x0C:
    case '\r': return Kind::control;
    default: return c >= 0x20 ? Kind::text : Kind::otherControl;
    }
}

void OutputParser::startCsi() {
    state = State::csi;
    count = 0;
    params[0] = 0;
    marker = false;
}

// Parameters beyond maxParams and digits beyond maxValue are dropped; the
// code still ends at its final byte.
OutputParser::Kind OutputParser::csiByte(std::uint8_t c) {
    if (c >= '0' && c <= '9') {
        if (count == 0) count = 1;
        if (count <= maxParams) {
            int& p = params[count - 1];
            p = std::min(p * 10 + (c - '0'), maxValue);
        }
    } else if (c == ';') {
        if (count == 0) count = 1;
        if (count < maxParams) params[count] = 0;
        if (count <= maxParams) ++count;
    } else if (c >= 0x3C && c <= 0x3F) {
        marker = true;
    } else if (c >= 0x20 && c <= 0x2F) {
        // intermediate bytes: none of the drivers' codes has them, the final decides
    } else if (c >= 0x40 && c <= 0x7E) {
        state = State::ground;
        if (count > maxParams) count = maxParams;
        return Kind::ansiEnd;
    } else if (c == esc) {
        state = State::esc;
    } else if (c >= 0x7F) {
        state = State::ground;  // not a code after all
        return Kind::breaksCode;
    } else if (c == 0x18 || c == 0x1A) {
        state = State::ground;  // cancelled
    }
    // other control bytes inside a code are passed over
    return Kind::code;
}

OutputParser::Kind OutputParser::avatarCommandByte(std::uint8_t c) {
    command = c;
    argCount = 0;
    argsWanted = avatarArgCount(c);
    if (argsWanted == 0) {
        state = State::ground;
        return Kind::avatarEnd;
    }
    state = State::avatarArgs;
    return Kind::code;
}

OutputParser::Kind OutputParser::avatarArgByte(std::uint8_t c) {
    args[argCount++] = c;
    if (argCount < argsWanted) return Kind::code;
    state = State::ground;
    return Kind::avatarEnd;
}
