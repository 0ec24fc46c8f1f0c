/*
 * Keeps keys in arrival order by shifting the array down on each pop.
 */
#include "terminal/key_queue.h"

KeyQueue::KeyQueue(std::uint8_t room) : buffer(new KeyCode[room + 1]()), capacity(room) {}

bool KeyQueue::push(KeyCode k) {
    if (k == 0) return true;
    if (count >= capacity) return false;
    buffer[count++] = k;
    buffer[count] = 0;
    return true;
}

KeyCode KeyQueue::pop() {
    KeyCode k = buffer[0];
    if (count == 0) return 0;
    // i runs up to count, so the closing 0 moves down as well.
    for (std::size_t i = 1; i <= count; ++i) buffer[i - 1] = buffer[i];
    --count;
    return k;
}

KeyCode KeyQueue::peek() const { return buffer[0]; }
