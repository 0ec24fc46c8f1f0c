/*
 * Runs a child program on a pseudo-terminal or a socket pair and collects what it writes. The
 * waiting methods all read through readSome, which fills output, calls onBytes and marks the line
 * gone; reap separately records that the process has ended, since either can happen before the
 * other. A program has to be started before there is anything to read or signal, and stopping,
 * also done by the destructor, collects the process and closes the descriptors. A relay is a
 * second, temporary session whose bytes are passed to and from the first one's line.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative time-out as "wait for ever". Less than a whole
// millisecond also gives 0, which callers treat as time up.
int msLeft(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The same on a non-blocking descriptor, giving up at end: a program that
// has stopped reading must not hold the caller's side for ever.
bool writeAllUntil(int fd, const char* p, std::size_t n, Clock::time_point end) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        // The line is full: wait for room, but no longer than the time left, then try the same
        // bytes again.
        if (w < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            if (msLeft(end) == 0 || ::poll(&out, 1, msLeft(end)) <= 0) return false;
            continue;
        }
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// A later child must not hold the near end open: the line would not drop
// when this side closes it. And a write to a line the program has closed
// must fail, not kill the caller.
void keepFromChildren(int fd) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

// Failures leave by _exit, so the forked copy does not run the parent's exit handlers or flush its
// buffered output a second time.
void execSpawn(const Spawn& spawn) {
    if (!spawn.dir.empty() && ::chdir(spawn.dir.c_str()) != 0) ::_exit(126);
    for (const std::string& e : spawn.env) {
        // Split at the first equals sign, so "A=b=c" sets A to "b=c"; an entry without one is
        // skipped.
        std::size_t equals = e.find('=');
        if (equals != std::string::npos) ::setenv(e.substr(0, equals).c_str(), e.c_str() + equals + 1, 1);
    }
    if (spawn.inChild) spawn.inChild();
    // The pointers refer to the strings in spawn.argv, which must stay unchanged until execvp; the
    // null ends the list. An empty argv falls through to exit code 127.
    std::vector<char*> args;
    for (const std::string& a : spawn.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (args[0] != nullptr) ::execvp(args[0], args.data());
    ::_exit(127);
}

PtySession::~PtySession() { stop(); }

bool PtySession::start(const Spawn& spawn, int rows, int cols, const termios* mode) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    pid = ::forkpty(&nearEnd, nullptr, mode, &size);
    if (pid < 0) return false;
    // execSpawn does not return, so the lines below run in the parent only.
    if (pid == 0) execSpawn(spawn);
    keepFromChildren(nearEnd);
    startedAt = Clock::now();
    return true;
}

int PtySession::openSocket() {
    if (farEnd >= 0) return farEnd;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
    nearEnd = pair[0];
    farEnd = pair[1];
    // Only the near end is closed on exec; the far end must survive it, as the program inherits
    // that descriptor.
    keepFromChildren(nearEnd);
    return farEnd;
}

bool PtySession::startOnSocket(const Spawn& spawn, const std::vector<int>& at, bool quietErrors) {
    if (farEnd < 0 && openSocket() < 0) return false;
    pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int none = ::open("/dev/null", O_RDWR);
        if (none < 0) ::_exit(126);
        // Input and output that the line does not take are put on /dev/null, so the program cannot
        // read or write the caller's own. With at = {0, 1} neither is touched here, and both get
        // the socket below.
        for (int standard : {0, 1})
            if (std::find(at.begin(), at.end(), standard) == at.end() && ::dup2(none, standard) < 0)
                ::_exit(126);
        if (quietErrors && ::dup2(none, 2) < 0) ::_exit(126);
        for (int target : at)
            if (target != farEnd && ::dup2(farEnd, target) < 0) ::_exit(126);
        execSpawn(spawn);
    }
    ::close(farEnd);
    // The parent keeps no copy of the far end, which would hold back the end of file when the
    // program closes its own. Being -1, it also makes a later start open a new pair.
    farEnd = -1;
    startedAt = Clock::now();
    return true;
}

bool PtySession::resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    // The ioctl fails on a socket, which is how a line that is no pty gives false.
    if (nearEnd < 0 || gone || !running() || ::ioctl(nearEnd, TIOCSWINSZ, &size) != 0) return false;
    return ::kill(pid, SIGWINCH) == 0;
}

bool PtySession::send(const std::string& bytes) {
    return nearEnd >= 0 && !gone && writeAll(nearEnd, bytes.data(), bytes.size());
}

bool PtySession::readSome(int ms) {
    if (nearEnd < 0 || gone) {
        reap(false);
        // A poll without descriptors is a plain sleep: it eases loops that wait for the program's
        // end, and the cap keeps them quick to notice it.
        if (!ended && ms > 0) ::poll(nullptr, 0, std::min(ms, 20));
        return false;
    }
    // A hang-up makes poll return as well, so the read below is what discovers that the line has
    // closed.
    pollfd p{nearEnd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) {
        reap(false);
        return false;
    }
    char buffer[4096];
    ssize_t n = ::read(nearEnd, buffer, sizeof buffer);
    if (n <= 0) {
        if (n < 0 && errno == EINTR) return false;
        gone = true;  // EIO on a pty, end of file on a socket: the program closed its side
        reap(false);
        return false;
    }
    output.append(buffer, static_cast<std::size_t>(n));
    if (onBytes) onBytes(buffer, static_cast<std::size_t>(n));
    return true;
}

bool PtySession::pumpUntil(const std::function<bool()>& done, int timeoutMs, bool stopAtExit) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // The program has ended, so take what is left without waiting and ask done() a last time,
        // as those bytes may satisfy it.
        if (stopAtExit && ended) {
            while (readSome(0)) {}
            return done();
        }
        int left = msLeft(end);
        if (left == 0) return false;
        // Short waits when the end counts, for a line that outlives the program.
        readSome(stopAtExit ? std::min(left, 50) : left);
    }
    return true;
}

std::size_t PtySession::pumpFor(int ms) {
    // The result is the growth of output, so onBytes must not shorten it meanwhile.
    std::size_t before = output.size();
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (msLeft(end) > 0) readSome(msLeft(end));
    return output.size() - before;
}

std::size_t PtySession::drain(int firstMs, int quietMs, int maxMs) {
    std::size_t before = output.size();
    auto end = Clock::now() + std::chrono::milliseconds(std::max(maxMs, 0));
    // The first wait is firstMs, each later one quietMs, both cut to what maxMs leaves. With 500,
    // 50 and 520, a first byte after 490 ms leaves 30 ms for the next wait.
    for (int wait = firstMs;; wait = quietMs) {
        if (maxMs >= 0) {
            int left = msLeft(end);
            if (left == 0) break;
            wait = std::min(wait, left);
        }
        if (!readSome(wait)) break;
    }
    return output.size() - before;
}

bool PtySession::waitExit(int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        reap(false);
        if (ended) {
            // What the program wrote just before it ended may still wait
            // on the line: take it, or the last screen is missed.
            while (readSome(0)) {}
            return true;
        }
        int left = msLeft(end);
        if (left == 0) return false;
        // Short slices, because the program's end need not wake a read on the line; reading
        // meanwhile keeps it from blocking on a full line before it can exit.
        readSome(std::min(left, 10));
    }
}

void PtySession::stop(int graceMs) {
    if (pid > 0 && !ended) {
        if (graceMs > 0) {
            ::kill(pid, SIGTERM);
            waitExit(graceMs);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            // Blocking is fine here: SIGKILL cannot be caught, and the wait leaves no zombie
            // behind.
            reap(true);
        }
    }
    hangUp();
    if (farEnd >= 0) ::close(farEnd);
    farEnd = -1;
}

void PtySession::hangUp() {
    if (nearEnd >= 0) ::close(nearEnd);
    nearEnd = -1;
    gone = true;
}

void PtySession::reap(bool block) {
    // Once collected, the process number may be given to another process, so it is not waited for
    // again.
    if (pid <= 0 || ended) return;
    int s = 0;
    if (::waitpid(pid, &s, block ? 0 : WNOHANG) == pid) {
        ended = true;
        status = s;
    }
}

int PtySession::relayThrough(const Spawn& spawn, int timeoutMs) {
    auto asItIs = [](const char* b, std::size_t n, std::string& out) { out.append(b, n); };
    return relayThrough(spawn, timeoutMs, Coding{asItIs, asItIs});
}

int PtySession::relayThrough(const Spawn& spawn, int timeoutMs, const Coding& coding) {
    if (nearEnd < 0) return -1;
    PtySession relay;
    std::string coded;
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int flags = ::fcntl(nearEnd, F_GETFL);
    ::fcntl(nearEnd, F_SETFL, flags | O_NONBLOCK);
    // Both directions share coded as scratch space; each clears it before use, and they run in
    // turn on one thread.
    relay.onBytes = [&](const char* b, std::size_t n) {
        coded.clear();
        coding.toLine(b, n, coded);
        writeAllUntil(nearEnd, coded.data(), coded.size(), end);
    };
    if (!relay.startOnSocket(spawn, {0, 1}, true)) {
        ::fcntl(nearEnd, F_SETFL, flags);
        return -1;
    }
    while (!relay.ended && msLeft(end) > 0) {
        // poll skips an entry whose descriptor is -1, so a closed relay line does not wake the
        // loop over and over.
        pollfd p[2] = {{nearEnd, POLLIN, 0}, {relay.gone ? -1 : relay.nearEnd, POLLIN, 0}};
        ::poll(p, 2, std::min(msLeft(end), 20));
        if (p[0].revents & POLLIN) {
            char buffer[4096];
            ssize_t n = ::read(nearEnd, buffer, sizeof buffer);
            if (n > 0) {
                coded.clear();
                coding.toProgram(buffer, static_cast<std::size_t>(n), coded);
                writeAll(relay.nearEnd, coded.data(), coded.size());
            }
        }
        if (p[1].revents & (POLLIN | POLLHUP)) relay.readSome(0);
        relay.reap(false);
    }
    // What the program wrote last, after it ended.
    while (relay.ended && relay.readSome(0)) {}
    ::fcntl(nearEnd, F_SETFL, flags);
    // On a time-out the relay's destructor kills the program that is still running.
    return relay.ended ? relay.status : -1;
}

long PtySession::cpuTicks() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The name in parentheses may itself hold spaces or a closing parenthesis, so the last one
    // marks its end. A process already collected has no such file, which gives -1.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int field = 3; field <= 15 && fields >> f; ++field) {
        if (field == 14) utime = std::stol(f);
        if (field == 15) stime = std::stol(f);
    }
    return utime + stime;
}

double PtySession::cpuMs() const {
    long ticks = cpuTicks();
    if (ticks < 0) return -1;
    // At 100 ticks a second, 25 ticks make 250 ms.
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double PtySession::elapsedMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - startedAt).count();
}
