#include "terminal/key_input.h"

#include <cstddef>

#include "config/settings.h"
#include "host/host.h"
#include "host/host_services.h"
#include "terminal/stopwatch.h"

KeyInput* theKeyInput = nullptr;

namespace {

// Extended keys the editor takes from the local keyboard.
// The sysop has every key a caller has.
constexpr KeyCode localKeys[] = {
    Key::altP,      Key::altK,     Key::altB,    Key::home,     Key::up,     Key::pageUp, Key::left,
    Key::right,     Key::end,      Key::down,    Key::pageDown, Key::insert, Key::del,    Key::ctrlLeft,
    Key::ctrlRight, Key::ctrlHome, Key::ctrlEnd, Key::f1,       Key::f3,     Key::f4,  // find, replace
    Key::f7,                                                                           // spell check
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
    decoder.feed(static_cast<std::uint8_t>(c), HostTickCount());
    while (decoder.waiting()) {
        takeDecoded();
        c = readRaw(sequenceTicks);
        // readRaw has waited the decoder's ticks: its time is up.
        if (c == 0)
            decoder.poll(decoder.waitDeadline());
        else
            decoder.feed(static_cast<std::uint8_t>(c), HostTickCount());
    }
    takeDecoded();
}

void KeyInput::takeDecoded() {
    for (KeyCode k; decoder.next(k);) remoteQueue.push(k);
    char mark = 0;
    if (decoder.takeAnswer(mark)) takeAnswer(mark);
}

// Device Attributes: ESC [ ? ... c from VT-style terminals (Backspace sends
// 0x7F, Delete a sequence); ESC [ = ... c from BBS terminals (Backspace 0x08,
// Delete 0x7F). An answer after a 0x7F was handed out changes nothing.
void KeyInput::takeAnswer(char mark) {
    if (ruboutFixed) return;
    ruboutMeaning = mark == '?' ? Rubout::backspace : Rubout::deleteChar;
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
