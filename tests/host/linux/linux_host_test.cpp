#include "host/linux/linux_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/host_services.h"
#include "host/key_codes.h"
#include "tests/host/temp_dir_test.h"
#include "tests/support/file_contents.h"

namespace fs = std::filesystem;

namespace {

std::vector<KeyCode> offered;
bool takeCursorKeys(KeyCode k) {
    offered.push_back(k);
    return k == Key::up || k == Key::altP;
}

class LinuxHostTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        config.logFile = (dir / "host.log").string();
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        offered.clear();
    }
    void TearDown() override {
        for (int fd : sv)
            if (fd >= 0) ::close(fd);
        TempDirTest::TearDown();
    }

    std::unique_ptr<LinuxHost> startHost(LinuxHost::Mode mode = LinuxHost::Mode::caller) {
        auto host = std::make_unique<LinuxHost>(mode, sv[0], sv[0], config);
        std::string error;
        EXPECT_TRUE(host->start(error)) << error;
        setCurrentHost(host.get());
        return host;
    }
    void callerTypes(const std::string& s) {
        ASSERT_EQ(::write(sv[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    std::string callerSees() {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = ::recv(sv[1], buf, sizeof buf, MSG_DONTWAIT)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    void hangUp() {
        ::close(sv[1]);
        sv[1] = -1;
    }
    std::vector<std::string> logLines() {
        std::ifstream in(config.logFile);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Waits for keys the way the editor does: release the slice between polls.
    static int waitKey() {
        for (;;) {
            if (int k = HostGetKey()) return k;
            HostReleaseTimeSlice();
        }
    }

    HostConfig config;
    int sv[2] = {-1, -1};
};

TEST_F(LinuxHostTest, CallerKeysNeverWaitAndComeMarkedRemote) {
    auto host = startHost();
    EXPECT_EQ(HostGetKey(), 0);
    callerTypes(std::string("a\0\x1b[A", 5));
    std::string got;
    for (int k; (k = HostGetKey()) != 0;) {
        got.push_back(static_cast<char>(k));
        EXPECT_TRUE(HostKeyIsRemote());
    }
    // The caller's escape sequences are the editor's to decode; NUL is no key.
    EXPECT_EQ(got, "a\x1b[A");
}

TEST_F(LinuxHostTest, TelnetAndUtf8CallerGetsKeysAndCharacters) {
    auto host = std::make_unique<LinuxHost>(LinuxHost::Mode::caller, sv[0], sv[0], config);
    host->setLineCoding(true, true);
    std::string error;
    ASSERT_TRUE(host->start(error)) << error;
    setCurrentHost(host.get());
    // DO ECHO's option byte 1 must not become Ctrl-A; é arrives in two reads
    // with a resize between its bytes; the no-break space is CP437's 255;
    // CR NUL is one Enter.
    callerTypes(
        "\xFF\xFD\x01"
        "a\xC3");
    EXPECT_EQ(HostGetKey(), 'a');
    EXPECT_EQ(HostGetKey(), 0);
    callerTypes(std::string("\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0\xA9\xC2\xA0\r\0\xFF\xFD\x18", 18));
    std::string got;
    for (int k; (k = HostGetKey()) != 0;) got.push_back(static_cast<char>(k));
    EXPECT_EQ(got, "\x82\xFF\r");
    // Text goes out in UTF-8 with the codes as bytes; the only telnet the
    // caller sees is the one refusal owed.
    HostPrintf("\x1b[1;1H\xC9\xCD\xBB");
    HostSendRawChar('\x16');
    HostSendRawChar('\x01');
    HostSendRawChar('\xFF');
    HostReleaseTimeSlice();
    EXPECT_EQ(callerSees(),
              "\xFF\xFC\x18"
              "\x1b[1;1H╔═╗\x16\x01\xFF\xFF");
}

// A window report while the editor runs reaches it the one way a size
// change takes: counted, the new rows as the screen length; the same size
// again is no change.
TEST_F(LinuxHostTest, WindowReportDuringTheSessionIsAScreenChange) {
    auto host = std::make_unique<LinuxHost>(LinuxHost::Mode::caller, sv[0], sv[0], config);
    host->setLineCoding(true, false);
    std::string error;
    ASSERT_TRUE(host->start(error)) << error;
    host->followWindowReports(true);
    auto naws = [](char rows) { return std::string("\xFF\xFA\x1F\x00\x50\x00", 6) + rows + "\xFF\xF0"; };
    std::vector<std::uint32_t> changes;
    std::vector<int> lengths;
    host->run([&] {
        for (char rows : {'\x28', '\x28', '\x12'}) {
            callerTypes(naws(rows) + "x");
            EXPECT_EQ(waitKey(), 'x');
            changes.push_back(HostScreenChanges());
            lengths.push_back(HostData().screenLength);
        }
        return 0;
    });
    EXPECT_EQ(changes, (std::vector<std::uint32_t>{1, 1, 2}));
    EXPECT_EQ(lengths, (std::vector<int>{40, 40, 18}));
}

// A terminal's resize (SIGWINCH, the size read from the terminal): the
// sysop's terminal sizes the console, within ROWS, and the screen a row
// less for the sysop's bar; a caller's terminal line is the caller's
// window. A length fixed on the command line stays, and a caller on a
// socket keeps the screen whatever terminal the process was started from.
struct TerminalResize {
    const char* name;
    LinuxHost::Mode mode;
    bool onTerminal;                // else a socket
    bool follow;                    // no --screen-length
    int rowsSetting;                // ROWS (0: none)
    int startConsole, startLength;  // on a terminal of 30 rows
    int newRows;
    int consoleRows, screenLength;  // afterwards
};

void PrintTo(const TerminalResize& c, std::ostream* os) { *os << c.name; }

class TerminalResizeTest : public LinuxHostTest, public ::testing::WithParamInterface<TerminalResize> {
protected:
    void TearDown() override {
        if (master >= 0) ::close(master);
        if (terminal >= 0) ::close(terminal);
        LinuxHostTest::TearDown();
    }
    // A pseudo-terminal of rows x 80; false when none could be had.
    bool openTerminal(int rows) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
        terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        return terminal >= 0 && setRows(rows);
    }
    bool setRows(int rows) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = 80;
        return ::ioctl(master, TIOCSWINSZ, &size) == 0;
    }
    void drain() {
        char buf[4096];
        while (::read(master, buf, sizeof buf) > 0) {}
    }
    int master = -1, terminal = -1;
};

TEST_P(TerminalResizeTest, SizesTheScreenItBelongsTo) {
    const TerminalResize& c = GetParam();
    ASSERT_TRUE(openTerminal(30));
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    if (c.rowsSetting > 0) {
        config.displayRows = c.rowsSetting;
        config.displayRowsSet = true;
    }
    int fd = c.onTerminal ? terminal : sv[0];
    LinuxHost host(c.mode, fd, fd, config);
    host.values.screenLength = 24;
    host.followWindowReports(c.follow);
    std::string error;
    ASSERT_TRUE(host.start(error)) << error;
    host.fitCallerConsole();
    setCurrentHost(&host);
    EXPECT_EQ(host.console().rows(), c.startConsole);
    EXPECT_EQ(HostData().screenLength, c.startLength);
    ASSERT_TRUE(setRows(c.newRows));
    ::kill(::getpid(), SIGWINCH);
    // Taken as the editor goes to sleep, the resize is the editor's to
    // follow first: no sleep (the signal read would not wake it).
    std::int32_t before = HostTickCount();
    HostIdleWait(91);
    EXPECT_LT(HostTickCount() - before, 91) << "slept over the resize";
    drain();
    EXPECT_EQ(HostScreenChanges(), 1u);
    EXPECT_EQ(host.console().rows(), c.consoleRows);
    EXPECT_EQ(HostData().screenLength, c.screenLength);
    host.finish();
    drain();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalResizeTest,
    ::testing::Values(
        TerminalResize{"SysopTerminal", LinuxHost::Mode::local, true, true, 0, 30, 29, 40, 40, 39},
        TerminalResize{"SysopTerminalWithinRows", LinuxHost::Mode::local, true, true, 30, 30, 29, 40, 30, 29},
        TerminalResize{"SysopTerminalLowerThanRows", LinuxHost::Mode::local, true, true, 30, 30, 29, 20, 20,
                       19},
        TerminalResize{"SysopTinyTerminal", LinuxHost::Mode::local, true, true, 0, 30, 29, 5, 10, 9},
        TerminalResize{"SysopFixedLength", LinuxHost::Mode::local, true, false, 0, 30, 24, 40, 40, 24},
        // The BBS's pty at start says nothing of the caller's screen.
        TerminalResize{"CallerTerminal", LinuxHost::Mode::caller, true, true, 0, 25, 24, 40, 41, 40},
        TerminalResize{"CallerTerminalWithinRows", LinuxHost::Mode::caller, true, true, 30, 25, 24, 40, 30,
                       40},
        // A SIGWINCH of another terminal's: the caller's is as it was.
        TerminalResize{"CallerTerminalAsItWas", LinuxHost::Mode::caller, true, true, 0, 25, 24, 30, 25, 24},
        TerminalResize{"CallerFixedLength", LinuxHost::Mode::caller, true, false, 0, 25, 24, 40, 25, 24},
        TerminalResize{"CallerOnASocket", LinuxHost::Mode::caller, false, true, 0, 25, 24, 40, 25, 24}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LinuxHostTest, OutputWaitsUntilTheHostWaitsForInput) {
    auto host = startHost();
    HostPrintf("\x1b[2;3HHello %s", "caller");
    HostSendRawChar('\x07');
    EXPECT_EQ(callerSees(), "");
    HostReleaseTimeSlice();
    EXPECT_EQ(callerSees(), "\x1b[2;3HHello caller\x07");
    // The console grid is fed too, raw bytes excepted.
    EXPECT_EQ(host->console().rowText(1), "  Hello caller");
    EXPECT_TRUE(HostRemoteOutputOn());
}

TEST_F(LinuxHostTest, ReleasingTheTimeSliceWaitsForTheNextTick) {
    auto host = startHost();
    std::int32_t start = HostTickCount();
    int releases = 0;
    while (HostTickCount() < start + 3) {
        HostReleaseTimeSlice();
        ++releases;
    }
    // One release per tick, give or take the tick it started in; a host
    // that did not wait would release thousands of times.
    EXPECT_LE(releases, 5);
}

TEST_F(LinuxHostTest, ReleaseReturnsAtOnceWhenInputIsWaiting) {
    auto host = startHost();
    callerTypes("k");
    HostReleaseTimeSlice();
    std::int32_t before = HostTickCount();
    HostReleaseTimeSlice();  // the byte is read, not yet taken: no wait
    EXPECT_EQ(HostGetKey(), 'k');
    EXPECT_LE(HostTickCount() - before, 1);
}

TEST_F(LinuxHostTest, IdleWaitSendsTheOutputAndSleepsItsTicks) {
    auto host = startHost();
    HostPrintf("echo");
    std::int32_t start = HostTickCount();
    HostIdleWait(3);
    EXPECT_EQ(callerSees(), "echo");
    EXPECT_GE(HostTickCount(), start + 3) << "woke before the editor's time";
}

TEST_F(LinuxHostTest, IdleWaitWithoutEndReturnsForInput) {
    auto host = startHost();
    callerTypes("k");
    HostIdleWait(-1);  // would sleep for good if the byte did not wake it
    EXPECT_EQ(HostGetKey(), 'k');
}

TEST_F(LinuxHostTest, IdleTimeoutEndsAnEditorThatSleepsWithoutEnd) {
    config.idleTimeoutSeconds = 1;
    auto host = startHost();
    host->run([&] {
        for (;;) {
            HostIdleWait(-1);
            HostGetKey();
        }
        return 0;
    });
    EXPECT_EQ(host->endReason(), LinuxHost::End::idle);
}

TEST_F(LinuxHostTest, LoneLocalEscWakesAnEditorThatSleepsWithoutEnd) {
    auto host = startHost(LinuxHost::Mode::local);
    callerTypes("\x1b");
    std::int32_t start = HostTickCount();
    int key = 0;
    // Without the host's own deadline only the console clock's next minute
    // would end the sleep after the Esc.
    while (key == 0) {
        key = HostGetKey();
        if (key == 0) HostIdleWait(-1);
    }
    EXPECT_EQ(key, 0x1b);
    EXPECT_LT(HostTickCount() - start, 5 * 18) << "a generous bound; the Esc is due after a few ticks";
}

TEST_F(LinuxHostTest, HangUpEndsTheEditorLikeHostExit) {
    auto host = startHost();
    bool afterWait = false;
    int status = host->run([&] {
        HostPrintf("Type something");
        hangUp();
        waitKey();
        afterWait = true;
        return 0;
    });
    EXPECT_FALSE(afterWait);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host->endReason(), LinuxHost::End::hangUp);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("hung up"), std::string::npos);
}

TEST_F(LinuxHostTest, HangUpByEndOfFile) {
    auto host = startHost();
    hangUp();
    int status = host->run([&] {
        waitKey();
        return 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host->endReason(), LinuxHost::End::hangUp);
}

TEST_F(LinuxHostTest, BrokenPipeOnOutputIsAHangUpNotACrash) {
    auto host = startHost();
    ::shutdown(sv[1], SHUT_RD);  // the caller takes no more output
    int status = host->run([&] {
        for (int i = 0; i < 100; ++i) HostPrintf("%0200d\r\n", i);
        waitKey();
        return 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host->endReason(), LinuxHost::End::hangUp);
}

TEST_F(LinuxHostTest, ExitAndNormalReturn) {
    {
        auto host = startHost();
        EXPECT_EQ(host->run([] {
            HostExit();
            return 1;
        }),
                  0);
        EXPECT_EQ(host->endReason(), LinuxHost::End::exitCalled);
    }
    auto host = startHost();
    EXPECT_EQ(host->run([] { return 0; }), 0);
    EXPECT_EQ(host->endReason(), LinuxHost::End::returned);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(LinuxHostTest, TerminatingSignalEndsTheRunAndIsLogged) {
    auto host = startHost();
    int status = host->run([&] {
        ::kill(::getpid(), SIGTERM);
        waitKey();
        return 0;
    });
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(host->endReason(), LinuxHost::End::signal);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("signal 15"), std::string::npos);
}

TEST_F(LinuxHostTest, IdleTimeoutEndsTheRun) {
    config.idleTimeoutSeconds = 1;
    auto host = startHost();
    host->run([&] {
        waitKey();
        return 0;
    });
    EXPECT_EQ(host->endReason(), LinuxHost::End::idle);
}

TEST_F(LinuxHostTest, IdleTicksLeftCountDownAndAKeyStartsThemAgain) {
    {
        auto host = startHost();
        EXPECT_EQ(HostIdleTimeout(), 0) << "no IDLETIMEOUT: no limit";
        EXPECT_LT(HostIdleTicksLeft(), 0);
    }
    config.idleTimeoutSeconds = 2;
    auto host = startHost();
    EXPECT_EQ(HostIdleTimeout(), 36);
    std::int32_t atStart = HostIdleTicksLeft();
    EXPECT_LE(atStart, 37);
    EXPECT_GT(atStart, 0);
    HostIdleWait(4);
    std::int32_t later = HostIdleTicksLeft();
    EXPECT_LE(later, atStart - 4) << "the ticks slept are gone";
    callerTypes("k");
    HostIdleWait(-1);  // wakes for the key
    EXPECT_EQ(HostGetKey(), 'k');
    EXPECT_GT(HostIdleTicksLeft(), later) << "the key started the count again";
}

// The sysop's terminal shows the console, which does not sound: the bell
// the caller would hear is rung there once.
TEST_F(LinuxHostTest, TheSysopHearsTheBell) {
    auto host = startHost(LinuxHost::Mode::local);
    HostReleaseTimeSlice();
    EXPECT_EQ(callerSees().find('\a'), std::string::npos);
    HostPrintf("x\ay");
    HostReleaseTimeSlice();
    std::string drawn = callerSees();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\a'), 1) << drawn;
    EXPECT_NE(drawn.find("xy"), std::string::npos) << "the bell takes no cell";
    HostReleaseTimeSlice();
    EXPECT_EQ(callerSees().find('\a'), std::string::npos) << "rung once";
}

TEST_F(LinuxHostTest, LogLinesAreStampedAndSingle) {
    auto host = startHost();
    HostLog(0, "%s: No (valid) language file found!\nsecond", "Quorvex");
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& l = lines[0];
    // "YYYY-MM-DD HH:MM:SS ..."
    ASSERT_GT(l.size(), 20u);
    EXPECT_TRUE(std::isdigit(l[0]) && l[4] == '-' && l[7] == '-' && l[10] == ' ' && l[13] == ':' &&
                l[16] == ':')
        << l;
    EXPECT_NE(l.find("Quorvex: No (valid) language file found! second"), std::string::npos) << l;
}

// A sysop who names no log file, or one that cannot take the line (a
// directory; a full disk, which shows only when the line is flushed), finds
// the line in the system log instead.
TEST_F(LinuxHostTest, WithoutAWritableLogFileLinesGoToTheSystemLog) {
    for (std::string logFile : {std::string(), dir.string(), std::string("/dev/full")}) {
        SCOPED_TRACE(logFile.empty() ? "no LOGFILE" : "LOGFILE " + logFile);
        config.logFile = logFile;
        auto host = startHost();
        std::vector<std::string> sent;
        host->systemLog = [&](const std::string& line) { sent.push_back(line); };
        HostLog(0, "%s: could not read MSGINF\nin two lines", "Quorvex");
        EXPECT_EQ(sent, std::vector<std::string>{"Quorvex: could not read MSGINF in two lines"});
        host->finish();
    }
}

TEST_F(LinuxHostTest, LocalKeyboardKeysAndTheDrawnConsole) {
    config.displayRows = 25;
    auto host = startHost(LinuxHost::Mode::local);
    host->values.userName = "Sysop Sam";
    host->values.screenLength = 24;
    HostInstallHandler(6, takeCursorKeys);
    callerTypes("\x1b[Ax\x1bOP\x1bpy");
    EXPECT_EQ(HostGetKey(), 'x');
    EXPECT_FALSE(HostKeyIsRemote());
    EXPECT_EQ(HostGetKey(), 'y');
    EXPECT_EQ(offered, (std::vector<KeyCode>{Key::up, Key::f1, Key::altP}));  // F1 refused, dropped
    EXPECT_EQ(HostGetKey(), 0);
    EXPECT_FALSE(HostRemoteOutputOn());

    HostPrintf("\x1b[1;1H\xC9\xCD\xBB");
    HostSendRawChar('Z');
    HostReleaseTimeSlice();
    std::string drawn = callerSees();
    EXPECT_NE(drawn.find("\x1b[?1049h"), std::string::npos);  // the terminal is taken over
    EXPECT_NE(drawn.find("╔═╗"), std::string::npos);
    EXPECT_EQ(drawn.find("\xC9\xCD\xBB"), std::string::npos);  // no raw code page bytes
    EXPECT_EQ(drawn.find('Z'), std::string::npos);
    EXPECT_NE(drawn.find("\x1b[25;1H"), std::string::npos);  // the status bar row
    EXPECT_NE(drawn.find("Sysop Sam"), std::string::npos);

    callerTypes("\x1b");  // a lone Esc comes out after a short wait
    int k = waitKey();
    EXPECT_EQ(k, 0x1B);
    host->finish();
    EXPECT_NE(callerSees().find("\x1b[?1049l"), std::string::npos);  // and given back
}

TEST_F(LinuxHostTest, FileTransferFromTheCaller) {
    std::string upload = (dir / "upload.txt").string();
    std::ofstream(upload, std::ios::binary) << "attached text\n";
    config.receiveCommand = {"cp", upload, "."};
    auto host = startHost();
    std::string target = (dir / "Quorvex.MSG").string(), log = (dir / "Quorvex.LOG").string();
    HostMenuFunction(33, ("/D /F=" + target + " /L=" + log).c_str());
    EXPECT_EQ(fileContents(log), "RCV " + target + " 14\r\n");
    EXPECT_TRUE(fs::exists(target));

    // Nothing received: no log, a line in the host's log.
    fs::remove(log);
    fs::remove(target);
    config.receiveCommand = {"false"};
    auto second = startHost();
    HostMenuFunction(33, ("/D /F=" + target + " /L=" + log).c_str());
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(LinuxHostTest, SignalsAndPipeAreBackAsTheyWereAfterTheRun) {
    sigset_t before, after;
    sigprocmask(SIG_SETMASK, nullptr, &before);
    {
        auto host = startHost();
        host->run([] { return 0; });
    }
    sigprocmask(SIG_SETMASK, nullptr, &after);
    EXPECT_EQ(sigismember(&after, SIGTERM), sigismember(&before, SIGTERM));
    struct sigaction pipe {};
    sigaction(SIGPIPE, nullptr, &pipe);
    EXPECT_EQ(pipe.sa_handler, SIG_DFL);
}

}  // namespace
