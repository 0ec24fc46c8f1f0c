#include "tests/e2e/bbs_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char iac = 255, dont = 254, doOption = 253, wont = 252, will = 251, sb = 250, se = 240;
constexpr unsigned char echoOption = 1, sgaOption = 3, ttypeOption = 24, nawsOption = 31;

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

std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

// What a telnet client says first: it will tell its type and size, and
// asks the server to echo and to suppress go-ahead.
std::string clientGreeting() {
    return bytes({iac, will, ttypeOption, iac, will, nawsOption, iac, sb, nawsOption, 0, 80, 0, 25, iac, se,
                  iac, doOption, echoOption, iac, doOption, sgaOption});
}

}  // namespace

BbsRun::BbsRun(Line l) : line(l), screen(std::make_unique<CallerScreen>(CallerScreen::Kind::ansi437)) {
    if (line == Line::socket || line == Line::telnet) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return;
        callerEnd = pair[0];
        childEnd = pair[1];
        ::fcntl(callerEnd, F_SETFD, FD_CLOEXEC);
    }
}

BbsRun::~BbsRun() {
    if (pid > 0 && !done) {
        ::kill(pid, SIGKILL);
        reap(true);
    }
    if (callerEnd >= 0) ::close(callerEnd);
    if (childEnd >= 0) ::close(childEnd);
}

bool BbsRun::start(const std::string& dir, const std::vector<std::string>& args, const std::string& path) {
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (line == Line::socket || line == Line::telnet) {
        if (callerEnd < 0) return false;
        pid = ::fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            if (!path.empty()) ::setenv("PATH", path.c_str(), 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(childEnd);
        childEnd = -1;
        if (line == Line::telnet) writeLine(clientGreeting());
        return pid > 0;
    }
    // The pty as the BBS leaves it: cooked, with signals and flow control on,
    // until the program changes it.
    termios mode{};
    ::cfmakeraw(&mode);
    mode.c_iflag = ICRNL | IXON;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    mode.c_cflag = CS8 | CREAD;
    mode.c_cc[VINTR] = 3;
    mode.c_cc[VSUSP] = 26;
    mode.c_cc[VQUIT] = 28;
    mode.c_cc[VERASE] = 127;
    mode.c_cc[VSTART] = 17;
    mode.c_cc[VSTOP] = 19;
    mode.c_cc[VEOF] = 4;
    mode.c_cc[VMIN] = 1;
    ::cfsetspeed(&mode, B38400);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(ptyRows);
    size.ws_col = CallerScreen::cols;
    pid = ::forkpty(&callerEnd, nullptr, &mode, &size);
    if (pid < 0) return false;
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        if (!path.empty()) ::setenv("PATH", path.c_str(), 1);
        ::setenv("TERM", "ansi", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return true;
}

void BbsRun::writeLine(const std::string& b) {
    if (callerEnd >= 0 && !lineGone) writeAll(callerEnd, b.data(), b.size());
}

void BbsRun::send(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        if (dropsInput && dropsInput(c)) continue;
        out.push_back(c);
        if (line != Line::telnet) continue;
        if (static_cast<unsigned char>(c) == iac) out.push_back(c);
        if (c == '\r') out.push_back('\0');
    }
    writeLine(out);
}

void BbsRun::tellWindowSize() { writeLine(bytes({iac, sb, nawsOption, 0, 80, 0, 25, iac, se})); }

void BbsRun::answer(unsigned char verb, unsigned char option) {
    std::string key = bytes({verb, option});
    if (answered.find(key) != std::string::npos) return;
    answered += key;
    bool offered = option == ttypeOption || option == nawsOption;
    bool asked = option == echoOption || option == sgaOption;
    if (verb == doOption && option == nawsOption)
        tellWindowSize();
    else if (verb == doOption && !offered)
        writeLine(bytes({iac, wont, option}));
    else if (verb == will && !asked)
        writeLine(bytes({iac, dont, option}));
}

// IAC IAC is a data byte; negotiations are answered; a TTYPE SEND gets
// "ANSI"; other commands are only noted.
void BbsRun::feedTelnet(unsigned char c, std::string& data) {
    if (pending.empty()) {
        if (c == iac) pending.push_back(static_cast<char>(c));
        else data.push_back(static_cast<char>(c));
        return;
    }
    pending.push_back(static_cast<char>(c));
    unsigned char verb = static_cast<unsigned char>(pending[1]);
    if (pending.size() == 2) {
        if (c == iac) {
            data.push_back(static_cast<char>(iac));
            pending.clear();
        } else if (c < sb) {
            commands += pending;
            pending.clear();
        }
        return;
    }
    if (verb >= will && verb <= dont) {
        commands += pending;
        pending.clear();
        answer(verb, c);
        return;
    }
    // A sub-negotiation runs to IAC SE.
    std::size_t n = pending.size();
    if (c == se && static_cast<unsigned char>(pending[n - 2]) == iac) {
        commands += pending;
        if (n >= 6 && static_cast<unsigned char>(pending[2]) == ttypeOption && pending[3] == 1)
            writeLine(bytes({iac, sb, ttypeOption, 0}) + "ANSI" + bytes({iac, se}));
        pending.clear();
    }
}

void BbsRun::feed(const char* b, std::size_t n) {
    std::string data;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (line == Line::telnet) {
            feedTelnet(c, data);
        } else {
            if (lfToCrLf && c == '\n') data.push_back('\r');
            data.push_back(static_cast<char>(c));
        }
    }
    screen->feed(data.data(), data.size());
}

bool BbsRun::readSome(int ms) {
    if (callerEnd < 0 || lineGone) {
        reap(false);
        if (!done && ms > 0) ::poll(nullptr, 0, ms < 20 ? ms : 20);
        return false;
    }
    pollfd p{callerEnd, POLLIN, 0};
    if (::poll(&p, 1, ms < 50 ? ms : 50) <= 0) {
        reap(false);
        return false;
    }
    char buffer[4096];
    ssize_t n = ::read(callerEnd, buffer, sizeof buffer);
    if (n <= 0) {
        if (n < 0 && errno == EINTR) return false;
        lineGone = true;  // the program closed its side
        reap(false);
        return false;
    }
    feed(buffer, static_cast<std::size_t>(n));
    return true;
}

bool BbsRun::waitFor(const std::function<bool(const CallerScreen&)>& pred, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred(*screen)) {
        int left = msLeft(end);
        if (left == 0 || done) return pred(*screen);
        readSome(left);
    }
    return true;
}

bool BbsRun::waitForText(int row, const std::string& text, int timeoutMs) {
    return waitFor([&](const CallerScreen& s) { return s.row(row).find(text) != std::string::npos; },
                   timeoutMs);
}

bool BbsRun::waitForAnyRow(const std::string& text, int timeoutMs) {
    return waitFor(
        [&](const CallerScreen& s) {
            for (int r = 0; r < CallerScreen::rows; ++r)
                if (s.row(r).find(text) != std::string::npos) return true;
            return false;
        },
        timeoutMs);
}

void BbsRun::hangUp() {
    if (callerEnd >= 0) ::close(callerEnd);
    callerEnd = -1;
    lineGone = true;
}

void BbsRun::reap(bool block) {
    if (pid <= 0 || done) return;
    int s = 0;
    if (::waitpid(pid, &s, block ? 0 : WNOHANG) == pid) {
        done = true;
        status = s;
    }
}

bool BbsRun::waitExit(int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        reap(false);
        if (done) return true;
        int left = msLeft(end);
        if (left == 0) return false;
        readSome(left < 10 ? left : 10);
    }
}
