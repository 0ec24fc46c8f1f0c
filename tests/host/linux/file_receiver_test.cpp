/*
 * Runs real command-line programs as the receive program of FileReceiver, with two pipes standing
 * in for the caller's line. Each program works in a private directory beside the target; exactly
 * one regular file left there is moved to the target and written to the log. The tests follow the
 * other ways a receive can end: nothing usable, too large, too slow, cancelled, idle or ended by
 * the host. After those, the target and the private directory must not be left behind. The last
 * tests cover telnet bytes and what the caller gets to see.
 */
#include "host/linux/file_receiver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/linux/telnet_filter.h"
#include "tests/host/temp_dir_test.h"
#include "tests/support/file_contents.h"

namespace fs = std::filesystem;

namespace {

class FileReceiverTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directories(dir / "node");
        fs::create_directories(dir / "outside");
        source = (dir / "outside" / "upload.txt").string();
        // These are 23 bytes with the CR LF, the size the log lines below expect. The temporary
        // stream closes at the end of the statement, so the file is complete before a program
        // copies it.
        std::ofstream(source, std::ios::binary) << "Hello from the caller\r\n";
        request.target = (dir / "node" / "Quorvex.MSG").string();
        request.log = (dir / "node" / "Quorvex.LOG").string();
        ASSERT_EQ(::pipe(toChild), 0);
        ASSERT_EQ(::pipe(fromChild), 0);
    }
    void TearDown() override {
        // Ends a test has already closed are -1, and closing -1 fails without touching another
        // descriptor.
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
        TempDirTest::TearDown();
    }

    bool receive(FileReceiver& r) { return r.receive(request, toChild[0], fromChild[1]); }
    // Reads until end of file, which comes only when no write end is open, so the test's own is
    // closed first. Call it after the last receive of a test, as the line has no output
    // afterwards.
    std::string childOutput() {
        ::close(fromChild[1]);
        fromChild[1] = -1;
        std::string out;
        char buf[256];
        for (ssize_t n; (n = ::read(fromChild[0], buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    static std::string read(const std::string& path) { return fileContents(path); }
    // Looks beside the target, where the private directories are made, for a name with their
    // prefix.
    bool privateDirsLeft() {
        for (const auto& e : fs::directory_iterator(dir / "node"))
            if (e.path().filename().string().rfind(".quorvex-receive-", 0) == 0) return true;
        return false;
    }

    std::string source;
    FileReceiver::Request request;
    int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
};

TEST(FileReceiverParameters, TargetAndLogFromTheEditorsParameters) {
    FileReceiver::Request r;
    ASSERT_TRUE(FileReceiver::parseParameters("/D /F=/bbs/Quorvex.MSG /L=/bbs/Quorvex.LOG", r));
    EXPECT_EQ(r.target, "/bbs/Quorvex.MSG");
    EXPECT_EQ(r.log, "/bbs/Quorvex.LOG");
    FileReceiver::Request none;
    // Both names are needed: a missing /L= fails, and so do empty names.
    EXPECT_FALSE(FileReceiver::parseParameters("/D /F=/bbs/x", none));
    EXPECT_FALSE(FileReceiver::parseParameters("/D /F= /L=", none));
}

TEST(FileReceiverParameters, NamesAreTakenWholeBlanksAndAll) {
    const std::string longDir = "/bbs/" + std::string(200, 'n') + "/";
    // A name ends only where a blank is followed by a real switch. In "/a  b /Logs/x.MSG" the "
    // /L" has no = after it and stays in the name, and the /F= inside /D/F=x has no blank before
    // it. Switches may come in any order and in lower case. The long directory is 206 characters,
    // to show that names are not cut.
    const struct {
        std::string parameters, target, log;
    } cases[] = {
        {"/D /F=/bbs/node 1/Quorvex.MSG /L=/bbs/node 1/Quorvex.LOG", "/bbs/node 1/Quorvex.MSG",
         "/bbs/node 1/Quorvex.LOG"},
        {"/D /F=/a  b /Logs/x.MSG /L=/a  b /Logs/x.LOG", "/a  b /Logs/x.MSG", "/a  b /Logs/x.LOG"},
        {"/l=/x/y.LOG /d /f=/x/y.MSG", "/x/y.MSG", "/x/y.LOG"},
        {"/D /F=/D/F=x /L=/Data/y", "/D/F=x", "/Data/y"},
        {"/D /F=" + longDir + "Quorvex.MSG /L=" + longDir + "Quorvex.LOG", longDir + "Quorvex.MSG",
         longDir + "Quorvex.LOG"},
    };
    for (const auto& c : cases) {
        FileReceiver::Request r;
        ASSERT_TRUE(FileReceiver::parseParameters(c.parameters, r)) << c.parameters;
        EXPECT_EQ(r.target, c.target) << c.parameters;
        EXPECT_EQ(r.log, c.log) << c.parameters;
    }
}

TEST_F(FileReceiverTest, OneFileIsMovedToTheTargetAndLogged) {
    // The dot is the private directory, because the program is started with it as its working
    // directory.
    FileReceiver r({"cp", source, "."});
    ASSERT_TRUE(receive(r)) << r.why();
    EXPECT_EQ(read(request.target), "Hello from the caller\r\n");
    EXPECT_EQ(read(request.log), "RCV " + request.target + " 23\r\n");
    // "RCV " fills positions 0 to 3, so the name starts at 4 and must be followed by a blank.
    EXPECT_EQ(read(request.log).substr(4, request.target.size() + 1), request.target + " ");
    EXPECT_FALSE(privateDirsLeft());
}

// Links planted at the target and the log are replaced, not written
// through, and no scratch name is left beside them.
TEST_F(FileReceiverTest, LinksAtTheTargetAndTheLogAreReplaced) {
    std::string victim = (dir / "outside" / "victim").string();
    std::ofstream(victim, std::ios::binary) << "untouched";
    fs::create_symlink(victim, request.target);
    fs::create_symlink(victim, request.log);
    FileReceiver r({"cp", source, "."});
    ASSERT_TRUE(receive(r)) << r.why();
    EXPECT_EQ(read(victim), "untouched");
    EXPECT_FALSE(fs::is_symlink(request.log));
    EXPECT_EQ(read(request.log), "RCV " + request.target + " 23\r\n");
    EXPECT_EQ(read(request.target), "Hello from the caller\r\n");
    // Just the target and the log may be there; a leftover scratch name would make it three.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "node")) ++entries;
    EXPECT_EQ(entries, 2);
}

TEST_F(FileReceiverTest, ProgramTalksOnTheCallersLine) {
    ASSERT_EQ(::write(toChild[1], "typed", 5), 5);
    ::close(toChild[1]);
    toChild[1] = -1;
    // The program reads its five bytes from the caller's line. Its file name, got, does not
    // matter, since the file is moved to the target's name.
    FileReceiver r({"dd", "of=got", "bs=5", "count=1", "status=none"});
    ASSERT_TRUE(receive(r)) << r.why();
    EXPECT_EQ(read(request.target), "typed");

    FileReceiver where({"pwd"});
    EXPECT_FALSE(receive(where));  // prints, receives nothing
    std::string cwd = childOutput();
    // The line holds only what pwd printed, as dd ran with status=none. Finding the prefix at
    // position 0 shows that the program ran in a private directory beside the target.
    EXPECT_EQ(cwd.rfind((dir / "node" / ".quorvex-receive-").string(), 0), 0u) << cwd;
}

TEST_F(FileReceiverTest, NothingUsableReceivedMeansNoLog) {
    // Between them the programs fail, succeed without a file, do not exist, leave a link, leave a
    // directory, leave two files or outlast the time limit. Only the last has a short limit, 50
    // ms, so the others cannot fail merely for being slow.
    struct Case {
        std::vector<std::string> command;
        std::uint64_t sizeLimit;
        int timeLimitMs;
    } cases[] = {
        {{"false"}, 4u << 20, 120000},
        {{"true"}, 4u << 20, 120000},
        {{"no-such-receive-program"}, 4u << 20, 120000},
        {{"ln", "-s", "/etc/passwd", "link"}, 4u << 20, 120000},
        {{"mkdir", "sub"}, 4u << 20, 120000},
        {{"cp", "/etc/hostname", "/etc/passwd", "."}, 4u << 20, 120000},
        {{"sleep", "30"}, 4u << 20, 50},
    };
    for (const Case& c : cases) {
        FileReceiver r(c.command);
        r.sizeLimit = c.sizeLimit;
        r.timeLimitMs = c.timeLimitMs;
        EXPECT_FALSE(receive(r)) << c.command[0];
        EXPECT_FALSE(r.why().empty());
        EXPECT_FALSE(fs::exists(request.target)) << c.command[0];
        EXPECT_FALSE(fs::exists(request.log)) << c.command[0];
        EXPECT_FALSE(privateDirsLeft()) << c.command[0];
    }
    // Clearing away the private directory must remove the link, not the file it points to.
    EXPECT_TRUE(fs::exists("/etc/passwd"));
}

// A program that dies of the size limit while the sender streams: the
// sender is told to stop, and the log says why nothing came.
TEST_F(FileReceiverTest, UploadOverTheSizeLimitStopsTheSenderAndIsLoggedAsRefused) {
    // These 32770 bytes are written before anything reads them, so they have to fit the pipe;
    // Linux gives one 65536 bytes by default.
    std::string stream = "**" + std::string(32 * 1024, 'u');
    ASSERT_EQ(::write(toChild[1], stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
    FileReceiver r({"dd", "of=got", "bs=512", "status=none"});
    // In blocks of 512 the eighth fills the 4096 bytes exactly and the ninth goes over. Unlike the
    // other failures here this one writes a log, with the limit as its number.
    r.sizeLimit = 4096;
    EXPECT_FALSE(receive(r));
    EXPECT_EQ(r.failure(), FileReceiver::Failure::tooLarge);
    EXPECT_NE(r.why().find("larger than the limit"), std::string::npos) << r.why();
    EXPECT_EQ(read(request.log), "BIG " + request.target + " 4096\r\n");
    EXPECT_FALSE(fs::exists(request.target));
    EXPECT_FALSE(privateDirsLeft());
    EXPECT_NE(childOutput().find("\x18\x18\x18\x18\x18\x18\x18\x18"), std::string::npos);
}

// A program still waiting for the upload is ended, not waited for.
TEST_F(FileReceiverTest, TheReceiveIsLeftWithoutWaitingForTheProgram) {
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const struct {
        const char* name;
        std::string callerSends;
        bool stopped;
        const char* why;
        // A limit of 0 turns the idle check off, so cases that leave it out cannot end that way.
        int idleLimitMs = 0;
        FileReceiver::Failure failure = FileReceiver::Failure::other;
    } cases[] = {
        {"NoUploadInTime", "", false, "no upload began"},
        {"EscTwice", "\x1b\x1b", false, "cancelled by the caller"},
        {"CtrlXFiveTimes", "\x18\x18\x18\x18\x18", false, "cancelled by the caller"},
        {"HostEnds", "", true, "ended by the host"},
        {"CallerIdle", "", false, "no key for too long", 100, FileReceiver::Failure::idle},
    };
    for (const auto& c : cases) {
        FileReceiver r({"sleep", "60"});
        r.timeLimitMs = 600000;
        // Only NoUploadInTime gets the short wait of 100 ms. In the other cases this limit is ten
        // minutes, so that the reason under test is the one that ends the receive.
        r.uploadWaitMs = c.callerSends.empty() && !c.stopped && c.idleLimitMs == 0 ? 100 : 600000;
        r.idleLimitMs = c.idleLimitMs;
        int asked = 0;
        r.stopFd = stop[0];
        r.stopRequested = [&] {
            char b;
            // Takes one byte for each call and waits if there is none, so it may be called only
            // once stopFd has something to read. Leaving the byte there would wake the receive
            // again at once.
            while (::read(stop[0], &b, 1) != 1) {}
            return ++asked > 1;  // the first wake-up is not an end
        };
        if (c.stopped) {
            // Two bytes make two wake-ups: a brings asked to 1 and the receive goes on, b brings
            // it to 2 and ends it. Both are then used up, so the next case finds the pipe empty.
            ASSERT_EQ(::write(stop[1], "ab", 2), 2);
        }
        if (!c.callerSends.empty()) {
            ASSERT_EQ(::write(toChild[1], c.callerSends.data(), c.callerSends.size()),
                      static_cast<ssize_t>(c.callerSends.size()));
        }
        EXPECT_FALSE(receive(r)) << c.name;
        EXPECT_EQ(r.why(), c.why) << c.name;
        EXPECT_EQ(r.failure(), c.failure) << c.name;
        EXPECT_EQ(asked, c.stopped ? 2 : 0) << c.name;
        EXPECT_FALSE(fs::exists(request.log)) << c.name;
        EXPECT_FALSE(privateDirsLeft()) << c.name;
    }
    ::close(stop[0]);
    ::close(stop[1]);
    // The sender is told the receiver gave up.
    EXPECT_NE(childOutput().find("\x18\x18\x18\x18\x18\x18\x18\x18"), std::string::npos);
}

// This thread's sleeps (voluntary context switches) and processor time.
struct ThreadUse {
    long sleeps;
    long cpuMs;
};
ThreadUse threadUse() {
    // RUSAGE_THREAD counts the calling thread alone, so the time of the receive program is left
    // out. User and system time are added in microseconds: 200000 and 60000 make 260 ms.
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    long us = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
    return {u.ru_nvcsw, us / 1000};
}

// While nothing happens the receive sleeps until the next limit, a key, the
// program's output or its end: a second and a half of waiting costs a few
// wake-ups, not one every few milliseconds, and no spinning either.
TEST_F(FileReceiverTest, AReceiveWithNothingToDoSleeps) {
    const struct {
        const char* name;
        std::vector<std::string> command;
        std::string callerSends;
        int timeLimitMs, uploadWaitMs, idleLimitMs;
        const char* why;
    } cases[] = {
        {"WaitingForTheUpload", {"sleep", "60"}, "", 600000, 1500, 0, "no upload began"},
        {"CallerIdle", {"sleep", "60"}, "", 600000, 600000, 1500, "no key for too long"},
        {"UploadBegunThenQuiet", {"sleep", "60"}, "**", 1500, 600000, 0, "receive program took too long"},
        // The line closes at once, the program ends a second later: its end
        // is seen without the time limit.
        {"ProgramLeftItsLine",
         {"sh", "-c", "exec 0<&- 1>&-; sleep 1"},
         "",
         5000,
         600000,
         0,
         "nothing received"},
    };
    for (const auto& c : cases) {
        FileReceiver r(c.command);
        r.timeLimitMs = c.timeLimitMs;
        r.uploadWaitMs = c.uploadWaitMs;
        r.idleLimitMs = c.idleLimitMs;
        if (!c.callerSends.empty()) {
            ASSERT_EQ(::write(toChild[1], c.callerSends.data(), c.callerSends.size()),
                      static_cast<ssize_t>(c.callerSends.size()));
        }
        ThreadUse before = threadUse();
        EXPECT_FALSE(receive(r)) << c.name;
        ThreadUse after = threadUse();
        EXPECT_EQ(r.why(), c.why) << c.name;
        // Waking every 10 ms for 1500 ms would give about 150 sleeps, while a loop that never
        // sleeps would show up in the processor time instead.
        EXPECT_LT(after.sleeps - before.sleeps, 10) << c.name;
        EXPECT_LT(after.cpuMs - before.cpuMs, 250) << c.name;
    }
}

// On a raw telnet line the program sees the file's bytes, not the
// protocol, and the caller's side gets the program's 255s doubled.
TEST_F(FileReceiverTest, TelnetIsTakenOutForTheProgramAndPutBackForTheCaller) {
    TelnetFilter telnet;
    // In binary mode a zero after CR is data. Outside it, telnet would use CR and zero for a plain
    // CR, and the file would lose a byte.
    telnet.setBinary(true);
    auto onTelnet = [&telnet](FileReceiver& r) {
        r.fromLine = [&telnet](const std::string& raw, std::string& data, std::string& replies) {
            telnet.input(raw.data(), raw.size(), data, replies);
        };
        r.toLine = [](const std::string& raw, std::string& out) {
            TelnetFilter::escape(raw.data(), raw.size(), out);
        };
    };
    // The doubled FF stands for one data byte, and FF F1 is a telnet command that must vanish, so
    // 11 bytes become 8. The length is given because the text ends in a zero byte. The literal is
    // split because B and C are hex digits and would be read into the escape before them.
    const std::string sent(
        "A\xFF\xFF"
        "B\r\n\xFF\xF1"
        "C\r\0",
        11);
    ASSERT_EQ(::write(toChild[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    ::close(toChild[1]);
    toChild[1] = -1;
    FileReceiver r({"dd", "of=got", "status=none"});
    onTelnet(r);
    ASSERT_TRUE(receive(r)) << r.why();
    EXPECT_EQ(read(request.target), std::string("A\xFF"
                                                "B\r\nC\r\0",
                                                8));

    // The program printf turns \377 into one byte of 255, which reaches the caller as two.
    FileReceiver talker({"printf", "x\\377y"});
    onTelnet(talker);
    EXPECT_FALSE(receive(talker));  // prints, receives nothing
    EXPECT_EQ(childOutput(), "x\xFF\xFFy");
}

TEST_F(FileReceiverTest, ProgramChatterNeverReachesTheCaller) {
    // The program complains on its error output, which must not be joined to the caller's line.
    FileReceiver r({"ls", "/no/such/path"});
    EXPECT_FALSE(receive(r));
    EXPECT_EQ(childOutput(), "");
}

}  // namespace
