#pragma once

// Where the text reports to the bottom row: a short message (a refused
// file or key) and the lock changing; the status line implements it.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void showMessage(const char* text) = 0;
    // The text was just locked because it is full, or unlocked again.
    virtual void fullnessChanged() {}
};
