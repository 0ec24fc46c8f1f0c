#pragma once

// Where the text reports a short message for the bottom row (a refused
// file); the status line implements it.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void showMessage(const char* text) = 0;
};
