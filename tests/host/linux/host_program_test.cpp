/*
 * Runs the whole host program inside the test process and watches it from both sides. One end of a
 * Unix socket pair is the caller's line given to HostProgram::run, and the test reads the other
 * end to see what was sent. In place of the editor stands an entry function that records its
 * arguments and the host's values in globals, which the tests check once run() has returned.
 */
#include "host/linux/host_program.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "host/host_services.h"
#include "tests/host/temp_dir_test.h"

namespace fs = std::filesystem;

namespace {

// Only recordingEntry fills this, so an empty vector after a run shows that the editor was not
// started. entryValues is not cleared between runs and keeps what the last started one saw.
std::vector<std::string> entryArgs;
HostValues entryValues;
int recordingEntry(int argc, char** argv) {
    entryArgs.assign(argv, argv + argc);
    entryValues = HostData();
    HostPrintf("started");
    return 0;
}

class HostProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        entryArgs.clear();
    }
    void TearDown() override {
        ::close(sv[0]);
        ::close(sv[1]);
        TempDirTest::TearDown();
    }
    // Builds argv as main would get it, with a null pointer after the last argument that the count
    // leaves out. The pointers are taken after the program's name is inserted, because inserting
    // can move the strings.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "quorvex");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return HostProgram::run(static_cast<int>(args.size()), argv.data(), recordingEntry);
    }
    // Takes what has arrived and does not block: on an empty socket MSG_DONTWAIT makes recv return
    // -1, which ends the loop. The bytes are consumed, so a later call gives only newer output.
    std::string callerSees() {
        std::string out;
        char buf[512];
        for (ssize_t n; (n = ::recv(sv[1], buf, sizeof buf, MSG_DONTWAIT)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    std::string socketArg() const { return std::to_string(sv[0]); }

    // sv[0] is the host's end and sv[1] the caller's.
    int sv[2] = {-1, -1};
};

TEST_F(HostProgramTest, RefusalsAreOneLineAndStatusTwoBeforeAnythingIsSent) {
    std::string badIni = (dir / "bad.ini").string();
    std::ofstream(badIni) << "NOSUCH = 1\n";
    std::string junkDrop = (dir / "junk.txt").string();
    std::ofstream(junkDrop) << "a\nb\nc\nd\ne\n";
    std::vector<std::vector<std::string>> cases = {
        {"--nonsense"},
        {"--speed"},
        {"--speed", "x"},
        {"--emulation", "rip"},
        {"--drop", (dir / "missing.sys").string()},
        {"--drop", junkDrop},
        {"--host-config", (dir / "missing.ini").string()},
        {"--host-config", badIni},
        {"--system-dir", (dir / "nowhere").string()},
        {"--socket", "900"},
    };
    for (auto args : cases) {
        // The other cases get a working socket, so anything sent before the refusal would show at
        // the caller's end.
        if (args[0] != "--socket") args.insert(args.begin(), {"--socket", socketArg()});
        testing::internal::CaptureStderr();
        int status = run(args);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << args.back();
        EXPECT_EQ(err.rfind("quorvex: ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(entryArgs.empty());
        EXPECT_EQ(callerSees(), "") << args.back();
    }
}

TEST_F(HostProgramTest, HelpAndVersionDoNotStartTheEditor) {
    for (const char* option : {"--help", "--version"}) {
        testing::internal::CaptureStdout();
        // A working line is given too, yet the text goes to standard output and the entry is not
        // called.
        EXPECT_EQ(run({option, "--socket", socketArg()}), 0);
        std::string out = testing::internal::GetCapturedStdout();
        // The version is recognised by its number, so this has to change along with the program's
        // version.
        EXPECT_NE(out.find(option == std::string("--help") ? "--socket FD" : "2.11"), std::string::npos);
        EXPECT_TRUE(entryArgs.empty());
    }
}

TEST_F(HostProgramTest, EditorGetsItsArgumentsTheRealPathAndTheValues) {
    std::string drop = (dir / "DOOR32.SYS").string();
    std::ofstream(drop) << "2\n" << sv[0] << "\n57600\nBBS\n1\nBob Jones\nbob\n10\n30\n1\n1\n";
    int status = run({"--socket", socketArg(), "-L", "in", "--drop", drop, "--user", "Robert", "-S", "out",
                      "--system-dir", dir.string()});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(entryArgs.size(), 5u);
    char self[4096];
    // readlink adds no terminating null, so the string below is built from the length it returns.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
    ASSERT_GT(n, 0);
    EXPECT_EQ(entryArgs[0], std::string(self, static_cast<std::size_t>(n)));
    EXPECT_EQ(entryArgs[0][0], '/');
    EXPECT_EQ(std::vector<std::string>(entryArgs.begin() + 1, entryArgs.end()),
              (std::vector<std::string>{"-L", "in", "-S", "out"}));
    EXPECT_EQ(entryValues.userName, "Robert");  // the option wins over the drop file
    EXPECT_EQ(entryValues.connectionSpeed, 57600);
    EXPECT_EQ(entryValues.userFlags, HostValues::flagAnsi);
    EXPECT_EQ(entryValues.systemPath, dir.string() + "/");
    EXPECT_EQ(callerSees(), "started");
}

TEST_F(HostProgramTest, Door32CommTypeTwoHandsOverTheSocket) {
    std::string drop = (dir / "DOOR32.SYS").string();
    std::ofstream(drop) << "2\n" << sv[0] << "\n57600\nBBS\n1\nBob Jones\nbob\n10\n30\n1\n1\n";
    // No --socket is given, so the line can only come from the handle in the drop file.
    EXPECT_EQ(run({"--drop", drop}), 0);
    EXPECT_EQ(callerSees(), "started");
    EXPECT_EQ(entryValues.userName, "Bob Jones");

    // A socket handle that is not open is refused before the editor starts.
    std::ofstream(drop) << "2\n900\n57600\nBBS\n1\nBob Jones\nbob\n10\n30\n1\n1\n";
    // The first run filled this, and the check for an empty vector below needs a fresh start.
    entryArgs.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--drop", drop}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("900"), std::string::npos);
    EXPECT_TRUE(entryArgs.empty());
}

TEST_F(HostProgramTest, TelnetClientsWindowSizesTheScreenUnlessTheCommandLineDoes) {
    // IAC WILL NAWS, then a subnegotiation with width and height in two bytes each, high byte
    // first: 00 28 is 40 rows. The length of 12 is spelled out because the string would otherwise
    // end at the first zero byte.
    const std::string naws("\xFF\xFB\x1F\xFF\xFA\x1F\x00\x50\x00\x28\xFF\xF0", 12);  // 80 x 40
    struct Case {
        std::vector<std::string> extra;
        int screenLength;
    } cases[] = {
        {{}, 40},
        {{"--screen-length", "30"}, 30},
    };
    for (const Case& c : cases) {
        // Written before the run, so the report is already waiting when the host starts and no
        // second thread has to play the client.
        ASSERT_EQ(::write(sv[1], naws.data(), naws.size()), static_cast<ssize_t>(naws.size()));
        std::vector<std::string> args{"--socket", socketArg(), "--telnet"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(entryValues.screenLength, c.screenLength);
        // The host asks once; the client's WILL is its answer and gets none;
        // at the end the reports are switched off again.
        EXPECT_EQ(callerSees(),
                  "\xFF\xFD\x1F"
                  "started\xFF\xFE\x1F");
    }
}

}  // namespace
