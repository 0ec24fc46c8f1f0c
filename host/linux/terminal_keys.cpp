#include "host/linux/terminal_keys.h"

#include <cctype>

namespace {

// One row per key: its PC scan codes plain, with Shift, with Ctrl, with Alt.
struct ScanCodes {
    std::uint8_t plain, shift, ctrl, alt;
};

enum Base {
    up, down, right, left, home, end, pageUp, pageDown, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, baseCount
};

constexpr ScanCodes scanCodes[baseCount] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},  // F1 .. F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
};

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl.
constexpr int modShift = 1, modAlt = 2, modCtrl = 4;

// The scan codes of Alt with a letter (A..Z) and with the digits 1..9, 0.
constexpr std::uint8_t altLetter[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The VT number of "ESC [ n ~" to the key it names; -1 for none.
int tildeKey(int n) {
    switch (n) {
    case 1: case 7: return home;
    case 2: return insert;
    case 3: return del;
    case 4: case 8: return end;
    case 5: return pageUp;
    case 6: return pageDown;
    case 11: case 12: case 13: case 14: case 15: return f1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return f6 + (n - 17);
    case 23: return f11;
    case 24: return f12;
    default: return -1;
    }
}

// The final byte of "ESC [ ... X" or "ESC O X" to the key it names.
int letterKey(std::uint8_t c) {
    switch (c) {
    case 'A': return up;
    case 'B': return down;
    case 'C': return right;
    case 'D': return left;
    case 'H': return home;
    case 'F': return end;
    case 'P': return f1;
    case 'Q': return f2;
    case 'R': return f3;
    case 'S': return f4;
    default: return -1;
    }
}

}  // namespace

void TerminalKeys::reset() {
    state = State::ground;
    altPrefix = false;
    paramCount = 0;
    for (int& p : params) p = 0;
}

void TerminalKeys::feed(std::uint8_t c, std::int32_t now) {
    switch (state) {
    case State::ground:
        if (c == 0x1B) {
            state = State::esc;
            escTick = now;
        } else {
            // The terminal's Backspace key sends DEL; on the PC it is 8.
            emitPlain(c == 0x7F ? 0x08 : c);
        }
        break;
    case State::esc: escByte(c); break;
    case State::csi: csiByte(c); break;
    case State::ss3: ss3Byte(c); break;
    case State::linuxFn:
        // The Linux console's F1..F5: ESC [ [ A .. E.
        if (c >= 'A' && c <= 'E') emitKey(f1 + (c - 'A'), altPrefix ? modAlt : 0);
        reset();
        break;
    }
}

void TerminalKeys::escByte(std::uint8_t c) {
    if (c == '[') {
        state = State::csi;
    } else if (c == 'O') {
        state = State::ss3;
    } else if (c == 0x1B) {
        // Esc Esc: Alt on the sequence that follows; a third Esc lets the
        // first go as a key of its own.
        if (altPrefix) emitPlain(0x1B);
        altPrefix = true;
    } else if (std::isalpha(c)) {
        keys.push_back({0, static_cast<KeyCode>(altLetter[std::toupper(c) - 'A'] << 8)});
        reset();
    } else if (c >= '0' && c <= '9') {
        int scan = c == '0' ? 0x81 : 0x78 + (c - '1');
        keys.push_back({0, static_cast<KeyCode>(scan << 8)});
        reset();
    } else {
        // Esc and then a key with no Alt code: both as typed.
        if (altPrefix) emitPlain(0x1B);
        emitPlain(0x1B);
        reset();
        feed(c, escTick);
    }
}

void TerminalKeys::csiByte(std::uint8_t c) {
    if (c >= '0' && c <= '9') {
        if (paramCount == 0) paramCount = 1;
        int& p = params[paramCount - 1];
        if (p < 1000) p = p * 10 + (c - '0');
    } else if (c == ';') {
        if (paramCount == 0) paramCount = 1;
        if (paramCount < maxParams) ++paramCount;
    } else if (c == '[' && paramCount == 0) {
        state = State::linuxFn;
    } else if (c >= 0x40 && c <= 0x7E) {
        csiDispatch(c);
        reset();
    } else if (c < 0x20 || c > 0x7E) {
        reset();  // not a sequence after all; drop it
    }
}

void TerminalKeys::ss3Byte(std::uint8_t c) {
    if (c >= '0' && c <= '9') {  // some terminals put the modifier here
        params[1] = c - '0';
        return;
    }
    int key = letterKey(c);
    if (key >= 0) emitKey(key, params[1] > 1 ? params[1] - 1 : (altPrefix ? modAlt : 0));
    reset();
}

void TerminalKeys::csiDispatch(std::uint8_t final) {
    int key = final == '~' ? tildeKey(params[0]) : letterKey(final);
    if (key < 0) return;  // a key with no PC code: dropped
    int modifier = paramCount >= 2 && params[1] > 1 ? params[1] - 1 : 0;
    if (altPrefix) modifier |= modAlt;
    emitKey(key, modifier);
}

void TerminalKeys::emitKey(int base, int modifier) {
    const ScanCodes& s = scanCodes[base];
    std::uint8_t scan = (modifier & modAlt)    ? s.alt
                        : (modifier & modCtrl) ? s.ctrl
                        : (modifier & modShift) ? s.shift
                                                : s.plain;
    keys.push_back({0, static_cast<KeyCode>(scan << 8)});
}

void TerminalKeys::poll(std::int32_t now) {
    if (state == State::ground || now - escTick < waitTicks) return;
    if (state == State::esc) {
        if (altPrefix) emitPlain(0x1B);
        emitPlain(0x1B);
    }
    reset();  // an unfinished sequence is dropped
}

bool TerminalKeys::next(Key& key) {
    if (keys.empty()) return false;
    key = keys.front();
    keys.pop_front();
    return true;
}
