// The line harness itself, with the shell as the program: what it starts,
// what it reads back, and the status it reports. The end-to-end tests and
// the benchmarks stand on it.
#include "tests/support/pty_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/file_contents.h"

namespace {

Spawn shell(const std::string& script) { return Spawn{{"/bin/sh", "-c", script}, {}, {}, {}}; }

int exitCode(const PtySession& s) { return WIFEXITED(s.exitStatus()) ? WEXITSTATUS(s.exitStatus()) : -1; }

struct PtyCase {
    const char* name;
    Spawn spawn;
    std::string output;  // all the program wrote, taken with its end
    int exitCode;
};

void PrintTo(const PtyCase& c, std::ostream* os) { *os << c.name; }

class PtyStart : public ::testing::TestWithParam<PtyCase> {};

TEST_P(PtyStart, ReportsWhatTheProgramWroteAndHowItEnded) {
    const PtyCase& c = GetParam();
    PtySession s;
    ASSERT_TRUE(s.start(c.spawn, 24, 77));
    // Ended before the harness looks: what it wrote waits on the line.
    ::poll(nullptr, 0, 200);
    ASSERT_TRUE(s.waitExit(5000)) << s.output;
    EXPECT_EQ(s.output, c.output);
    EXPECT_EQ(exitCode(s), c.exitCode);
    EXPECT_FALSE(s.running());
}

const std::string tmp = std::filesystem::temp_directory_path().string();

const PtyCase ptyCases[] = {
    // Written just before the end: waitExit must still take it.
    {"LastWordsAndStatus", shell("printf 'last words'; exit 3"), "last words", 3},
    {"TerminalSize", shell("printf '%s' \"$(stty size)\""), "24 77", 0},
    {"EnvironmentAndDirectory",
     Spawn{{"/bin/sh", "-c", "printf '%s %s' \"$PROBE\" \"$(pwd -P)\""}, {"PROBE=set"}, tmp, {}},
     "set " + std::filesystem::canonical(tmp).string(), 0},
    {"InChildRunsBeforeTheProgram",
     Spawn{{"/bin/sh", "-c", "printf '%s' \"$(umask)\""}, {}, {}, [] { ::umask(027); }}, "0027", 0},
    {"ProgramFoundThroughPath", Spawn{{"sh", "-c", "printf found"}, {}, {}, {}}, "found", 0},
    {"NoSuchProgram", Spawn{{"/nonexistent/program"}, {}, {}, {}}, "", 127},
    {"NoSuchDirectory", Spawn{{"/bin/sh", "-c", "printf ran"}, {}, "/nonexistent/dir", {}}, "", 126},
};

INSTANTIATE_TEST_SUITE_P(PtyHarness, PtyStart, ::testing::ValuesIn(ptyCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PtyHarness, KeysReachTheProgramAndItsAnswerIsRead) {
    PtySession s;
    ASSERT_TRUE(
        s.start(shell("stty -echo; printf 'ready\\n'; read line; printf 'got %s' \"$line\""), 25, 80));
    ASSERT_TRUE(s.pumpUntil([&] { return s.output.find("ready") != std::string::npos; }, 5000)) << s.output;
    ASSERT_TRUE(s.send("abc\r"));
    EXPECT_TRUE(s.pumpUntil([&] { return s.output.find("got abc") != std::string::npos; }, 5000)) << s.output;
    EXPECT_TRUE(s.waitExit(5000));
}

TEST(PtyHarness, AWaitThatCountsTheEndStopsThere) {
    PtySession s;
    ASSERT_TRUE(s.start(shell("printf bye"), 25, 80));
    const int timeoutMs = 20000;
    EXPECT_FALSE(s.pumpUntil([] { return false; }, timeoutMs, true));
    EXPECT_TRUE(s.exited());
    EXPECT_LT(s.elapsedMs(), timeoutMs / 2) << "waited on after the program had ended";
    EXPECT_EQ(s.output, "bye");
}

TEST(PtyHarness, StopAsksFirstWhenGivenTimeThenForces) {
    struct {
        const char* script;
        int graceMs;
        int signal;
    } const cases[] = {
        {"exec sleep 30", 2000, SIGTERM},
        {"trap '' TERM; exec sleep 30", 100, SIGKILL},
        {"exec sleep 30", 0, SIGKILL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + ", grace " + std::to_string(c.graceMs));
        PtySession s;
        ASSERT_TRUE(s.start(shell(c.script), 25, 80));
        // The trap must be set before the request comes.
        s.pumpFor(100);
        s.stop(c.graceMs);
        EXPECT_TRUE(s.exited());
        ASSERT_TRUE(WIFSIGNALED(s.exitStatus())) << s.exitStatus();
        EXPECT_EQ(WTERMSIG(s.exitStatus()), c.signal);
        EXPECT_EQ(s.fd(), -1);
    }
}

TEST(PtyHarness, DrainStopsOnceTheProgramFallsQuiet) {
    PtySession s;
    ASSERT_TRUE(s.start(shell("printf one; exec sleep 30"), 25, 80));
    EXPECT_EQ(s.drain(5000, 200), 3u);
    EXPECT_TRUE(s.running());
    EXPECT_EQ(s.pumpFor(50), 0u);
}

// On a socket line the program has its end under the number asked for and
// standard input and output on /dev/null.
TEST(PtyHarnessOnSocket, TheProgramTalksOnTheDescriptorItWasGiven) {
    PtySession s;
    ASSERT_TRUE(s.startOnSocket(shell("printf '[%s]' \"$(cat)\" >&4; printf hidden; "
                                      "head -c 3 <&4 | tr a-z A-Z >&4"),
                                {4}));
    ASSERT_TRUE(s.send("abc"));
    ASSERT_TRUE(s.waitExit(5000)) << s.output;
    EXPECT_EQ(s.output, "[]ABC");
    EXPECT_EQ(exitCode(s), 0);
}

// The line drops when this side closes it: neither the program nor any
// later child may hold the near end open.
TEST(PtyHarnessOnSocket, HangingUpEndsTheProgramsInput) {
    PtySession s;
    ASSERT_TRUE(s.startOnSocket(shell("cat <&3 >/dev/null; exit 7"), {3}));
    PtySession other;
    ASSERT_TRUE(other.start(shell("exec sleep 30"), 25, 80));
    ASSERT_TRUE(s.send("some bytes"));
    s.hangUp();
    ASSERT_TRUE(s.waitExit(5000)) << "the program never saw the line drop";
    EXPECT_EQ(exitCode(s), 7);
    EXPECT_FALSE(s.send("more")) << "a dropped line takes nothing";
}

// A BBS names the program's end on the command line before the start.
TEST(PtyHarnessOnSocket, TheProgramsEndKeepsTheNumberGivenBeforeTheStart) {
    PtySession s;
    int fd = s.openSocket();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(s.openSocket(), fd);
    const std::string end = "/proc/$$/fd/" + std::to_string(fd);
    ASSERT_TRUE(s.startOnSocket(shell("test -S " + end + " && exit 4; exit 9")));
    ASSERT_TRUE(s.waitExit(5000));
    EXPECT_EQ(exitCode(s), 4) << "no socket at " << fd;
}

// A program relayed through the line talks to the one on the pty; what
// passes is not taken as the pty program's output.
TEST(PtyHarnessRelay, BytesGoBothWaysAndTheStatusComesBack) {
    PtySession s;
    ASSERT_TRUE(s.start(shell("stty raw -echo; printf ready; exec cat"), 25, 80));
    ASSERT_TRUE(s.pumpUntil([&] { return s.output == "ready"; }, 5000)) << s.output;
    // cat echoes "ping" back: the relayed program can only end once it got it.
    int status = s.relayThrough(shell("printf ping; head -c 4 >/dev/null; exit 5"), 5000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_EQ(s.output, "ready");
}

TEST(PtyHarnessRelay, AProgramThatDoesNotEndIsStopped) {
    PtySession s;
    ASSERT_TRUE(s.start(shell("stty raw -echo; printf ready; exec cat"), 25, 80));
    ASSERT_TRUE(s.pumpUntil([&] { return s.output == "ready"; }, 5000)) << s.output;
    const std::string pidFile =
        (std::filesystem::temp_directory_path() / ("relay-" + std::to_string(::getpid()))).string();
    EXPECT_EQ(s.relayThrough(shell("echo $$ > " + pidFile + "; exec sleep 30"), 500), -1);
    EXPECT_TRUE(s.running()) << "the pty's own program goes on";
    const std::string relayed = fileContents(pidFile);
    std::filesystem::remove(pidFile);
    ASSERT_FALSE(relayed.empty()) << "the relayed program never started";
    EXPECT_NE(::kill(std::stoi(relayed), 0), 0) << "the relayed program is ended and reaped";
}

}  // namespace
