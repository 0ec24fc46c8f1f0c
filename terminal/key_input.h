#pragma once
#include <cstdint>

#include "host/key_codes.h"
#include "host/key_decoder.h"
#include "host/types.h"
#include "terminal/key_queue.h"
#include "terminal/stopwatch.h"

// Merges the caller's keys (with their cursor sequences decoded) and the
// local keyboard's keys into one queued stream, the caller's first.
class KeyInput {
public:
    static constexpr std::uint8_t queueCapacity = 8;
    // How long the decoder waits for each further byte of a sequence.
    static constexpr std::uint8_t sequenceTicks = KeyDecoder::callerWaitTicks;
    // How long a caller's 0x7F waits for the terminal to say what it is.
    static constexpr std::uint8_t answerTicks = 18;

    // What the caller's 0x7F means: Backspace (VT-style terminals) or delete
    // at the cursor (BBS terminals, and the key map's own meaning).
    enum class Rubout : std::uint8_t { unknown, backspace, deleteChar };

    KeyInput();
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    // Waits for the next key and removes it; the host gets its housekeeping
    // calls and the time slice on every pass.
    KeyCode waitKey();
    // The next key without removing it, or 0 (then polls the host once).
    KeyCode peekKey();
    // Reads at most one key from the host without giving the time slice
    // away; true when a key is waiting. The main loop's idle pass uses it,
    // and sleeps through the host only when it finds nothing.
    bool fetchKey();
    bool isEmpty() const;
    // False when the chosen queue is full and k was lost.
    bool pushKey(KeyCode k, bool local);

    // Asks the caller's terminal who it is (Device Attributes) and resets its
    // cursor keys to normal mode; until the answer or answerTicks, a caller's
    // 0x7F waits in the queue. The answer is taken from the input, never typed.
    void askTerminal();
    // Fixes the meaning of the caller's 0x7F without asking.
    void setRubout(Rubout meaning);

private:
    // A byte from the caller, or 0; local bytes go to the local queue. An
    // empty read releases the time slice when release is set.
    int readRaw(std::uint8_t ticks, bool release = true);
    // Reads at most one key from the host into the queues: a byte, and the
    // rest of a sequence it begins, each further byte within sequenceTicks.
    void poll(bool release = true);
    // Queues what the decoder made of the bytes so far.
    void takeDecoded();
    void takeAnswer(char mark);
    // The head of the caller's queue, with 0x7F resolved; 0 while a 0x7F
    // waits for the terminal's answer.
    KeyCode remoteHead(bool remove);
    bool ruboutKnown();

    KeyDecoder decoder{KeyDecoder::caller};
    KeyQueue localQueue{queueCapacity};
    KeyQueue remoteQueue{queueCapacity};
    Rubout ruboutMeaning = Rubout::deleteChar;
    bool ruboutFixed = false;  // set, or a 0x7F handed out: answers change nothing
    Stopwatch answerWait;
};

// The host's handler of local extended keys: true when the editor took k.
bool localKeyHandler(KeyCode k);

// The one KeyInput, null until start-up creates it.
extern KeyInput* theKeyInput;
