/*
 * Moves bytes between the caller's descriptors and two memory buffers, and switches the terminal
 * settings and descriptor flags there and back. open saves the state that restore puts back and
 * reopen changes again, so it has to come first. Input collects in readAvailable, called directly
 * or through wait, and leaves through takeByte; output collects in write and leaves through flush.
 * A failure on either side sets lost, which stops output, while buffered input can still be taken.
 */
#include "host/linux/caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

void setNonBlocking(int fd, int flags) {
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

// Compares device numbers, so two descriptors opened separately on one terminal count as the same.
bool CallerLine::sameTerminal() const {
    struct stat a, b;
    return fstat(in, &a) == 0 && fstat(out, &b) == 0 && a.st_rdev == b.st_rdev && S_ISCHR(a.st_mode);
}

bool CallerLine::open(std::string& error) {
    savedInFlags = fcntl(in, F_GETFL);
    savedOutFlags = fcntl(out, F_GETFL);
    if (savedInFlags < 0 || savedOutFlags < 0) {
        error =
            "the caller's line (descriptor " + std::to_string(savedInFlags < 0 ? in : out) + ") is not open";
        return false;
    }
    inIsTty = isatty(in) != 0 && tcgetattr(in, &savedIn) == 0;
    // When both descriptors are one terminal, outIsTty stays false: its settings are changed and
    // put back once, through in.
    outIsTty = out != in && !sameTerminal() && isatty(out) != 0 && tcgetattr(out, &savedOut) == 0;
    opened = true;
    reopen();
    return true;
}

void CallerLine::makeRaw(int fd, termios& saved, bool& savedOk) {
    if (!savedOk) return;
    // Starts from the saved settings, not the current ones, so each reopen gives the same raw
    // mode.
    termios t = saved;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
}

void CallerLine::reopen() {
    if (!opened || raw) return;
    makeRaw(in, savedIn, inIsTty);
    makeRaw(out, savedOut, outIsTty);
    setNonBlocking(in, savedInFlags);
    setNonBlocking(out, savedOutFlags);
    raw = true;
}

void CallerLine::restore() {
    if (!opened || !raw) return;
    // TCSADRAIN lets output already written leave under the raw settings before the old ones
    // return.
    if (inIsTty) tcsetattr(in, TCSADRAIN, &savedIn);
    if (outIsTty) tcsetattr(out, TCSADRAIN, &savedOut);
    fcntl(in, F_SETFL, savedInFlags);
    fcntl(out, F_SETFL, savedOutFlags);
    raw = false;
}

void CallerLine::readAvailable() {
    if (inputEnded) return;
    // Space is reclaimed only once every byte has been taken; until then head just moves on.
    if (head == input.size()) {
        input.clear();
        head = 0;
    }
    if (input.size() - head >= 4096) return;  // enough waiting already
    char chunk[512];
    for (;;) {
        ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n > 0) {
            input.append(chunk, static_cast<std::size_t>(n));
            // A short read means nothing more is waiting now; an end of input shows at the next
            // call.
            if (static_cast<std::size_t>(n) < sizeof chunk) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        inputEnded = true;  // end of file, EIO of a hung-up terminal, a reset socket
        lost = true;
        return;
    }
}

int CallerLine::takeByte() {
    if (head >= input.size()) return -1;
    // The cast keeps byte 0xFF as 255, apart from the -1 for none.
    return static_cast<std::uint8_t>(input[head++]);
}

bool CallerLine::wait(int timeoutMs, int watchFd) {
    pollfd fds[2] = {{in, POLLIN, 0}, {watchFd, POLLIN, 0}};
    int n = ::poll(fds, watchFd >= 0 ? 2 : 1, timeoutMs);
    // A timeout, a signal and a failed poll all return false, as does arriving input; hasInput
    // tells that case apart.
    if (n <= 0) return false;
    // A hang-up shows as POLLHUP; the read that follows finds the end.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readAvailable();
    return watchFd >= 0 && (fds[1].revents & POLLIN) != 0;
}

void CallerLine::write(const char* bytes, std::size_t n) {
    if (lost) return;
    pending.append(bytes, n);
    if (pending.size() >= flushThreshold) flush(-1);
}

bool CallerLine::flush(int watchFd) {
    std::size_t done = 0;
    while (!lost && done < pending.size()) {
        ssize_t n = ::write(out, pending.data() + done, pending.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd fds[2] = {{out, POLLOUT, 0}, {watchFd, POLLIN, 0}};
            // Each wait gets the full minute anew, so a slow caller who keeps taking bytes is not
            // dropped.
            int r = ::poll(fds, watchFd >= 0 ? 2 : 1, stallMilliseconds);
            if (r == 0) lost = true;  // a caller who takes nothing for a minute is gone
            if (r > 0 && watchFd >= 0 && (fds[1].revents & POLLIN)) break;
            // Without this the loop would spin: the write would block and poll would return at
            // once.
            if (r > 0 && (fds[0].revents & (POLLERR | POLLHUP)) && !(fds[0].revents & POLLOUT)) lost = true;
            continue;
        }
        lost = true;  // EPIPE and every other failure: the caller has gone
    }
    if (lost)
        pending.clear();
    else
        pending.erase(0, done);
    return !lost;
}
