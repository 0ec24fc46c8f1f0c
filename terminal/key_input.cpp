#include "terminal/key_input.h"

#include <cstddef>

#include "config/settings.h"
#include "host/host.h"
#include "host/host_services.h"
#include "terminal/stopwatch.h"

KeyInput* theKeyInput = nullptr;

namespace {

constexpr int paramLimit = 9999;  // a longer number is held at this

// One entry of a sequence-to-key table: the number or final byte that
// names the key, the key, and what sends it.
struct SequenceKey {
    int code;
    KeyCode key;
    const char* what;
};

template <std::size_t N>
KeyCode lookUp(const SequenceKey (&table)[N], int code) {
    for (const SequenceKey& entry : table)
        if (entry.code == code) return entry.key;
    return 0;
}

// "ESC [ n ~". The keys the editor has no use for (F2..F6, F8..F12 and the
// rest) are not here and are dropped. F7 (the spell check) is ESC [ 18 ~
// on xterm and PuTTY, with no SS3 form; the modified ESC [ 18 ; m ~ is F7.
constexpr SequenceKey tildeKeys[] = {
    {1, Key::home, "Home (PuTTY)"},
    {2, Key::insert, "Insert"},
    {3, Key::del, "Delete"},
    {4, Key::end, "End (PuTTY)"},
    {5, Key::pageUp, "Page Up"},
    {6, Key::pageDown, "Page Down"},
    {7, Key::home, "Home (rxvt)"},
    {8, Key::end, "End (rxvt)"},
    {11, Key::f1, "F1"},
    {18, Key::f7, "F7"},
};

// The final byte of "ESC [ ... x"; F2..F4 (Q, R, S) are dropped.
constexpr SequenceKey csiLetterKeys[] = {
    {'A', Key::up, "Up"},
    {'B', Key::down, "Down"},
    {'C', Key::right, "Right"},
    {'D', Key::left, "Left"},
    {'H', Key::home, "Home"},
    {'F', Key::end, "End"},
    {'K', Key::end, "End (BBS terminals)"},
    {'V', Key::pageUp, "Page Up (BBS terminals)"},
    {'U', Key::pageDown, "Page Down (BBS terminals)"},
    {'@', Key::insert, "Insert (BBS terminals)"},
    {'P', Key::f1, "F1"},
};

// "ESC O x". Cursor keys are reset to normal mode at start-up, so ESC O C / D
// are PuTTY's Ctrl-Right/Left; lower-case finals (keypad keys, F5 on BBS
// terminals) are dropped.
constexpr SequenceKey ss3Keys[] = {
    {'A', Key::up, "Up"},
    {'B', Key::down, "Down"},
    {'C', Key::ctrlRight, "Ctrl-Right (PuTTY)"},
    {'D', Key::ctrlLeft, "Ctrl-Left (PuTTY)"},
    {'H', Key::home, "Home"},
    {'F', Key::end, "End"},
    {'P', Key::f1, "F1"},
};

// A modified key is the plain key, but Ctrl turns Left/Right into word moves
// and Home/End into the start and end of the text.
KeyCode withModifier(KeyCode k, int modifier) {
    if ((modifier & 4) == 0) return k;
    switch (k) {
    case Key::left: return Key::ctrlLeft;
    case Key::right: return Key::ctrlRight;
    case Key::home: return Key::ctrlHome;
    case Key::end: return Key::ctrlEnd;
    default: return k;
    }
}

bool isParameterByte(int c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediateByte(int c) { return c >= 0x20 && c <= 0x2F; }
bool isFinalByte(int c) { return c >= 0x40 && c <= 0x7E; }

// Extended keys the editor takes from the local keyboard.
constexpr KeyCode localKeys[] = {
    Key::altP, Key::altK, Key::altB,     Key::home,   Key::up,  Key::pageUp,   Key::left,      Key::right,
    Key::end,  Key::down, Key::pageDown, Key::insert, Key::del, Key::ctrlLeft, Key::ctrlRight, Key::f7,
};

bool editorTakesLocal(KeyCode k) {
    if (Key::altFunctionIndex(k) >= 0) return true;
    for (KeyCode t : localKeys)
        if (t == k) return true;
    return false;
}

}  // namespace

KeyInput::KeyInput() { HostInstallHandler(Host::localKeyEvent, localKeyHandler); }

KeyInput::~KeyInput() { HostRemoveHandler(Host::localKeyEvent, localKeyHandler); }

int KeyInput::readRaw(std::uint8_t ticks, bool release) {
    int k = HostGetKey();
    if (k != 0 && HostKeyIsRemote() == 0) {
        localQueue.push(static_cast<KeyCode>(k));
        k = 0;
    }
    if (ticks > 0) {
        Stopwatch watch;
        for (;;) {
            std::int32_t e = watch.elapsed();
            if (k != 0 || e < 0 || e >= ticks) break;
            int c = HostGetKey();
            if (c == 0) {
                // Waiting for the rest of a sequence must not hold the processor.
                HostReleaseTimeSlice();
            } else if (HostKeyIsRemote() == 0) {
                localQueue.push(static_cast<KeyCode>(c));
            } else {
                k = c;
            }
        }
    }
    // A timed read has released the slice all along its wait.
    if (k == 0 && ticks == 0 && release) HostReleaseTimeSlice();
    return k;
}

void KeyInput::poll(bool release) {
    int c = readRaw(0, release);
    if (c == 0) return;
    if (c != Key::escape) {
        remoteQueue.push(static_cast<KeyCode>(c));
        return;
    }
    decodeEscape();
}

// ESC ESC before a sequence is Alt with the key, which gives the plain key;
// ESC ESC before anything else is two keys.
void KeyInput::decodeEscape() {
    int c = readRaw(sequenceTicks);
    while (c == Key::escape) {
        int next = readRaw(sequenceTicks);
        if (next == '[' || next == 'O') {
            readSequence(static_cast<char>(next));
            return;
        }
        remoteQueue.push(Key::escape);
        c = next;
    }
    if (c == '[' || c == 'O') {
        readSequence(static_cast<char>(c));
        return;
    }
    // A lone Escape, or Escape and a character: the key map's (the menu bar).
    remoteQueue.push(Key::escape);
    if (c != 0) remoteQueue.push(static_cast<KeyCode>(c));
}

int KeyInput::Sequence::modifier() const { return count >= 2 && params[1] >= 2 ? params[1] - 1 : 0; }

// Reads the rest of the sequence whole, holding only its first numbers, so
// that no part of an unknown or hostile sequence is ever typed.
void KeyInput::readSequence(char introducer) {
    Sequence s;
    s.introducer = introducer;
    bool any = false;
    for (;;) {
        int c = readRaw(sequenceTicks);
        if (c == 0) {
            // Escape and '[' or 'O' typed on their own stay keys; a sequence
            // cut later is dropped.
            if (!any) {
                remoteQueue.push(Key::escape);
                remoteQueue.push(static_cast<KeyCode>(introducer));
            }
            return;
        }
        bool first = !any;
        any = true;
        if (isFinalByte(c)) {
            s.final = static_cast<std::uint8_t>(c);
            dispatch(s);
            return;
        }
        if (isIntermediateByte(c)) {
            s.intermediate = true;
        } else if (isParameterByte(c)) {
            if (c >= '<') {
                if (first) s.privateMark = static_cast<char>(c);
            } else if (c == ';' || c == ':') {
                if (s.count == 0) s.count = 1;
                if (s.count <= maxParams) ++s.count;
            } else {
                if (s.count == 0) s.count = 1;
                if (s.count <= maxParams) {
                    int& p = s.params[s.count - 1];
                    p = p * 10 + (c - '0');
                    if (p > paramLimit) p = paramLimit;
                }
            }
        } else {
            // Not a sequence byte: the sequence is broken off and dropped,
            // the byte is the caller's next key.
            if (c == Key::escape) {
                decodeEscape();
            } else {
                remoteQueue.push(static_cast<KeyCode>(c));
            }
            return;
        }
    }
}

void KeyInput::dispatch(const Sequence& s) {
    bool bare = s.count == 0 && s.privateMark == 0 && !s.intermediate;
    if (s.introducer == '[' && s.final == 'c' && !s.intermediate) {
        takeAnswer(s);
        return;
    }
    if (s.introducer == '[' && s.final == 'Z' && bare) {
        // Shift-Tab: kept as the three keys the key map has always had.
        remoteQueue.push(Key::escape);
        remoteQueue.push('[');
        remoteQueue.push('Z');
        return;
    }
    if (s.introducer == '[' && s.final == '[' && bare) {
        linuxFunctionKey();
        return;
    }
    KeyCode k = keyOf(s);
    if (k != 0) remoteQueue.push(k);
}

KeyCode KeyInput::keyOf(const Sequence& s) const {
    if (s.privateMark != 0 || s.intermediate) return 0;
    KeyCode k = 0;
    if (s.introducer == 'O') {
        k = lookUp(ss3Keys, s.final);
    } else if (s.final == '~') {
        k = lookUp(tildeKeys, s.params[0]);
    } else {
        k = lookUp(csiLetterKeys, s.final);
    }
    return k == 0 ? 0 : withModifier(k, s.modifier());
}

// The Linux console's F1..F5: ESC [ [ A .. E.
void KeyInput::linuxFunctionKey() {
    int c = readRaw(sequenceTicks);
    if (c == 'A') {
        remoteQueue.push(Key::f1);
    } else if (c == Key::escape) {
        decodeEscape();
    } else if (c != 0 && !(c >= 'B' && c <= 'E')) {
        remoteQueue.push(static_cast<KeyCode>(c));
    }
}

// Device Attributes: ESC [ ? ... c from VT-style terminals (Backspace sends
// 0x7F, Delete a sequence); ESC [ = ... c from BBS terminals (Backspace 0x08,
// Delete 0x7F). An answer after a 0x7F was handed out changes nothing.
void KeyInput::takeAnswer(const Sequence& s) {
    if (ruboutFixed) return;
    ruboutMeaning = s.privateMark == '?' ? Rubout::backspace : Rubout::deleteChar;
}

void KeyInput::askTerminal() {
    ruboutMeaning = Rubout::unknown;
    ruboutFixed = false;
    answerWait.start();
    for (const char* p = "\x1b[?1l\x1b[c"; *p != '\0'; ++p) HostSendRawChar(*p);
}

// A meaning set by the sysop stays, whatever a terminal answers.
void KeyInput::setRubout(Rubout meaning) {
    ruboutMeaning = meaning;
    ruboutFixed = true;
}

bool KeyInput::ruboutKnown() {
    if (ruboutMeaning != Rubout::unknown) return true;
    std::int32_t e = answerWait.elapsed();
    if (e >= 0 && e < answerTicks) return false;
    ruboutMeaning = Rubout::deleteChar;  // no answer: the key map's meaning
    return true;
}

KeyCode KeyInput::remoteHead(bool remove) {
    KeyCode k = remoteQueue.peek();
    if (k != Key::rubout) return remove ? remoteQueue.pop() : k;
    if (!ruboutKnown()) return 0;
    if (remove) {
        remoteQueue.pop();
        ruboutFixed = true;
    }
    return ruboutMeaning == Rubout::backspace ? Key::backspace : Key::rubout;
}

KeyCode KeyInput::waitKey() {
    for (;;) {
        KeyCode k = remoteHead(true);
        if (k == 0) k = localQueue.pop();
        HostIdleA();
        HostIdleB();
        // With a key in hand the caller has work to do: the pass that
        // returns it must not sleep, or the key's echo waits for a tick.
        poll(k == 0);
        if (k != 0) return k;
    }
}

KeyCode KeyInput::peekKey() {
    KeyCode k = remoteHead(false);
    if (k == 0) k = localQueue.peek();
    if (k == 0) poll();
    return k;
}

bool KeyInput::fetchKey() {
    if (isEmpty()) poll(false);
    return !isEmpty();
}

bool KeyInput::isEmpty() const { return localQueue.isEmpty() && remoteQueue.isEmpty(); }

bool KeyInput::pushKey(KeyCode k, bool local) { return local ? localQueue.push(k) : remoteQueue.push(k); }

bool localKeyHandler(KeyCode k) {
    bool raw = theSettings != nullptr && theSettings->rawKeys;
    // Alt-K is always taken: it is how the sysop switches raw keys off again.
    bool take = raw ? k == Key::altK : editorTakesLocal(k);
    // Without a key input to hold it the key stays the host's.
    if (!take || theKeyInput == nullptr) return false;
    theKeyInput->pushKey(k, true);
    return true;
}
