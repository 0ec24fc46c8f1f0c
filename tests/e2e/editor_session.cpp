#include "tests/e2e/editor_session.h"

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
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> v;
    for (std::string& a : args) v.push_back(a.data());
    v.push_back(nullptr);
    return v;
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

}  // namespace

EditorSession::EditorSession(CallerScreen::Kind kind) : caller(std::make_unique<CallerScreen>(kind)) {
    char pattern[] = "/tmp/quorvex-e2e-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    nodeDir = pattern;
    std::filesystem::copy(QUORVEX_SOURCE_DIR "/dist/demo/node1", nodeDir,
                          std::filesystem::copy_options::recursive);
}

EditorSession::~EditorSession() {
    if (pid > 0 && !done) {
        ::kill(pid, SIGKILL);
        reap(true);
    }
    if (master >= 0) ::close(master);
    if (!nodeDir.empty()) {
        std::error_code ignored;
        // A test may have made the node read-only.
        std::filesystem::permissions(nodeDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(nodeDir, ignored);
    }
}

bool EditorSession::exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

std::string EditorSession::fileBytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void EditorSession::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool EditorSession::start(const std::vector<std::string>& options, const std::function<void()>& inChild) {
    if (nodeDir.empty()) return false;
    std::vector<std::string> args{QUORVEX_EXE};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv = argvOf(args);
    winsize size{};
    size.ws_row = CallerScreen::rows;
    size.ws_col = CallerScreen::cols;
    pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return false;
    if (pid == 0) {
        if (::chdir(nodeDir.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm", 1);
        if (inChild) inChild();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return true;
}

bool EditorSession::startOnSocket(const std::vector<std::string>& options) {
    if (nodeDir.empty()) return false;
    std::vector<std::string> args{QUORVEX_EXE};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv = argvOf(args);
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return false;
    pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int none = ::open("/dev/null", O_RDWR);
        if (none < 0 || ::dup2(none, 0) < 0 || ::dup2(none, 1) < 0 || ::dup2(sv[1], socketFd) < 0) ::_exit(126);
        if (::chdir(nodeDir.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(sv[1]);
    master = sv[0];
    return true;
}

void EditorSession::send(const std::string& bytes) {
    if (master >= 0) writeAll(master, bytes.data(), bytes.size());
}

bool EditorSession::readSome(int ms) {
    if (master < 0 || lineGone) {
        reap(false);
        if (!done && ms > 0) ::poll(nullptr, 0, ms < 20 ? ms : 20);
        return false;
    }
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) {
        if (n < 0 && errno == EINTR) return false;
        lineGone = true;  // EIO: the program closed its side
        reap(false);
        return false;
    }
    raw.append(buffer, static_cast<std::size_t>(n));
    caller->feed(buffer, static_cast<std::size_t>(n));
    answerQueries();
    return true;
}

// A query may arrive split over two reads: only what cannot start one is
// left behind.
void EditorSession::answerQueries() {
    static const std::string queries[] = {"\x1b[c", "\x1b[0c"};
    if (daAnswer.empty()) return;
    for (;;) {
        std::size_t at = std::string::npos, length = 0;
        for (const std::string& q : queries) {
            std::size_t found = raw.find(q, queriesSeenUpTo);
            if (found < at) {
                at = found;
                length = q.size();
            }
        }
        if (at == std::string::npos) break;
        send(daAnswer);
        queriesSeenUpTo = at + length;
    }
    if (raw.size() > queriesSeenUpTo + 3) queriesSeenUpTo = raw.size() - 3;
}

bool EditorSession::waitFor(const std::function<bool(const CallerScreen&)>& pred, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred(*caller)) {
        int left = msLeft(end);
        if (left == 0) return false;
        readSome(left);
    }
    return true;
}

bool EditorSession::waitForText(int row, const std::string& text, int timeoutMs) {
    return waitFor([&](const CallerScreen& s) { return s.row(row).find(text) != std::string::npos; },
                   timeoutMs);
}

bool EditorSession::waitForOutput(const std::string& bytes, int timeoutMs) {
    std::size_t from = raw.size();
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (raw.find(bytes, from) == std::string::npos) {
        int left = msLeft(end);
        if (left == 0) return false;
        readSome(left);
    }
    return true;
}

void EditorSession::settle(int quietMs, int maxMs) {
    auto end = Clock::now() + std::chrono::milliseconds(maxMs);
    while (msLeft(end) > 0 && readSome(std::min(quietMs, msLeft(end)))) {
    }
}

void EditorSession::pumpFor(int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (msLeft(end) > 0) readSome(msLeft(end));
}

void EditorSession::hangUp() {
    if (master >= 0) ::close(master);
    master = -1;
}

void EditorSession::reap(bool block) {
    if (pid <= 0 || done) return;
    int s = 0;
    pid_t r = ::waitpid(pid, &s, block ? 0 : WNOHANG);
    if (r == pid) {
        done = true;
        status = s;
    }
}

bool EditorSession::waitExit(int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        reap(false);
        if (done) {
            // What the program wrote just before it ended may still wait
            // in the terminal: take it, or the last screen is missed.
            while (readSome(0)) {
            }
            return true;
        }
        int left = msLeft(end);
        if (left == 0) return false;
        readSome(std::min(left, 10));
    }
}

bool EditorSession::lineIsCooked() const {
    // Termios requests on the master side reach the slave's settings.
    termios t{};
    if (master < 0 || ::tcgetattr(master, &t) != 0) return false;
    return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

long EditorSession::cpuTicks() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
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

int EditorSession::runOnLine(const std::vector<std::string>& program, int timeoutMs) {
    // The program may end while its last bytes are relayed to it; a write to
    // the closed socket must fail, not kill the test.
    ::signal(SIGPIPE, SIG_IGN);
    int pair[2];
    if (master < 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
    std::vector<std::string> args = program;
    std::vector<char*> argv = argvOf(args);
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::dup2(pair[1], 0);
        ::dup2(pair[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);
        ::close(pair[0]);
        ::close(pair[1]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pair[1]);
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int childStatus = -1;
    bool childDone = false;
    while (!childDone && msLeft(end) > 0) {
        pollfd p[2] = {{master, POLLIN, 0}, {pair[0], POLLIN, 0}};
        ::poll(p, 2, std::min(msLeft(end), 20));
        char buffer[4096];
        if (p[0].revents & POLLIN) {
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) writeAll(pair[0], buffer, static_cast<std::size_t>(n));
        }
        if (p[1].revents & (POLLIN | POLLHUP)) {
            ssize_t n = ::read(pair[0], buffer, sizeof buffer);
            if (n > 0) writeAll(master, buffer, static_cast<std::size_t>(n));
        }
        int s = 0;
        if (::waitpid(child, &s, WNOHANG) == child) {
            childDone = true;
            childStatus = s;
        }
    }
    // What the program wrote last, after it ended.
    for (char buffer[4096];;) {
        pollfd p{pair[0], POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
        ssize_t n = ::read(pair[0], buffer, sizeof buffer);
        if (n <= 0) break;
        writeAll(master, buffer, static_cast<std::size_t>(n));
    }
    ::close(pair[0]);
    if (!childDone) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return childStatus;
}

CommandResult runQuorvex(const std::vector<std::string>& options, int timeoutMs) {
    CommandResult result;
    int out[2], err[2];
    if (::pipe(out) != 0) return result;
    if (::pipe(err) != 0) return result;
    std::vector<std::string> args{QUORVEX_EXE};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv = argvOf(args);
    pid_t child = ::fork();
    if (child < 0) return result;
    if (child == 0) {
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && msLeft(end) > 0) {
        pollfd p[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (::poll(p, 2, msLeft(end)) <= 0) continue;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
            if (n > 0) (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            else (i == 0 ? outOpen : errOpen) = false;
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int s = 0;
    pid_t r = ::waitpid(child, &s, WNOHANG);
    for (; r == 0 && msLeft(end) > 0; r = ::waitpid(child, &s, WNOHANG)) ::poll(nullptr, 0, 10);
    if (r != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return result;
    }
    if (WIFEXITED(s)) result.exitCode = WEXITSTATUS(s);
    return result;
}
