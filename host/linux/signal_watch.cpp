#include "host/linux/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

// Every signal whose default action ends the process, as another program
// may send it, and the resize. The ones a fault raises (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT) stay as they are: a crash
// cannot be taken in turn, and a blocked one would bypass a debugger's or
// sanitizer's report. SIGPIPE and SIGXFSZ are ignored instead.
sigset_t watched() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGWINCH, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                  SIGIO, SIGXCPU, SIGSTKFLT, SIGPWR})
        sigaddset(&set, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
    return set;
}

}  // namespace

SignalWatch::~SignalWatch() { stop(); }

bool SignalWatch::start() {
    if (started) return true;
    sigset_t set = watched();
    if (sigprocmask(SIG_BLOCK, &set, &previousMask) != 0) return false;
    descriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (descriptor < 0) {
        sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        return false;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe);
    sigaction(SIGXFSZ, &ignore, &previousFileSize);
    started = true;
    return true;
}

void SignalWatch::stop() {
    if (!started) return;
    ::close(descriptor);
    descriptor = -1;
    sigaction(SIGPIPE, &previousPipe, nullptr);
    sigaction(SIGXFSZ, &previousFileSize, nullptr);
    // Signals that came meanwhile stay pending and take effect here, after
    // the terminal has been restored: that is why stop comes last.
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    started = false;
}

int SignalWatch::take() {
    if (descriptor < 0) return 0;
    signalfd_siginfo info;
    for (;;) {
        ssize_t n = ::read(descriptor, &info, sizeof info);
        if (n == static_cast<ssize_t>(sizeof info)) return static_cast<int>(info.ssi_signo);
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

void SignalWatch::restoreInChild() const {
    if (!started) return;
    sigaction(SIGPIPE, &previousPipe, nullptr);
    sigaction(SIGXFSZ, &previousFileSize, nullptr);
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}
