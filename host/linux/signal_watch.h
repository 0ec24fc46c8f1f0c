#pragma once
#include <signal.h>

// The signals that end a session (SIGTERM, SIGINT, SIGQUIT, SIGHUP, and
// every other one sent that would end the process: SIGUSR1, SIGALRM, the
// real-time ones, ...) and the terminal's resize, taken as readable events
// on a descriptor instead of handlers, so the host ends the editor from its
// own loop and restores the terminal on the way out. SIGPIPE is ignored: a
// vanished caller shows as EPIPE. So is SIGXFSZ: a write past the file-size
// limit fails (EFBIG) and the save says so, instead of the process dying
// with the terminal raw.
class SignalWatch {
public:
    SignalWatch() = default;
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    bool start();
    void stop();
    int fd() const { return descriptor; }
    // The next signal that has arrived, 0 when none; never waits.
    int take();
    // For a child process: the signal mask, SIGPIPE and SIGXFSZ as they were.
    void restoreInChild() const;

private:
    int descriptor = -1;
    bool started = false;
    sigset_t previousMask{};
    struct sigaction previousPipe {};
    struct sigaction previousFileSize {};
};
