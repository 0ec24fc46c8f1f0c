/*
 * Runs CallerLine over real descriptors, a pseudo-terminal or a socket pair, with the test holding
 * the far end as the caller would. Opening the line makes a terminal raw and non-blocking, and
 * closing it has to put back the settings saved before. Between the two, input is fetched without
 * waiting and output stays buffered until a flush. Losing the far end has to show in gone(),
 * whether it is noticed by reading or by writing.
 */
#include "host/linux/caller_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// A pseudo-terminal: the line under test is the slave side.
struct Pty {
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // On failure slave stays -1, which a test can check before using the pair.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    // A value of -1 means not open, so the destructor closes only what was opened and not yet
    // closed.
    int master = -1, slave = -1;
};

TEST(CallerLine, TerminalIsRawWhileOpenAndRestoredAfter) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    int flagsBefore = fcntl(pty.slave, F_GETFL);
    {
        // Declared after pty and in its own scope, so the line is destroyed while the slave is
        // still open and its settings can be read back.
        CallerLine line(pty.slave, pty.slave);
        std::string error;
        ASSERT_TRUE(line.open(error)) << error;
        termios raw{};
        ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
        // Ctrl-S/Ctrl-Q, Ctrl-C/Ctrl-Z and CR are keys, nothing is echoed.
        EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL), 0u);
        EXPECT_EQ(raw.c_lflag & (ISIG | ICANON | ECHO | IEXTEN), 0u);
        EXPECT_EQ(raw.c_oflag & OPOST, 0u);
        EXPECT_NE(fcntl(pty.slave, F_GETFL) & O_NONBLOCK, 0);

        ASSERT_EQ(::write(pty.master, "\x13\x11\x03\x1a\r", 5), 5);
        line.wait(1000, -1);
        std::string got;
        for (int b; (b = line.takeByte()) >= 0;) got.push_back(static_cast<char>(b));
        EXPECT_EQ(got, "\x13\x11\x03\x1a\r");

    }  // the destructor restores too
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(fcntl(pty.slave, F_GETFL), flagsBefore);
}

TEST(CallerLine, ReadsNeverWaitAndOutputWaitsForFlush) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    CallerLine line(sv[0], sv[0]);
    std::string error;
    ASSERT_TRUE(line.open(error));
    line.readAvailable();
    EXPECT_EQ(line.takeByte(), -1);
    line.write("abc", 3);
    char buf[16];
    EXPECT_EQ(::recv(sv[1], buf, sizeof buf, MSG_DONTWAIT), -1);  // still buffered
    EXPECT_TRUE(line.flush(-1));
    EXPECT_EQ(::recv(sv[1], buf, sizeof buf, MSG_DONTWAIT), 3);
    EXPECT_FALSE(line.gone());
    // The settings go back through sv[0], so this has to come before the close.
    line.restore();
    ::close(sv[0]);
    ::close(sv[1]);
}

TEST(CallerLine, VanishedCallerIsGone) {
    struct Case {
        const char* how;
    } cases[] = {{"end of file"}, {"broken pipe"}, {"terminal hang-up"}};
    // Writing to a socket whose peer has closed raises SIGPIPE, which by default would end the
    // test program before gone() could be checked.
    std::signal(SIGPIPE, SIG_IGN);
    for (const Case& c : cases) {
        std::string how = c.how;
        if (how == "terminal hang-up") {
            Pty pty;
            CallerLine line(pty.slave, pty.slave);
            std::string error;
            ASSERT_TRUE(line.open(error));
            ::close(pty.master);
            // Keeps the destructor of Pty from closing the same number twice.
            pty.master = -1;
            line.wait(1000, -1);
            line.readAvailable();
            EXPECT_TRUE(line.gone()) << how;
            continue;
        }
        int sv[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        CallerLine line(sv[0], sv[0]);
        std::string error;
        ASSERT_TRUE(line.open(error));
        ::close(sv[1]);
        if (how == "end of file") {
            line.wait(1000, -1);
            line.readAvailable();
        } else {
            // Nothing is read in this case, so the failed write alone has to mark the caller as
            // gone.
            line.write("x", 1);
            line.flush(-1);
        }
        EXPECT_TRUE(line.gone()) << how;
        line.restore();
        ::close(sv[0]);
    }
    std::signal(SIGPIPE, SIG_DFL);
}

TEST(CallerLine, UnopenedDescriptorIsRefused) {
    // A number assumed not to be open in the test process; the error has to name it.
    CallerLine line(987, 987);
    std::string error;
    EXPECT_FALSE(line.open(error));
    EXPECT_NE(error.find("987"), std::string::npos);
}

}  // namespace
