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
        StartCase{"LaterLoadOptionWins", true, false, true, false, {"-L", "nothing.txt", "-L", "REPLY"}, "", false,
                  replyDos, false, false, false},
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

// Alt-F1 to Alt-F10: the configured import file, else a backquoted host
// macro typed as keys (a newline as Enter), else nothing.
struct AltFCase {
    const char* name;
    const char* iniText;
    int macroSlot;
    std::string macro;
    KeyCode key;
    std::string saved;
};

void PrintTo(const AltFCase& c, std::ostream* os) { *os << c.name; }

class AltFunctionTest : public AppTest, public ::testing::WithParamInterface<AltFCase> {};

TEST_P(AltFunctionTest, ImportsOrTypes) {
    const AltFCase& c = GetParam();
    ini(std::string("[GENERAL]\nADDTAG = OFF\n") + c.iniText);
    put("imp.txt", "Imported\n");
    if (c.macroSlot >= 0) host.values.altFunctionMacros[c.macroSlot] = c.macro;
    host.pressLocal(c.key, 10);
    host.typeCaller("\x1a", 300);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), c.saved);
}

const char* importF1 = "[IMPORTFILES]\nALT-F1 = imp.txt\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, AltFunctionTest,
    ::testing::Values(
        AltFCase{"ImportFile", importF1, -1, "", altF1, "Imported\r\n"},
        AltFCase{"ImportWinsOverMacro", importF1, 0, "`typed", altF1, "Imported\r\n"},
        AltFCase{"LongMacroInOrder", "", 1, "`Hello there, a long macro\nSecond line", altF1 + 0x100,
                 "Hello there, a long macro\r\nSecond line"},
        AltFCase{"LastKey", "", 9, "`ten", altF1 + 0x900, "ten"},
        AltFCase{"MacroWithoutBackquote", "", 2, "Not typed", altF1 + 0x200, ""},
        AltFCase{"NeitherFileNorMacro", importF1, -1, "", altF1 + 0x300, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, PrintWritesTheTextAndAFormFeed) {
    ini("[GENERAL]\nPRINTER = printer.out\n");
    host.typeCaller("Hi");
    host.pressLocal(altP, 10);
    holdUntil(20);
    runEditor();
    EXPECT_EQ(read("printer.out"), "Hi\r\n\r\n\f\r\n");
}

TEST_F(AppTest, FailedWriteIsShownAndLoggedAndChangesNothingElse) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    host.values.userName = "Sysop";
    host.typeCaller("Text\x0fw");
    host.typeCaller("nodir/file.txt\r", 20);
    snapBottomAt(40);
    host.typeCaller("\x1a", 50);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(snaps[40].substr(snaps[40].find_first_not_of(' ')), "Could not write the file!");
    ASSERT_EQ(host.logLines.size(), 1u);
    EXPECT_NE(host.logLines[0].find("nodir/file.txt"), std::string::npos);
    EXPECT_EQ(read("sys/MSGTMP"), "Text");
}

// Sysop commands that read a file name on the bottom row.
struct PromptCase {
    const char* name;
    std::string item;
    std::string typedName;
    std::string saved;
    bool written;  // out.txt exists
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class PromptTest : public AppTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, ImportsOrWritesTheNamedFile) {
    const PromptCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\n");
    put("imp.txt", "Imported ");
    host.values.userName = "Sysop";
    host.typeCaller("Text\x17\x0f" + c.item);  // Ctrl-W: to the start of the row
    host.typeCaller(c.typedName + "\r", 20);
    host.typeCaller("\x1a", 40);
    EXPECT_TRUE(runEditor());
    EXPECT_NE(host.printed.find("  File name:"), std::string::npos);
    EXPECT_EQ(read("sys/MSGTMP"), c.saved);
    EXPECT_EQ(exists("out.txt"), c.written);
    if (c.written) {
        EXPECT_EQ(read("out.txt"), "Text");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PromptTest,
                         ::testing::Values(PromptCase{"ImportAtTheCursor", "i", "imp.txt", "Imported Text", false},
                                           PromptCase{"ImportCancelled", "i", "", "Text", false},
                                           PromptCase{"WriteToFile", "w", "out.txt", "Text", true},
                                           PromptCase{"WriteCancelled", "w", "", "Text", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Commands come back to the loop while the quote pane has the keys.
struct PaneCase {
    const char* name;
    std::string keys;
    std::string saved;
};

void PrintTo(const PaneCase& c, std::ostream* os) { *os << c.name; }

class QuotePaneCommandTest : public AppTest, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(QuotePaneCommandTest, WorksFromThePane) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    put("sys/MSGTMP", "First quoted\nSecond quoted\n");
    host.typeLocal(GetParam().keys, 10);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuotePaneCommandTest,
                         ::testing::Values(PaneCase{"CtrlQThenSave", "\x11\r\r\x1a", "First quoted\r\nSecond quoted\r\n"},
                                           PaneCase{"MenuItemThenSave", "\x0fq\r\x1a", "First quoted\r\n"},
                                           PaneCase{"MenuSaveFromThePane", "\x11\r\x0fs", "First quoted\r\n"},
                                           PaneCase{"BackToTheText", "\x11\r\x0ftX\x1a", "First quoted\r\nX"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, MissingLanguageFileEndsTheRunAtOnce) {
    fs::remove(dir / "Quorvex.LNG");
    EXPECT_FALSE(runEditor());
    EXPECT_FALSE(host.scriptExhausted);
    ASSERT_EQ(host.logLines.size(), 1u);
    EXPECT_EQ(host.logLines[0], "Quorvex: No (valid) language file found!");
    EXPECT_EQ(host.printed.rfind("\n\nLoading Quorvex version 2.11...", 0), 0u);
}

TEST_F(AppTest, ProgramWithoutDirectoryFindsItsFilesInTheCurrentOne) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    program = "quorvex";
    host.typeCaller("Found\x1a");
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), "Found") << "the INI file in the current directory was read";
}

TEST_F(AppTest, LongPathsAreHeldWhole) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    std::string deep = "sys/" + std::string(120, 'd') + "/" + std::string(100, 'e');
    fs::create_directories(dir / deep);
    std::string sys = path(deep) + "/";
    host.values.systemPath = sys;
    put(deep + "/MSGTMP", "Quoted\n");
    host.typeCaller("Saved\x1a", 10);
    EXPECT_TRUE(runEditor({"-S", sys + "OUT"}));
    EXPECT_FALSE(exists(deep + "/MSGTMP")) << "read from and deleted in the long system path";
    EXPECT_EQ(read(deep + "/OUT"), "Saved");
}

TEST_F(AppTest, SmallWindowRowKeepsThreeTextRows) {
    ini("[TEXTWINDOW]\nROW = 60\n[GENERAL]\nADDTAG = OFF\n");
    host.values.screenLength = 8;  // rows 0 to 7: the window ends on row 6
    host.typeCaller("one\rtwo\rthree", 5);
    holdUntil(20);
    runEditor();
    EXPECT_EQ(row(4), "one");
    EXPECT_EQ(row(5), "two");
    EXPECT_EQ(row(6), "three");
}

}  // namespace
}  // namespace apptest
