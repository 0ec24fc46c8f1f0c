// How a session ends, or is refused before it starts, on the real
// executable: a caller whose last keys come with the end of the line, a
// handed-over "socket" that is something else, a signal that ends the
// sysop's session.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"

namespace {

using namespace scenario;
using scenario::PrintTo;  // found with the cases, which live here

// --- keys sent together with the end of the line --------------------------------

// Scripted clients and web gateways send the text and Ctrl-Z in one write
// and drop the line at once; a BBS on a pty sends SIGHUP right after what
// it relayed last. Every key before the end is the caller's.
enum class Ending { shutForWriting, shutBothWays, closed, sighup };

struct LineEndCase {
    const char* name;
    bool telnet;
    Ending ending;
};

class KeysWithTheEnd : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(KeysWithTheEnd, AreCarriedOutBeforeTheHangUp) {
    const LineEndCase& c = GetParam();
    EditorSession s;
    if (c.ending == Ending::sighup) {
        ASSERT_TRUE(s.start({}));
    } else {
        std::vector<std::string> options{"--socket", std::to_string(EditorSession::socketFd)};
        if (c.telnet) options.push_back("--telnet");
        ASSERT_TRUE(s.startOnSocket(options));
    }
    ASSERT_TRUE(s.waitForAnyRow(languageText(9))) << s.dump();
    s.send(languageText(2).substr(0, 1));
    ASSERT_TRUE(s.waitForAnyRow(languageText(13))) << s.dump();

    s.send("Sent with the end\x1a");
    switch (c.ending) {
    case Ending::shutForWriting: ASSERT_EQ(::shutdown(s.masterFd(), SHUT_WR), 0); break;
    case Ending::shutBothWays: ASSERT_EQ(::shutdown(s.masterFd(), SHUT_RDWR), 0); break;
    case Ending::closed: s.hangUp(); break;
    case Ending::sighup: ::kill(s.processId(), SIGHUP); break;
    }
    ASSERT_TRUE(s.waitExit(5000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s)) << s.exitStatus();
    EXPECT_EQ(s.fileBytes("MSGTMP"), "Sent with the end" + tagBlock);
}

const LineEndCase lineEndCases[] = {
    {"ShutForWriting", false, Ending::shutForWriting},
    {"Closed", false, Ending::closed},
    {"TelnetShutBothWays", true, Ending::shutBothWays},
    {"TelnetClosed", true, Ending::closed},
    {"SighupOnAPty", false, Ending::sighup},
};

INSTANTIATE_TEST_SUITE_P(SessionEnd, KeysWithTheEnd, ::testing::ValuesIn(lineEndCases), caseName);

// --- a "socket" that is something else ------------------------------------------

// The handle a BBS names as the caller's socket, opened in the editor's
// process under handedOver before it starts.
constexpr int handedOver = 7;

enum class Handle { regularFile, directory, fifo, closed };

struct HandleCase {
    const char* name;
    Handle handle;
    bool fromDropFile;  // DOOR32.SYS comm type 2, else --socket
};

class NotASocket : public ::testing::TestWithParam<HandleCase> {};

TEST_P(NotASocket, IsRefusedBeforeAnythingIsSent) {
    const HandleCase& c = GetParam();
    EditorSession s;
    const std::string victim = s.path("victim");
    s.writeFile("victim", "untouched");
    if (c.handle == Handle::directory) std::filesystem::create_directory(victim + ".dir");
    if (c.handle == Handle::fifo) {
        ASSERT_EQ(::mkfifo((victim + ".fifo").c_str(), 0600), 0);
    }
    std::vector<std::string> options{"--telnet"};
    if (c.fromDropFile) {
        s.writeFile("DOOR32.SYS",
                    "2\n" + std::to_string(handedOver) + "\n57600\nBBS\n1\nBob Jones\nbob\n10\n30\n1\n1\n");
        options.insert(options.end(), {"--drop", s.path("DOOR32.SYS")});
    } else {
        options.insert(options.end(), {"--socket", std::to_string(handedOver)});
    }
    ASSERT_TRUE(s.start(options, [&] {
        int fd = c.handle == Handle::regularFile ? ::open(victim.c_str(), O_RDWR)
                 : c.handle == Handle::directory ? ::open((victim + ".dir").c_str(), O_RDONLY | O_DIRECTORY)
                 : c.handle == Handle::fifo      ? ::open((victim + ".fifo").c_str(), O_RDWR)
                                                 : -1;
        if (fd >= 0 && fd != handedOver && ::dup2(fd, handedOver) < 0) ::_exit(125);
        if (fd < 0) ::close(handedOver);
    }));
    ASSERT_TRUE(s.waitExit(5000));
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << s.exitStatus();
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), 2);
    // Standard error is the pty here: the refusal is all that was written.
    const std::string& out = s.output();
    EXPECT_EQ(out.rfind("quorvex: ", 0), 0u) << out;
    EXPECT_NE(out.find(std::to_string(handedOver)), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(s.fileBytes("victim"), "untouched");
    EXPECT_TRUE(s.exists("MSGTMP")) << "the message answered is the BBS's";
}

const HandleCase handleCases[] = {
    {"RegularFileInTheDropFile", Handle::regularFile, true},
    {"RegularFile", Handle::regularFile, false},
    {"Directory", Handle::directory, false},
    {"Fifo", Handle::fifo, false},
    {"ClosedInTheDropFile", Handle::closed, true},
};

INSTANTIATE_TEST_SUITE_P(SessionEnd, NotASocket, ::testing::ValuesIn(handleCases), caseName);

// Magicka's SSH callers: the "socket" is the session's pty, which carries no
// telnet, so none is spoken on it even when the command line asks for it.
TEST(SessionEnd, TerminalHandedOverAsTheSocketIsTakenWithoutTelnet) {
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--socket", "0", "--telnet"}));
    s.send("Over ssh\x1a");
    ASSERT_TRUE(s.waitExit(5000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s)) << s.exitStatus();
    EXPECT_EQ(s.output().find('\xFF'), std::string::npos) << "no telnet command was sent";
    EXPECT_EQ(s.fileBytes("MSGTMP"), "Over ssh" + tagBlock);
}

// --- a signal that ends the sysop's session ----------------------------------------

// Any signal that would end the process ends the editor the host's way: the
// sysop's terminal is given back as it was and the status says which.
struct EndingSignal {
    const char* name;
    int signal;
};

class SignalAtTheConsole : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(SignalAtTheConsole, GivesTheTerminalBack) {
    const EndingSignal& c = GetParam();
    EditorSession s(CallerScreen::Kind::utf8);
    ASSERT_TRUE(s.start({"--local"}));
    ASSERT_TRUE(s.waitForAnyRow(languageText(9))) << s.dump();
    ASSERT_FALSE(s.lineIsCooked()) << "the sysop's terminal is raw while the editor runs";

    ::kill(s.processId(), c.signal);
    ASSERT_TRUE(s.waitExit(5000)) << "still running 5 seconds after the signal";
    EXPECT_TRUE(s.lineIsCooked()) << "the terminal's modes as they were";
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << "killed by signal " << WTERMSIG(s.exitStatus());
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), 128 + c.signal);
    EXPECT_FALSE(s.exists("MSGTMP"));
}

const EndingSignal endingSignals[] = {
    {"Usr1", SIGUSR1},
    {"Alarm", SIGALRM},
    {"CpuLimit", SIGXCPU},
    {"FirstRealTime", SIGRTMIN},
};

INSTANTIATE_TEST_SUITE_P(SessionEnd, SignalAtTheConsole, ::testing::ValuesIn(endingSignals), caseName);

}  // namespace
