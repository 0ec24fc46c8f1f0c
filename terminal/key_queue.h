#pragma once
#include <cstdint>
#include <memory>

#include "host/types.h"

// A first-in first-out queue of keys with a fixed capacity; the oldest key
// is always at index 0.
class KeyQueue {
public:
    explicit KeyQueue(std::uint8_t capacity);
    KeyQueue(const KeyQueue&) = delete;
    KeyQueue& operator=(const KeyQueue&) = delete;

    // k = 0 stores nothing and succeeds; false when the queue is full.
    bool push(KeyCode k);
    KeyCode pop();         // 0 when empty
    KeyCode peek() const;  // 0 when empty
    bool isEmpty() const { return count == 0; }

private:
    // One slot more than the capacity, so that the slot behind the last
    // key always holds 0 and an empty queue's head reads 0.
    std::unique_ptr<KeyCode[]> buffer;
    std::uint8_t capacity;
    std::uint8_t count = 0;
};
