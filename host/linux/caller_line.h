#pragma once
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The caller's connection: a terminal, pipe or socket for input and output.
// A terminal is put in raw mode (no echo, no line editing, no signals from
// Ctrl-C or Ctrl-Z, no Ctrl-S/Ctrl-Q flow control); reads never wait; output
// is buffered until flush. A vanished caller (end of file, EPIPE, a broken
// line, output that does not drain) makes the line gone for good; what the
// caller sent before the end can still be read.
class CallerLine {
public:
    static constexpr std::size_t flushThreshold = 16384;
    static constexpr int stallMilliseconds = 60000;

    CallerLine(int inFd, int outFd) : in(inFd), out(outFd) {}
    ~CallerLine() { restore(); }
    CallerLine(const CallerLine&) = delete;
    CallerLine& operator=(const CallerLine&) = delete;

    // Raw mode and non-blocking descriptors; false with error for a
    // descriptor that is not open.
    bool open(std::string& error);
    // The descriptors as they were before open (idempotent).
    void restore();
    // Raw and non-blocking again after restore.
    void reopen();

    int inFd() const { return in; }
    int outFd() const { return out; }
    bool gone() const { return lost; }

    // Reads what has arrived, without waiting, up to the end of the input.
    void readAvailable();
    bool hasInput() const { return head < input.size(); }
    int takeByte();  // -1 when none

    // Waits at most timeoutMs for input or for watchFd to become readable;
    // true when watchFd became readable.
    bool wait(int timeoutMs, int watchFd);

    void write(const char* bytes, std::size_t n);
    // Sends the buffered output, waiting for a slow caller; stops early
    // (output kept) when watchFd becomes readable. False once gone.
    bool flush(int watchFd);
    void discardOutput() { pending.clear(); }

private:
    void makeRaw(int fd, termios& saved, bool& savedOk);
    bool sameTerminal() const;

    int in, out;
    bool lost = false;
    bool inputEnded = false;
    bool opened = false;
    bool raw = false;
    termios savedIn{}, savedOut{};
    bool inIsTty = false, outIsTty = false;
    int savedInFlags = -1, savedOutFlags = -1;
    std::string input;
    std::size_t head = 0;
    std::string pending;
};
