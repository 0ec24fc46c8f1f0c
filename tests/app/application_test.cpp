#include "app/application.h"

#include "app_fixture.h"

namespace apptest {
namespace {

const std::string reply = "Original line one\nOriginal line two\n";
const std::string scratchText = "Kept draft\n";

// One start-up: what lies on disk, the arguments, the keys typed; then what
// the saved file holds and what is left on disk.
struct StartCase {
    const char* name;
    bool allowFullQuote;
    bool msgtmp;        // sys/MSGTMP holds the reply
    bool replyFile;     // reply.txt holds the reply (for -L)
    bool scratch;       // Quorvex.Tmp holds a draft
    std::vector<std::string> args;
    std::string keys;   // typed at the local keyboard before Ctrl-Z
    bool asked;
    std::string saved;  // sys/MSGTMP or out.txt after the save
    bool quotePane;
    bool msgtmpLeft;    // before the save, seen as what start-up left
    bool scratchLeft;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTest : public AppTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, LoadsDecidesAndCleansUp) {
    const StartCase& c = GetParam();
    ini(std::string("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ") + (c.allowFullQuote ? "ON" : "OFF") + "\n");
    if (c.msgtmp) put("sys/MSGTMP", reply);
    if (c.replyFile) put("reply.txt", reply);
    if (c.scratch) put("Quorvex.Tmp", scratchText);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "REPLY" ? path("reply.txt") : a == "OUT" ? path("out.txt") : a);
    bool savesElsewhere = false;
    for (const std::string& a : c.args) savesElsewhere = savesElsewhere || a == "OUT";

    bool msgtmpAfterLoad = true;
    bool scratchAfterLoad = true;
    bool paneShown = false;
    host.typeLocal(c.keys);
    atTick[8] = [&] {
        msgtmpAfterLoad = exists("sys/MSGTMP");
        scratchAfterLoad = exists("Quorvex.Tmp");
        for (int r = 0; r < 23; ++r) paneShown = paneShown || row(r).find("Quotes") != std::string::npos;
    };
    host.typeCaller("\x1a", 10);
    EXPECT_TRUE(runEditor(args));

    EXPECT_EQ(host.printed.find("Quote all? [Y/n]") != std::string::npos, c.asked);
    EXPECT_EQ(read(savesElsewhere ? "out.txt" : "sys/MSGTMP").value_or("<none>"), c.saved);
    EXPECT_EQ(paneShown, c.quotePane);
    EXPECT_EQ(msgtmpAfterLoad, c.msgtmpLeft);
    EXPECT_EQ(scratchAfterLoad, c.scratchLeft);
    if (c.replyFile) {
        EXPECT_EQ(read("reply.txt"), reply) << "a file given with -L is never touched";
    }
}

const std::string replyDos = "Original line one\r\nOriginal line two\r\n";
const std::string scratchDos = "Kept draft\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartTest,
    ::testing::Values(
        StartCase{"NoMsgtmp", true, false, false, false, {}, "", false, "", false, false, false},
        StartCase{"NoMsgtmpDraftRead", true, false, false, true, {}, "", false, scratchDos, false, false, false},
        StartCase{"AnswerY", true, true, false, true, {}, "y", true, replyDos, false, false, true},
        StartCase{"AnswerUpperY", true, true, false, false, {}, "Y", true, replyDos, false, false, false},
        StartCase{"AnswerEnter", true, true, false, false, {}, "\r", true, replyDos, false, false, false},
        StartCase{"OtherKeysIgnored", true, true, false, false, {}, "x?y", true, replyDos, false, false, false},
        StartCase{"AnswerN", true, true, false, true, {}, "n", true, scratchDos, true, false, false},
        StartCase{"AnswerEsc", true, true, false, false, {}, "\x1b", true, "", true, false, false},
        StartCase{"FullQuoteOff", false, true, false, true, {}, "", false, "", true, false, true},
        StartCase{"LoadOptionQuotesAtOnce", true, false, true, false, {"-L", "REPLY"}, "", false, replyDos, false,
                  false, false},
        StartCase{"LoadOptionFullQuoteOff", false, false, true, false, {"-l", "REPLY"}, "", false, "", true,
                  false, false},
        StartCase{"LoadOptionLetterOnly", true, false, true, false, {"-Lxyz", "REPLY"}, "", false, replyDos, false,
                  false, false},
        StartCase{"LoadOptionLastIgnored", true, true, false, false, {"-S", "OUT", "-L"}, "y", true, replyDos,
                  false, false, false},
        StartCase{"SaveOptionKeepsLoading", true, true, false, false, {"-S", "OUT"}, "y", true, replyDos, false,
                  false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, RefusedLoadFileIsReportedDeletedAndLeavesTheTextEmpty) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
    put("sys/MSGTMP", "abc\x01" "def\n");
    host.typeLocal("y");
    snapBottomAt(20);
    host.typeCaller("\x1a", 30);
    EXPECT_TRUE(runEditor({"-S", path("out.txt")}));
    EXPECT_EQ(snaps[20].find("Not a text file"), snaps[20].find_first_not_of(' '));
    EXPECT_FALSE(exists("sys/MSGTMP"));
    EXPECT_EQ(read("out.txt"), "");
}

struct SaveCase {
    const char* name;
    const char* iniText;
    std::string typed;
    std::string saved;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveTest : public AppTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, WritesTheExactBytes) {
    ini(GetParam().iniText);
    host.typeCaller(GetParam().typed);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), GetParam().saved);
    EXPECT_FALSE(exists("sys/MSGTMP.$$$"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTest,
    ::testing::Values(
        SaveCase{"TagByDefault", "", "Hello\rWorld\x1a", "Hello\r\nWorld\r\n\r\n___Quorvex v2.11\r\n"},
        SaveCase{"TagOff", "[GENERAL]\nADDTAG = OFF\n", "Hello\rWorld\x1a", "Hello\r\nWorld"},
        SaveCase{"EmptyTextWithTag", "", "\x1a", "\r\n\r\n___Quorvex v2.11\r\n"},
        SaveCase{"MenuSaveItem", "[GENERAL]\nADDTAG = OFF\n", "Hi\x0fs", "Hi"},
        SaveCase{"MenuSaveItemByCapital", "[GENERAL]\nADDTAG = OFF\n", "Hi\x0fS", "Hi"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, LeavingWithoutSavingLeavesNoMsgtmp) {
    put("sys/MSGTMP", "The message answered\n");
    host.typeCaller("Some text\x0f" "a");
    EXPECT_TRUE(runEditor());
    EXPECT_FALSE(exists("sys/MSGTMP"));
    EXPECT_FALSE(exists("sys/MSGTMP.$$$"));
}

// The save path cannot take the file: the run goes on with the text, the
// failure is shown and logged, nothing is left half written, and the text
// can still be written elsewhere.
struct FailCase {
    const char* name;
    const char* savePath;  // under the test directory
    const char* saveKeys;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FailedSaveTest : public AppTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedSaveTest, KeepsTheTextAndTheRun) {
    const FailCase& c = GetParam();
    fs::create_directories(dir / "adir");
    ini("[GENERAL]\nADDTAG = OFF\n");
    host.values.userName = "Sysop";  // the write item is the sysop's
    host.typeCaller("abc");
    host.typeCaller(c.saveKeys, 10);
    snapBottomAt(30);
    host.typeCaller("def\x0fw", 40);
    host.typeCaller("good.txt\r", 60);  // the host's line input reads on its own
    EXPECT_FALSE(runEditor({"-S", path(c.savePath)}));
    EXPECT_TRUE(host.scriptExhausted) << "the run went on after the failed save";
    EXPECT_EQ(snaps[30].find("Could not save the message!"), snaps[30].find_first_not_of(' '));
    ASSERT_EQ(host.logLines.size(), 1u);
    EXPECT_NE(host.logLines[0].find(path(c.savePath)), std::string::npos);
    EXPECT_EQ(read("good.txt"), "abcdef");
    EXPECT_FALSE(exists(std::string(c.savePath) + ".$$$"));
    EXPECT_TRUE(fs::is_directory(dir / "adir"));
    EXPECT_FALSE(exists("nodir"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSaveTest,
    ::testing::Values(FailCase{"MissingDirectoryCtrlZ", "nodir/out.txt", "\x1a"},
                      FailCase{"MissingDirectoryMenu", "nodir/out.txt", "\x0fs"},
                      FailCase{"PathIsADirectory", "adir", "\x1a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, FailedSaveKeepsTheOldFileAndASecondRunSaves) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    put("sys/MSGTMP", "old");
    // The save path becomes a directory: the save cannot replace it.
    fs::create_directories(dir / "sys" / "MSGTMP.$$$" / "x");
    host.typeCaller("new\x1a");
    EXPECT_FALSE(runEditor({"-L", path("none.txt")}));
    EXPECT_EQ(read("sys/MSGTMP"), "old");

    fs::remove_all(dir / "sys" / "MSGTMP.$$$");
    host.typeCaller("new\x1a");
    EXPECT_TRUE(runEditor({"-L", path("none.txt")}));
    EXPECT_EQ(read("sys/MSGTMP"), "new");
}

}  // namespace
}  // namespace apptest
