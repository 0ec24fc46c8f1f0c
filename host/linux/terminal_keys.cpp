#include "host/linux/terminal_keys.h"

#include <cctype>

#include "host/key_codes.h"

namespace {

// One row per key: its PC codes plain, with Shift, with Ctrl, with Alt.
struct ScanCodes {
    KeyCode plain, shift, ctrl, alt;
    const char* what;
};

enum Base {
    up,
    down,
    right,
    left,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    baseCount
};

// Shift leaves the cursor and editing keys as they are.
constexpr ScanCodes scanCodes[baseCount] = {
    {Key::up, Key::up, Key::ctrlUp, Key::altUp, "Up"},
    {Key::down, Key::down, Key::ctrlDown, Key::altDown, "Down"},
    {Key::right, Key::right, Key::ctrlRight, Key::altRight, "Right"},
    {Key::left, Key::left, Key::ctrlLeft, Key::altLeft, "Left"},
    {Key::home, Key::home, Key::ctrlHome, Key::altHome, "Home"},
    {Key::end, Key::end, Key::ctrlEnd, Key::altEnd, "End"},
    {Key::pageUp, Key::pageUp, Key::ctrlPageUp, Key::altPageUp, "Page Up"},
    {Key::pageDown, Key::pageDown, Key::ctrlPageDown, Key::altPageDown, "Page Down"},
    {Key::insert, Key::insert, Key::ctrlInsert, Key::altInsert, "Insert"},
    {Key::del, Key::del, Key::ctrlDel, Key::altDel, "Delete"},
    {Key::f1, Key::shiftF1, Key::ctrlF1, Key::altF1, "F1"},
    {Key::f2, Key::shiftF2, Key::ctrlF2, Key::altF2, "F2"},
    {Key::f3, Key::shiftF3, Key::ctrlF3, Key::altF3, "F3"},
    {Key::f4, Key::shiftF4, Key::ctrlF4, Key::altF4, "F4"},
    {Key::f5, Key::shiftF5, Key::ctrlF5, Key::altF5, "F5"},
    {Key::f6, Key::shiftF6, Key::ctrlF6, Key::altF6, "F6"},
    {Key::f7, Key::shiftF7, Key::ctrlF7, Key::altF7, "F7"},
    {Key::f8, Key::shiftF8, Key::ctrlF8, Key::altF8, "F8"},
    {Key::f9, Key::shiftF9, Key::ctrlF9, Key::altF9, "F9"},
    {Key::f10, Key::shiftF10, Key::ctrlF10, Key::altF10, "F10"},
    {Key::f11, Key::shiftF11, Key::ctrlF11, Key::altF11, "F11"},
    {Key::f12, Key::shiftF12, Key::ctrlF12, Key::altF12, "F12"},
};

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl.
constexpr int modShift = 1, modAlt = 2, modCtrl = 4;

// Alt with a letter, A..Z, and with a digit, 0..9.
constexpr KeyCode altLetter[26] = {
    Key::altA, Key::altB, Key::altC, Key::altD, Key::altE, Key::altF, Key::altG, Key::altH, Key::altI,
    Key::altJ, Key::altK, Key::altL, Key::altM, Key::altN, Key::altO, Key::altP, Key::altQ, Key::altR,
    Key::altS, Key::altT, Key::altU, Key::altV, Key::altW, Key::altX, Key::altY, Key::altZ,
};
constexpr KeyCode altDigit[10] = {
    Key::alt0, Key::alt1, Key::alt2, Key::alt3, Key::alt4,
    Key::alt5, Key::alt6, Key::alt7, Key::alt8, Key::alt9,
};

// The VT number of "ESC [ n ~" to the key it names; -1 for none.
int tildeKey(int n) {
    switch (n) {
    case 1:
    case 7: return home;
    case 2: return insert;
    case 3: return del;
    case 4:
    case 8: return end;
    case 5: return pageUp;
    case 6: return pageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return f1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return f6 + (n - 17);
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
        if (c == Key::escape) {
            state = State::esc;
            escTick = now;
        } else {
            // The terminal's Backspace key sends DEL; on the PC it is 8.
            emitPlain(c == Key::rubout ? Key::backspace : c);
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
    } else if (c == Key::escape) {
        // Esc Esc: Alt on the sequence that follows; a third Esc lets the
        // first go as a key of its own.
        if (altPrefix) emitPlain(Key::escape);
        altPrefix = true;
    } else if (std::isalpha(c)) {
        keys.push_back({0, altLetter[std::toupper(c) - 'A']});
        reset();
    } else if (c >= '0' && c <= '9') {
        keys.push_back({0, altDigit[c - '0']});
        reset();
    } else {
        // Esc and then a key with no Alt code: both as typed.
        if (altPrefix) emitPlain(Key::escape);
        emitPlain(Key::escape);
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
    KeyCode key = (modifier & modAlt)     ? s.alt
                  : (modifier & modCtrl)  ? s.ctrl
                  : (modifier & modShift) ? s.shift
                                          : s.plain;
    keys.push_back({0, key});
}

void TerminalKeys::poll(std::int32_t now) {
    if (state == State::ground || now - escTick < waitTicks) return;
    if (state == State::esc) {
        if (altPrefix) emitPlain(Key::escape);
        emitPlain(Key::escape);
    }
    reset();  // an unfinished sequence is dropped
}

bool TerminalKeys::next(KeyPress& key) {
    if (keys.empty()) return false;
    key = keys.front();
    keys.pop_front();
    return true;
}
