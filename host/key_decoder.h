#pragma once
#include <cstddef>
#include <cstdint>

#include "host/types.h"

// Turns the bytes a terminal's keyboard sends into keys: plain bytes, and
// one key for each escape sequence its table names. It does no input and
// reads no clock: each byte comes with its tick, and a poll with the
// current tick ends a sequence that has waited too long. One table says
// what the caller's terminals send and what the editor makes of it, the
// other what the sysop's terminal sends and the PC scan codes it gives.
class KeyDecoder {
public:
    // The modifier bits of a sequence: its modifier parameter less one.
    static constexpr std::uint8_t shift = 1;
    static constexpr std::uint8_t alt = 2;
    static constexpr std::uint8_t ctrl = 4;
    static constexpr int maxParams = 4;
    static constexpr std::uint8_t noKey = 0xFF;  // a row that swallows its code
    // How long a sequence waits: a further byte from the caller's line, slow
    // lines included (about half a second); the whole sequence from the
    // sysop's terminal, which sends it at once (about 165 ms).
    static constexpr std::int32_t callerWaitTicks = 9;
    static constexpr std::int32_t consoleWaitTicks = 3;

    // A key as sequences name it, and what Shift, Ctrl and Alt make of it.
    struct KeyRow {
        KeyCode plain, shift, ctrl, alt;
    };
    // A sequence's number or final byte, what it does and, for a key, its row.
    enum class Action : std::uint8_t { key, answer, typed, linuxKeys };
    struct Code {
        std::uint8_t code;
        std::uint8_t row;
        Action action = Action::key;
    };
    struct Codes {
        const Code* codes;
        std::size_t count;
        const Code* find(int code) const;
    };
    template <std::size_t N>
    static constexpr Codes codes(const Code (&c)[N]) {
        return {c, N};
    }

    // How a side's sequences read. The caller's line is read by the full
    // rules of ECMA-48 parameter bytes: a private mark or an intermediate
    // byte makes a sequence no key, ':' parts parameters, a long number is
    // held at 9999, and a byte that cannot be in a sequence breaks it off
    // and is the next key. The sysop's terminal sends only digits and ';':
    // any other parameter byte is passed over, a byte that cannot be in a
    // sequence is dropped with it, a number stops growing past four digits,
    // and SS3 takes one digit, the modifier, before its final byte.
    enum class Grammar : std::uint8_t { full, narrow };

    struct Table {
        std::int32_t waitTicks;
        bool waitFromEachByte;  // else the whole sequence within waitTicks of its Esc
        Grammar grammar;
        KeyCode rubout;             // what a 0x7F outside a sequence is
        bool typedIntroducer;       // Esc '[' or Esc 'O' cut off alone: both typed
        bool ctrlFirst;             // Ctrl wins over Alt when a key has both
        const KeyCode* altLetters;  // Esc and A..Z, then 0..9: Alt keys; null for none
        const KeyRow* rows;
        std::size_t rowCount;
        Codes tilde;      // ESC [ n ~, by n
        Codes csi;        // ESC [ ... x, by x
        Codes ss3;        // ESC O x, by x
        Codes linuxKeys;  // ESC [ [ x (the Linux console's F1..F5), by x
        // True when some sequence of this table gives k.
        bool sends(KeyCode k) const;
    };

    // What the caller's terminals send (xterm, PuTTY, SyncTERM, web
    // terminals) and the keys the editor takes from them.
    static const Table caller;
    // What the sysop's terminal sends, as PC scan codes.
    static const Table console;

    explicit KeyDecoder(const Table& keys) : table(keys) {}

    void feed(std::uint8_t c, std::int32_t now);
    // Ends a sequence that has waited long enough (a lone Esc, Esc Esc).
    void poll(std::int32_t now);
    bool next(KeyCode& key);
    bool ready() const { return count > 0; }
    // True while a sequence is incomplete.
    bool waiting() const { return state != State::ground; }
    std::int32_t waitDeadline() const {
        return (table.waitFromEachByte ? lastTick : escTick) + table.waitTicks;
    }
    // A terminal's answer to Device Attributes (ESC [ ... c) came since the
    // last look: true, with mark its private mark ('?' from VT-style
    // terminals, '=' from BBS terminals) or 0.
    bool takeAnswer(char& mark);

private:
    enum class State : std::uint8_t { ground, esc, sequence, ss3Modifier, linuxKey };
    static constexpr int outCapacity = 8;
    static constexpr int longNumber = 1000;  // a number this large stops growing
    static constexpr int heldNumber = 9999;

    void ground(std::uint8_t c);
    void escByte(std::uint8_t c);
    void sequenceByte(std::uint8_t c);
    void parameterByte(std::uint8_t c, bool first);
    void ss3ModifierByte(std::uint8_t c);
    void linuxKeyByte(std::uint8_t c);
    void broken(std::uint8_t c);
    void dispatch(std::uint8_t final);
    void dispatchCsi(std::uint8_t final);
    void emitRow(std::uint8_t row, int modifier);
    void emit(KeyCode k);
    int modifier() const;
    void reset();

    const Table& table;
    State state = State::ground;
    char introducer = 0;
    bool altPrefix = false;  // Esc Esc: Alt on the sequence that follows
    bool any = false;        // a byte after the introducer came
    char privateMark = 0;
    bool intermediate = false;
    int params[maxParams] = {};
    int paramCount = 0;
    std::int32_t escTick = 0;
    std::int32_t lastTick = 0;
    bool answered = false;
    char answerMark = 0;
    KeyCode out[outCapacity] = {};
    int head = 0;
    int count = 0;
};
