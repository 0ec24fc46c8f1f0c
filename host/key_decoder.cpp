#include "host/key_decoder.h"

#include "host/key_codes.h"

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isParameterByte(int c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediateByte(int c) { return c >= 0x20 && c <= 0x2F; }
bool isFinalByte(int c) { return c >= 0x40 && c <= 0x7E; }

using Row = KeyDecoder::KeyRow;
using Code = KeyDecoder::Code;
using Action = KeyDecoder::Action;
constexpr std::uint8_t none = KeyDecoder::noKey;

// The caller's side. Modifiers change nothing but Ctrl on Left, Right,
// Home and End, the word moves and the start and end of the text.
enum CallerRow : std::uint8_t {
    cUp,
    cDown,
    cRight,
    cLeft,
    cHome,
    cEnd,
    cPageUp,
    cPageDown,
    cInsert,
    cDel,
    cF1,
    cWordLeft,
    cWordRight,
    cF3,  // find
    cF4,  // find and replace
    cF7,  // spell check
    callerRowCount
};

constexpr Row callerRows[callerRowCount] = {
    {Key::up, Key::up, Key::up, Key::up},
    {Key::down, Key::down, Key::down, Key::down},
    {Key::right, Key::right, Key::ctrlRight, Key::right},
    {Key::left, Key::left, Key::ctrlLeft, Key::left},
    {Key::home, Key::home, Key::ctrlHome, Key::home},
    {Key::end, Key::end, Key::ctrlEnd, Key::end},
    {Key::pageUp, Key::pageUp, Key::pageUp, Key::pageUp},
    {Key::pageDown, Key::pageDown, Key::pageDown, Key::pageDown},
    {Key::insert, Key::insert, Key::insert, Key::insert},
    {Key::del, Key::del, Key::del, Key::del},
    {Key::f1, Key::f1, Key::f1, Key::f1},
    {Key::ctrlLeft, Key::ctrlLeft, Key::ctrlLeft, Key::ctrlLeft},
    {Key::ctrlRight, Key::ctrlRight, Key::ctrlRight, Key::ctrlRight},
    {Key::f3, Key::f3, Key::f3, Key::f3},
    {Key::f4, Key::f4, Key::f4, Key::f4},
    {Key::f7, Key::f7, Key::f7, Key::f7},
};

// "ESC [ n ~": 1 and 4 are PuTTY's Home and End, 7 and 8 rxvt's. The keys
// the editor has no use for (F2..F12 and the rest) are not here and are
// dropped.
constexpr Code callerTilde[] = {
    {1, cHome}, {2, cInsert}, {3, cDel}, {4, cEnd}, {5, cPageUp}, {6, cPageDown},
    {7, cHome}, {8, cEnd},    {11, cF1}, {13, cF3}, {14, cF4},    {18, cF7},
};

// "ESC [ ... x". K, V, U and @ are the BBS terminals' End, Page Up, Page
// Down and Insert; F2..F4 (Q, R, S) are dropped. 'c' ends the terminal's
// answer to the start-up query; Shift-Tab stays the three keys the key map
// has always had; ESC [ [ leads the Linux console's function keys.
constexpr Code callerCsi[] = {
    {'A', cUp},
    {'B', cDown},
    {'C', cRight},
    {'D', cLeft},
    {'H', cHome},
    {'F', cEnd},
    {'K', cEnd},
    {'V', cPageUp},
    {'U', cPageDown},
    {'@', cInsert},
    {'P', cF1},
    {'c', none, Action::answer},
    {'Z', none, Action::typed},
    {'[', none, Action::linuxKeys},
};

// "ESC O x". Cursor keys are reset to normal mode at start-up, so ESC O C / D
// are PuTTY's Ctrl-Right/Left; lower-case finals (keypad keys, F5 on BBS
// terminals) are dropped.
constexpr Code callerSs3[] = {
    {'A', cUp},  {'B', cDown}, {'C', cWordRight}, {'D', cWordLeft}, {'H', cHome},
    {'F', cEnd}, {'P', cF1},   {'R', cF3},        {'S', cF4},
};

// The Linux console's F1..F5: only F1 is a key here.
constexpr Code callerLinux[] = {{'A', cF1}, {'B', none}, {'C', none}, {'D', none}, {'E', none}};

// The sysop's side: each key with its PC codes plain, with Shift, with
// Ctrl, with Alt. Shift leaves the cursor and editing keys as they are.
enum ConsoleRow : std::uint8_t {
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
    consoleRowCount
};

constexpr Row consoleRows[consoleRowCount] = {
    {Key::up, Key::up, Key::ctrlUp, Key::altUp},
    {Key::down, Key::down, Key::ctrlDown, Key::altDown},
    {Key::right, Key::right, Key::ctrlRight, Key::altRight},
    {Key::left, Key::left, Key::ctrlLeft, Key::altLeft},
    {Key::home, Key::home, Key::ctrlHome, Key::altHome},
    {Key::end, Key::end, Key::ctrlEnd, Key::altEnd},
    {Key::pageUp, Key::pageUp, Key::ctrlPageUp, Key::altPageUp},
    {Key::pageDown, Key::pageDown, Key::ctrlPageDown, Key::altPageDown},
    {Key::insert, Key::insert, Key::ctrlInsert, Key::altInsert},
    {Key::del, Key::del, Key::ctrlDel, Key::altDel},
    {Key::f1, Key::shiftF1, Key::ctrlF1, Key::altF1},
    {Key::f2, Key::shiftF2, Key::ctrlF2, Key::altF2},
    {Key::f3, Key::shiftF3, Key::ctrlF3, Key::altF3},
    {Key::f4, Key::shiftF4, Key::ctrlF4, Key::altF4},
    {Key::f5, Key::shiftF5, Key::ctrlF5, Key::altF5},
    {Key::f6, Key::shiftF6, Key::ctrlF6, Key::altF6},
    {Key::f7, Key::shiftF7, Key::ctrlF7, Key::altF7},
    {Key::f8, Key::shiftF8, Key::ctrlF8, Key::altF8},
    {Key::f9, Key::shiftF9, Key::ctrlF9, Key::altF9},
    {Key::f10, Key::shiftF10, Key::ctrlF10, Key::altF10},
    {Key::f11, Key::shiftF11, Key::ctrlF11, Key::altF11},
    {Key::f12, Key::shiftF12, Key::ctrlF12, Key::altF12},
};

constexpr Code consoleTilde[] = {
    {1, home}, {2, insert}, {3, del}, {4, end},  {5, pageUp}, {6, pageDown}, {7, home},
    {8, end},  {11, f1},    {12, f2}, {13, f3},  {14, f4},    {15, f5},      {17, f6},
    {18, f7},  {19, f8},    {20, f9}, {21, f10}, {23, f11},   {24, f12},
};

// The final byte of "ESC [ ... x" and "ESC O x" alike; ESC [ [ leads the
// Linux console's function keys.
constexpr Code consoleLetters[] = {
    {'A', up},
    {'B', down},
    {'C', right},
    {'D', left},
    {'H', home},
    {'F', end},
    {'P', f1},
    {'Q', f2},
    {'R', f3},
    {'S', f4},
    {'[', none, Action::linuxKeys},
};

constexpr Code consoleLinux[] = {{'A', f1}, {'B', f2}, {'C', f3}, {'D', f4}, {'E', f5}};

// Alt with a letter, A..Z, then with a digit, 0..9.
constexpr KeyCode consoleAltKeys[36] = {
    Key::altA, Key::altB, Key::altC, Key::altD, Key::altE, Key::altF, Key::altG, Key::altH, Key::altI,
    Key::altJ, Key::altK, Key::altL, Key::altM, Key::altN, Key::altO, Key::altP, Key::altQ, Key::altR,
    Key::altS, Key::altT, Key::altU, Key::altV, Key::altW, Key::altX, Key::altY, Key::altZ, Key::alt0,
    Key::alt1, Key::alt2, Key::alt3, Key::alt4, Key::alt5, Key::alt6, Key::alt7, Key::alt8, Key::alt9,
};

}  // namespace

// A 0x7F is the key map's delete at the cursor until the terminal tells
// otherwise.
const KeyDecoder::Table KeyDecoder::caller = {
    callerWaitTicks,
    true,
    Grammar::full,
    Key::rubout,
    true,
    true,
    nullptr,
    callerRows,
    callerRowCount,
    codes(callerTilde),
    codes(callerCsi),
    codes(callerSs3),
    codes(callerLinux),
};

// The local terminal's Backspace key sends DEL; on the PC it is 8.
const KeyDecoder::Table KeyDecoder::console = {
    consoleWaitTicks,
    false,
    Grammar::narrow,
    Key::backspace,
    false,
    false,
    consoleAltKeys,
    consoleRows,
    consoleRowCount,
    codes(consoleTilde),
    codes(consoleLetters),
    codes(consoleLetters),
    codes(consoleLinux),
};

const KeyDecoder::Code* KeyDecoder::Codes::find(int code) const {
    for (std::size_t i = 0; i < count; ++i)
        if (codes[i].code == code) return &codes[i];
    return nullptr;
}

bool KeyDecoder::Table::sends(KeyCode k) const {
    for (std::size_t i = 0; i < rowCount; ++i) {
        const KeyRow& r = rows[i];
        if (r.plain == k || r.shift == k || r.ctrl == k || r.alt == k) return true;
    }
    for (int i = 0; altLetters != nullptr && i < 36; ++i)
        if (altLetters[i] == k) return true;
    return false;
}

void KeyDecoder::reset() {
    state = State::ground;
    introducer = 0;
    altPrefix = false;
    any = false;
    privateMark = 0;
    intermediate = false;
    paramCount = 0;
    for (int& p : params) p = 0;
}

void KeyDecoder::emit(KeyCode k) {
    if (count == outCapacity) return;  // the reader drains after each byte: never reached
    out[(head + count) % outCapacity] = k;
    ++count;
}

bool KeyDecoder::next(KeyCode& key) {
    if (count == 0) return false;
    key = out[head];
    head = (head + 1) % outCapacity;
    --count;
    return true;
}

bool KeyDecoder::takeAnswer(char& mark) {
    if (!answered) return false;
    answered = false;
    mark = answerMark;
    return true;
}

void KeyDecoder::feed(std::uint8_t c, std::int32_t now) {
    lastTick = now;
    switch (state) {
    case State::ground:
        if (c == Key::escape) escTick = now;
        ground(c);
        break;
    case State::esc: escByte(c); break;
    case State::sequence: sequenceByte(c); break;
    case State::ss3Modifier: ss3ModifierByte(c); break;
    case State::linuxKey: linuxKeyByte(c); break;
    }
}

void KeyDecoder::ground(std::uint8_t c) {
    if (c == Key::escape)
        state = State::esc;
    else
        emit(c == Key::rubout ? table.rubout : c);
}

void KeyDecoder::escByte(std::uint8_t c) {
    if (c == '[' || c == 'O') {
        introducer = static_cast<char>(c);
        bool narrowSs3 = c == 'O' && table.grammar == Grammar::narrow;
        state = narrowSs3 ? State::ss3Modifier : State::sequence;
    } else if (c == Key::escape) {
        // Esc Esc: Alt on the sequence that follows; a third Esc lets the
        // first go as a key of its own.
        if (altPrefix) emit(Key::escape);
        altPrefix = true;
    } else if (table.altLetters != nullptr && (isLetter(c) || isDigit(c))) {
        int at = isDigit(c) ? 26 + (c - '0') : (c & ~0x20) - 'A';
        emit(table.altLetters[at]);
        reset();
    } else {
        // Esc and then a key of no sequence: both as typed.
        if (altPrefix) emit(Key::escape);
        emit(Key::escape);
        reset();
        ground(c);
    }
}

// Reads the rest of the sequence whole, holding only its first numbers, so
// that no part of an unknown or hostile sequence is ever typed.
void KeyDecoder::sequenceByte(std::uint8_t c) {
    bool first = !any;
    any = true;
    if (isFinalByte(c)) {
        dispatch(c);
    } else if (isParameterByte(c)) {
        parameterByte(c, first);
    } else if (isIntermediateByte(c)) {
        if (table.grammar == Grammar::full) intermediate = true;
    } else {
        broken(c);
    }
}

void KeyDecoder::parameterByte(std::uint8_t c, bool first) {
    bool full = table.grammar == Grammar::full;
    if (isDigit(c)) {
        if (paramCount == 0) paramCount = 1;
        if (paramCount > maxParams) return;
        int& p = params[paramCount - 1];
        if (p < longNumber)
            p = p * 10 + (c - '0');
        else if (full)
            p = heldNumber;
    } else if (c == ';' || (c == ':' && full)) {
        if (paramCount == 0) paramCount = 1;
        if (paramCount <= maxParams) ++paramCount;
    } else if (c >= '<' && full && first) {
        privateMark = static_cast<char>(c);
    }
}

// A byte that cannot be in a sequence: the sequence is dropped, and the
// byte with it unless the table keeps it as the next key.
void KeyDecoder::broken(std::uint8_t c) {
    reset();
    if (table.grammar == Grammar::full) ground(c);
}

void KeyDecoder::ss3ModifierByte(std::uint8_t c) {
    if (isDigit(c)) {  // some terminals put the modifier here
        params[1] = c - '0';
        return;
    }
    const Code* code = table.ss3.find(c);
    int m = params[1] > 1 ? params[1] - 1 : (altPrefix ? alt : 0);
    if (code != nullptr && code->action == Action::key) emitRow(code->row, m);
    reset();
}

void KeyDecoder::linuxKeyByte(std::uint8_t c) {
    const Code* code = table.linuxKeys.find(c);
    if (code == nullptr) {
        broken(c);
        return;
    }
    emitRow(code->row, altPrefix ? alt : 0);
    reset();
}

int KeyDecoder::modifier() const {
    int m = paramCount >= 2 && params[1] >= 2 ? params[1] - 1 : 0;
    return altPrefix ? m | alt : m;
}

void KeyDecoder::dispatch(std::uint8_t final) {
    if (introducer == '[') {
        dispatchCsi(final);
        return;
    }
    const Code* code = table.ss3.find(final);
    if (code != nullptr && code->action == Action::key && privateMark == 0 && !intermediate)
        emitRow(code->row, modifier());
    reset();
}

void KeyDecoder::dispatchCsi(std::uint8_t final) {
    bool bare = paramCount == 0 && privateMark == 0 && !intermediate;
    const Code* code = final == '~' ? table.tilde.find(params[0]) : table.csi.find(final);
    Action action = code != nullptr ? code->action : Action::key;
    if (action == Action::answer && !intermediate) {
        answered = true;
        answerMark = privateMark;
    } else if (action == Action::typed && bare) {
        emit(Key::escape);
        emit('[');
        emit(final);
    } else if (action == Action::linuxKeys && bare) {
        bool prefix = altPrefix;
        reset();
        altPrefix = prefix;
        any = true;
        state = State::linuxKey;
        return;
    } else if (action == Action::key && code != nullptr && privateMark == 0 && !intermediate) {
        emitRow(code->row, modifier());
    }
    reset();
}

void KeyDecoder::emitRow(std::uint8_t row, int m) {
    if (row == noKey) return;
    const KeyRow& r = table.rows[row];
    KeyCode k = r.plain;
    if ((m & ctrl) && (table.ctrlFirst || !(m & alt)))
        k = r.ctrl;
    else if (m & alt)
        k = r.alt;
    else if (m & shift)
        k = r.shift;
    emit(k);
}

void KeyDecoder::poll(std::int32_t now) {
    if (state == State::ground || now - waitDeadline() < 0) return;
    if (state == State::esc) {
        if (altPrefix) emit(Key::escape);
        emit(Key::escape);
    } else if (!any && table.typedIntroducer) {
        // Escape and '[' or 'O' typed on their own stay keys.
        emit(Key::escape);
        emit(static_cast<KeyCode>(introducer));
    }
    reset();  // an unfinished sequence is dropped
}
