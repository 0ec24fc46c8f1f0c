#include "terminal/key_input.h"

#include <cstring>

#include "config/settings.h"
#include "host/host.h"
#include "host/host_services.h"
#include "terminal/stopwatch.h"

KeyInput* theKeyInput = nullptr;

namespace {

// The bytes that follow the escape of a caller's cursor key.
struct EscapeSequence {
    const char* tail;
    KeyCode key;
};

// ESC [ A..K are the common ANSI cursor keys; the rest come from today's
// terminals: ESC [ F (End), ESC [ V / U / @ (PgUp, PgDn, Ins from one BBS
// client), ESC [ n ~ (VT editing keys) and ESC O x (application mode).
constexpr EscapeSequence escapeSequences[] = {
    {"[A", Key::up},      {"[B", Key::down},      {"[C", Key::right},
    {"[D", Key::left},    {"[H", Key::home},      {"[K", Key::end},
    {"[F", Key::end},     {"[V", Key::pageUp},    {"[U", Key::pageDown},
    {"[@", Key::insert},  {"[1~", Key::home},     {"[2~", Key::insert},
    {"[3~", Key::del},    {"[4~", Key::end},      {"[5~", Key::pageUp},
    {"[6~", Key::pageDown}, {"OA", Key::up},      {"OB", Key::down},
    {"OC", Key::right},   {"OD", Key::left},      {"OH", Key::home},
    {"OF", Key::end},
};

constexpr std::size_t longestTail = 3;

// The key of a complete sequence, or 0; partial tells whether tail can
// still grow into one.
KeyCode matchEscape(const char* tail, bool& partial) {
    std::size_t n = std::strlen(tail);
    partial = false;
    for (const EscapeSequence& s : escapeSequences) {
        if (std::strncmp(s.tail, tail, n) != 0) continue;
        if (s.tail[n] == '\0') return s.key;
        partial = true;
    }
    return 0;
}

// Extended keys the editor takes from the local keyboard.
constexpr KeyCode localKeys[] = {
    Key::altP, Key::altK, Key::altB, Key::home, Key::up, Key::pageUp,
    Key::left, Key::right, Key::end, Key::down, Key::pageDown, Key::insert,
    Key::del, Key::ctrlLeft, Key::ctrlRight,
};

bool editorTakesLocal(KeyCode k) {
    if (k >= Key::altF1 && k <= Key::altF10 && (k & 0xFF) == 0) return true;
    for (KeyCode t : localKeys)
        if (t == k) return true;
    return false;
}

}  // namespace

KeyInput::KeyInput() { HostInstallHandler(Host::localKeyEvent, localKeyHandler); }

KeyInput::~KeyInput() { HostRemoveHandler(Host::localKeyEvent, localKeyHandler); }

int KeyInput::readRaw(std::uint8_t ticks) {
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
    if (k == 0) HostReleaseTimeSlice();
    return k;
}

void KeyInput::poll() {
    int c = readRaw(0);
    if (c == 0) return;
    if (c != Key::escape) {
        remoteQueue.push(static_cast<KeyCode>(c));
        return;
    }
    decodeEscape();
}

void KeyInput::decodeEscape() {
    char tail[longestTail + 1] = {};
    std::size_t n = 0;
    for (;;) {
        int c = readRaw(sequenceTicks);
        if (c != 0) tail[n++] = static_cast<char>(c);
        bool partial = false;
        KeyCode key = c != 0 ? matchEscape(tail, partial) : 0;
        if (key != 0) {
            remoteQueue.push(key);
            return;
        }
        if (!partial || n == longestTail) break;
    }
    // Not a key we know: the caller gets the bytes as typed.
    remoteQueue.push(Key::escape);
    for (std::size_t i = 0; i < n; ++i) remoteQueue.push(static_cast<std::uint8_t>(tail[i]));
}

KeyCode KeyInput::waitKey() {
    for (;;) {
        KeyCode k = remoteQueue.pop();
        if (k == 0) k = localQueue.pop();
        HostIdleA();
        HostIdleB();
        poll();
        if (k != 0) return k;
    }
}

KeyCode KeyInput::peekKey() {
    KeyCode k = remoteQueue.peek();
    if (k == 0) k = localQueue.peek();
    if (k == 0) poll();
    return k;
}

bool KeyInput::isEmpty() const { return localQueue.isEmpty() && remoteQueue.isEmpty(); }

bool KeyInput::pushKey(KeyCode k, bool local) {
    return local ? localQueue.push(k) : remoteQueue.push(k);
}

bool localKeyHandler(KeyCode k) {
    bool raw = theSettings != nullptr && theSettings->rawKeys;
    // Alt-K is always taken: it is how the sysop switches raw keys off again.
    bool take = raw ? k == Key::altK : editorTakesLocal(k);
    // Without a key input to hold it the key stays the host's.
    if (!take || theKeyInput == nullptr) return false;
    theKeyInput->pushKey(k, true);
    return true;
}
