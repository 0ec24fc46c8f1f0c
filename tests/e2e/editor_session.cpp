/*
 * Plays the caller at the far end of a pseudo-terminal or socket while the editor runs in a
 * temporary node directory. What the program writes goes through the line's onBytes callback,
 * which feeds the caller's screen and then looks for terminal queries to answer. The wait and pump
 * methods read the line and test its raw output or the screen built from it, so a test sends keys
 * and then waits before it looks. runQuorvex stands apart: it gives the program pipes and no
 * terminal, under a single deadline.
 */
#include "tests/e2e/editor_session.h"
#include "tests/support/file_contents.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as no limit and a deadline just passed
// would wait for ever. Part milliseconds are dropped, so 0.9 ms left counts as 0.
int msLeft(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

EditorSession::EditorSession(CallerScreen::Kind kind, int rows)
    : caller(std::make_unique<CallerScreen>(kind, rows)) {
    char pattern[] = "/tmp/quorvex-e2e-XXXXXX";
    // A failure shows later: nodeDir stays empty, and start and startOnSocket return false for
    // that.
    if (::mkdtemp(pattern) == nullptr) return;
    nodeDir = pattern;
    std::filesystem::copy(QUORVEX_SOURCE_DIR "/dist/demo/node1", nodeDir,
                          std::filesystem::copy_options::recursive);
    // The callback holds this, so a session must stay where it was built; with its copying deleted
    // it cannot be moved either.
    line.onBytes = [this](const char* bytes, std::size_t n) {
        caller->feed(bytes, n);
        answerQueries();
    };
}

EditorSession::~EditorSession() {
    // Stopped first, so that the program is not at work in a directory being removed.
    line.stop();
    if (!nodeDir.empty()) {
        std::error_code ignored;
        // A test may have made the node read-only.
        std::filesystem::permissions(nodeDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(nodeDir, ignored);
    }
}

bool EditorSession::exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

std::string EditorSession::fileBytes(const std::string& name) const { return fileContents(path(name)); }

void EditorSession::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The executable is read at each start, so a test that changes it must do so before starting.
Spawn EditorSession::spawnOf(const std::vector<std::string>& options) const {
    Spawn spawn{{executable}, {}, nodeDir, {}};
    spawn.argv.insert(spawn.argv.end(), options.begin(), options.end());
    return spawn;
}

bool EditorSession::start(const std::vector<std::string>& options, const std::function<void()>& inChild) {
    if (nodeDir.empty()) return false;
    Spawn spawn = spawnOf(options);
    spawn.env = {"TERM=xterm"};
    spawn.inChild = inChild;
    return line.start(spawn, caller->rows(), CallerScreen::cols);
}

bool EditorSession::startOnSocket(const std::vector<std::string>& options) {
    return !nodeDir.empty() && line.startOnSocket(spawnOf(options), {socketFd});
}

void EditorSession::send(const std::string& bytes) { line.send(bytes); }

// The screen changes first, so what the program redraws on SIGWINCH lands on a screen of the new
// height.
bool EditorSession::resize(int rows) {
    caller->resize(rows);
    return line.resize(rows, CallerScreen::cols);
}

// A query may arrive split over two reads: only what cannot start one is
// left behind.
void EditorSession::answerQueries() {
    static const std::string queries[] = {"\x1b[c", "\x1b[0c"};
    if (daAnswer.empty()) return;
    const std::string& raw = line.output;
    for (;;) {
        // npos is the largest value, so a query not found never wins the comparison below, and the
        // earlier of two matches is answered first.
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
    // The longest query has 4 bytes, so at most 3 can be the start of an unfinished one: after 100
    // bytes the next search begins at 97. The test moves the mark only forward, so a query already
    // answered is not found again.
    if (raw.size() > queriesSeenUpTo + 3) queriesSeenUpTo = raw.size() - 3;
}

bool EditorSession::waitFor(const std::function<bool(const CallerScreen&)>& pred, int timeoutMs) {
    return line.pumpUntil([&] { return pred(*caller); }, timeoutMs);
}

bool EditorSession::waitForText(int row, const std::string& text, int timeoutMs) {
    return waitFor([&](const CallerScreen& s) { return s.row(row).find(text) != std::string::npos; },
                   timeoutMs);
}

bool EditorSession::waitForAnyRow(const std::string& text, int timeoutMs) {
    return waitFor([&](const CallerScreen& c) { return c.shows(text); }, timeoutMs);
}

bool EditorSession::waitForOutput(const std::string& bytes, int timeoutMs) {
    // Only a match that begins after this point counts; the same bytes printed earlier do not end
    // the wait.
    std::size_t from = line.output.size();
    return line.pumpUntil([&] { return line.output.find(bytes, from) != std::string::npos; }, timeoutMs);
}

void EditorSession::settle(int quietMs, int maxMs) { line.drain(quietMs, quietMs, maxMs); }

void EditorSession::pumpFor(int ms) { line.pumpFor(ms); }

void EditorSession::hangUp() { line.hangUp(); }

bool EditorSession::waitExit(int timeoutMs) { return line.waitExit(timeoutMs); }

bool EditorSession::lineIsCooked() const {
    // Termios requests on the master side reach the slave's settings.
    termios t{};
    if (line.fd() < 0 || ::tcgetattr(line.fd(), &t) != 0) return false;
    // Both flags must be back: a line with only echo or only line editing restored still counts as
    // raw.
    return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

int EditorSession::runOnLine(const std::vector<std::string>& program, int timeoutMs) {
    return line.relayThrough(Spawn{program, {}, {}, {}}, timeoutMs);
}

int EditorSession::runOnLine(const std::vector<std::string>& program, int timeoutMs,
                             const PtySession::Coding& coding) {
    return line.relayThrough(Spawn{program, {}, {}, {}}, timeoutMs, coding);
}

// Output and errors are read together, since a program blocked on one full pipe would never finish
// the other. exitCode stays -1 for a failed start, a death by signal or a timeout.
CommandResult runQuorvex(const std::vector<std::string>& options, int timeoutMs, const std::string& dir) {
    CommandResult result;
    int out[2], err[2];
    if (::pipe(out) != 0) return result;
    if (::pipe(err) != 0) return result;
    Spawn spawn{{QUORVEX_EXE}, {}, dir, {}};
    spawn.argv.insert(spawn.argv.end(), options.begin(), options.end());
    pid_t child = ::fork();
    if (child < 0) return result;
    if (child == 0) {
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        execSpawn(spawn);
    }
    ::close(out[1]);
    ::close(err[1]);
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && msLeft(end) > 0) {
        // poll skips a negative descriptor, so a stream that has ended no longer wakes it.
        pollfd p[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (::poll(p, 2, msLeft(end)) <= 0) continue;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            // The end of a pipe can come as POLLHUP without POLLIN; it has to be read too, for the
            // read of 0 bytes that closes the stream here.
            if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            else
                (i == 0 ? outOpen : errOpen) = false;
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int s = 0;
    // Both pipes can close shortly before the program can be reaped, so it is asked for every 10
    // ms within what is left of the same deadline. After that it is killed and reaped, and the
    // output so far is returned.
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
