#pragma once
#include <cstdint>

#include "host/types.h"
#include "terminal/key_queue.h"

// Extended keys by their PC scan codes.
namespace Key {
constexpr KeyCode altP = 0x1900;
constexpr KeyCode altK = 0x2500;
constexpr KeyCode altB = 0x3000;
constexpr KeyCode home = 0x4700;
constexpr KeyCode up = 0x4800;
constexpr KeyCode pageUp = 0x4900;
constexpr KeyCode left = 0x4B00;
constexpr KeyCode right = 0x4D00;
constexpr KeyCode end = 0x4F00;
constexpr KeyCode down = 0x5000;
constexpr KeyCode pageDown = 0x5100;
constexpr KeyCode insert = 0x5200;
constexpr KeyCode del = 0x5300;
constexpr KeyCode altF1 = 0x6800;
constexpr KeyCode altF10 = 0x7100;
constexpr KeyCode ctrlLeft = 0x7300;
constexpr KeyCode ctrlRight = 0x7400;
constexpr KeyCode ctrlK = 0x0B;
constexpr KeyCode ctrlL = 0x0C;
constexpr KeyCode enter = 0x0D;
constexpr KeyCode ctrlN = 0x0E;
constexpr KeyCode ctrlO = 0x0F;
constexpr KeyCode ctrlQ = 0x11;
constexpr KeyCode ctrlU = 0x15;
constexpr KeyCode ctrlY = 0x19;
constexpr KeyCode ctrlZ = 0x1A;
constexpr KeyCode escape = 0x1B;
}  // namespace Key

// Merges the caller's keys (with their cursor sequences decoded) and the
// local keyboard's keys into one queued stream, the caller's first.
class KeyInput {
public:
    static constexpr std::uint8_t queueCapacity = 8;
    // How long the decoder waits for each further byte of a sequence.
    static constexpr std::uint8_t sequenceTicks = 9;

    KeyInput();
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    // Waits for the next key and removes it; the host gets its housekeeping
    // calls and the time slice on every pass.
    KeyCode waitKey();
    // The next key without removing it, or 0 (then polls the host once).
    KeyCode peekKey();
    bool isEmpty() const;
    // False when the chosen queue is full and k was lost.
    bool pushKey(KeyCode k, bool local);

private:
    // A byte from the caller, or 0; local bytes go to the local queue.
    int readRaw(std::uint8_t ticks);
    // Reads at most one key from the host into the queues.
    void poll();
    void decodeEscape();

    KeyQueue localQueue{queueCapacity};
    KeyQueue remoteQueue{queueCapacity};
};

// The host's handler of local extended keys: true when the editor took k.
bool localKeyHandler(KeyCode k);

// The one KeyInput, null until start-up creates it.
extern KeyInput* theKeyInput;
