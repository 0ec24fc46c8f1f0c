#include "app/file_transfer.h"

#include "app_fixture.h"

namespace apptest {
namespace {

// What the host's transfer leaves behind, and what the editor makes of it.
struct ReceiveCase {
    const char* name;
    std::string received;  // sys/recv.txt written by the transfer, or none when empty
    std::string logLine;   // "PATH" stands for the received file's path; empty: no log
    std::string saved;
    bool receivedLeft;
    std::string status;  // the bottom row soon after, when it matters
};

using ReceiveTest = AppCaseTest<ReceiveCase>;

TEST_P(ReceiveTest, InsertsTheReceivedFileAtTheCursor) {
    const ReceiveCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\n");
    host.values.connectionSpeed = 38400;
    host.values.userFlags = HostValues::flagAnsi;
    const std::string received = sysDir() + "recv.txt";
    // A log from an earlier transfer must not be taken for this one.
    put("old.txt", "Old file\n");
    put("sys/Quorvex.LOG", "DSZ " + path("old.txt") + " 99\n");
    host.onMenuFunction = [&](int function, const std::string&) {
        EXPECT_EQ(function, 33);
        if (!c.received.empty()) put("sys/recv.txt", c.received);
        std::string line = c.logLine;
        if (auto at = line.find("PATH"); at != std::string::npos) line.replace(at, 4, received);
        if (!line.empty()) put("sys/Quorvex.LOG", line);
    };
    host.typeCaller("Start ");
    host.typeCaller("\x0f", 10);
    host.typeCaller("c", 12);
    snapBottomAt(30);
    host.typeCaller("End\x1a", 40);
    EXPECT_TRUE(runEditor());
    ASSERT_EQ(host.menuCalls.size(), 1u);
    EXPECT_EQ(host.menuCalls[0], "/D /F=" + sysDir() + "Quorvex.MSG /L=" + sysDir() + "Quorvex.LOG");
    EXPECT_EQ(read("sys/MSGTMP"), c.saved);
    EXPECT_EQ(exists("sys/recv.txt"), c.receivedLeft);
    EXPECT_EQ(read("old.txt"), "Old file\n");
    EXPECT_FALSE(exists("sys/Quorvex.LOG")) << "the log is removed once read";
    if (!c.status.empty()) {
        EXPECT_EQ(snaps[30].substr(snaps[30].find_first_not_of(' ')), c.status);
    }
    std::size_t headerDraws = host.displayedFiles.size() / 2;
    EXPECT_EQ(headerDraws, 2u) << "the screen is repainted after the transfer";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveTest,
    ::testing::Values(ReceiveCase{"Inserted", "Received\n", "DSZ PATH 123\n", "Start Received\r\nEnd", false,
                                  ""},
                      ReceiveCase{"NoBlankAfterThePath", "Received\n", "DSZ PATH\n", "Start End", true, ""},
                      ReceiveCase{"NoLog", "Received\n", "", "Start End", true, ""},
                      ReceiveCase{"LogTooShort", "Received\n", "DSZ\n", "Start End", true, ""},
                      ReceiveCase{"NotText",
                                  "Bin\x01"
                                  "ary",
                                  "DSZ PATH 123\n", "Start End", false, "Not a text file"},
                      ReceiveCase{"NothingReceived", "", "DSZ PATH 0\n", "Start End", false, ""},
                      ReceiveCase{"RefusedAsTooLarge", "Stale\n", "BIG PATH 4194304\r\n", "Start End", true,
                                  "Upload refused: the file is larger than this BBS takes."}),
    CaseName());

// The log holds "RCV path size": paths may have blanks and be long; a line
// without a size names no file (its line end stays in the name).
TEST(ReceivedFileName, IsThePathBeforeTheSize) {
    const std::string longPath = "/bbs/" + std::string(250, 'n') + "/Quorvex.MSG";
    const struct {
        std::string line, name;
    } cases[] = {
        {"RCV /bbs/Quorvex.MSG 33\r\n", "/bbs/Quorvex.MSG"},
        {"DSZ /bbs/Quorvex.MSG 33 extra text\n", "/bbs/Quorvex.MSG"},
        {"RCV /bbs/node 1/Quorvex.MSG 33\r\n", "/bbs/node 1/Quorvex.MSG"},
        {"RCV /bbs/node 1 /x/Quorvex.MSG 33\n", "/bbs/node 1 /x/Quorvex.MSG"},
        {"RCV " + longPath + " 4096\n", longPath},
        {"RCV /bbs/node 1/Quorvex.MSG\n", "/bbs/node 1/Quorvex.MSG\n"},
        {"RCV /bbs/Quorvex.MSG\n", "/bbs/Quorvex.MSG\n"},
        {"RCV /bbs/Quorvex.MSG", "/bbs/Quorvex.MSG"},
        {"RCV\n", ""},
        {"RCV", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(receivedFileName(c.line), c.name) << c.line;
}

}  // namespace
}  // namespace apptest
