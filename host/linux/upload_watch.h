#pragma once
#include <cstdint>

// Watches what the caller sends while the receive program waits for an
// upload: the first byte of a protocol frame (a ZMODEM pad, an XMODEM or
// YMODEM block start) means the upload has begun; Ctrl-X five times or Esc
// twice in a row before that means the caller wants out. Other keys are
// ignored. Once begun, bytes are the protocol's and never cancel here.
class UploadWatch {
public:
    enum class State : std::uint8_t { waiting, begun, cancelled };
    static constexpr int cancelsToLeave = 5;
    static constexpr int escapesToLeave = 2;

    State feed(std::uint8_t byte);
    State state() const { return now; }

private:
    State now = State::waiting;
    int cancels = 0;
    int escapes = 0;
};
