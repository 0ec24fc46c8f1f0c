#include "app/application.h"
#include "app/draft_mark.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <iterator>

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
    bool msgtmp;     // sys/MSGTMP holds the reply
    bool replyFile;  // reply.txt holds the reply (for -L)
    bool scratch;    // Quorvex.Tmp holds a draft
    std::vector<std::string> args;
    std::string keys;  // typed at the local keyboard before Ctrl-Z
    bool asked;
    std::string saved;  // sys/MSGTMP or out.txt after the save
    bool quotePane;
    bool msgtmpLeft;  // before the save, seen as what start-up left
    bool scratchLeft;
};

using StartTest = AppCaseTest<StartCase>;

TEST_P(StartTest, LoadsDecidesAndCleansUp) {
    const StartCase& c = GetParam();
    ini(std::string("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ") + (c.allowFullQuote ? "ON" : "OFF") + "\n");
    if (c.msgtmp) put("sys/MSGTMP", reply);
    if (c.replyFile) put("reply.txt", reply);
    if (c.scratch) put("Quorvex.Tmp", scratchText);
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "REPLY" ? path("reply.txt") : a == "OUT" ? path("out.txt") : a);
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
        StartCase{
            "NoMsgtmpDraftRead", true, false, false, true, {}, "", false, scratchDos, false, false, false},
        StartCase{"AnswerY", true, true, false, true, {}, "y", true, replyDos, false, false, true},
        StartCase{"AnswerUpperY", true, true, false, false, {}, "Y", true, replyDos, false, false, false},
        StartCase{"AnswerEnter", true, true, false, false, {}, "\r", true, replyDos, false, false, false},
        StartCase{
            "OtherKeysIgnored", true, true, false, false, {}, "x?y", true, replyDos, false, false, false},
        StartCase{"AnswerN", true, true, false, true, {}, "n", true, scratchDos, true, false, false},
        StartCase{"AnswerEsc", true, true, false, false, {}, "\x1b", true, "", true, false, false},
        StartCase{"FullQuoteOff", false, true, false, true, {}, "", false, "", true, false, true},
        StartCase{"LoadOptionQuotesAtOnce",
                  true,
                  false,
                  true,
                  false,
                  {"-L", "REPLY"},
                  "",
                  false,
                  replyDos,
                  false,
                  false,
                  false},
        StartCase{"LoadOptionFullQuoteOff",
                  false,
                  false,
                  true,
                  false,
                  {"-l", "REPLY"},
                  "",
                  false,
                  "",
                  true,
                  false,
                  false},
        StartCase{"LoadOptionLetterOnly",
                  true,
                  false,
                  true,
                  false,
                  {"-Lxyz", "REPLY"},
                  "",
                  false,
                  replyDos,
                  false,
                  false,
                  false},
        StartCase{"LoadOptionLastIgnored",
                  true,
                  true,
                  false,
                  false,
                  {"-S", "OUT", "-L"},
                  "y",
                  true,
                  replyDos,
                  false,
                  false,
                  false},
        StartCase{"LaterLoadOptionWins",
                  true,
                  false,
                  true,
                  false,
                  {"-L", "nothing.txt", "-L", "REPLY"},
                  "",
                  false,
                  replyDos,
                  false,
                  false,
                  false},
        StartCase{"SaveOptionKeepsLoading",
                  true,
                  true,
                  false,
                  false,
                  {"-S", "OUT"},
                  "y",
                  true,
                  replyDos,
                  false,
                  false,
                  false}),
    CaseName());

TEST_F(AppTest, RefusedLoadFileIsReportedDeletedAndLeavesTheTextEmpty) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
    put("sys/MSGTMP",
        "abc\x01"
        "def\n");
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

using SaveTest = AppCaseTest<SaveCase>;

TEST_P(SaveTest, WritesTheExactBytes) {
    ini(GetParam().iniText);
    host.typeCaller(GetParam().typed);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), GetParam().saved);
    EXPECT_FALSE(exists("sys/MSGTMP.$$$"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTest,
    ::testing::Values(SaveCase{"TagByDefault", "", "Hello\rWorld\x1a",
                               "Hello\r\nWorld\r\n\r\n___Quorvex v2.11\r\n"},
                      SaveCase{"TagOff", "[GENERAL]\nADDTAG = OFF\n", "Hello\rWorld\x1a", "Hello\r\nWorld"},
                      SaveCase{"EmptyTextWithTag", "", "\x1a", "\r\n\r\n___Quorvex v2.11\r\n"},
                      SaveCase{"MenuSaveItem", "[GENERAL]\nADDTAG = OFF\n", "Hi\x0fs", "Hi"},
                      SaveCase{"MenuSaveItemByCapital", "[GENERAL]\nADDTAG = OFF\n", "Hi\x0fS", "Hi"}),
    CaseName());

// Who is asked what the caller's 0x7F means, and what it then does to "abc"
// with the cursor at its end.
struct RuboutCase {
    const char* name;
    std::int32_t speed;
    std::uint16_t flags;
    const char* iniText;
    HostValues::Rubout hostChoice;
    std::string answer;  // typed by the caller's terminal before the keys
    bool asked;
    std::string saved;
};

using RuboutTest = AppCaseTest<RuboutCase>;

TEST_P(RuboutTest, TheTerminalOrTheSysopDecides) {
    const RuboutCase& c = GetParam();
    ini(std::string("[GENERAL]\nADDTAG = OFF\n") + c.iniText);
    host.values.connectionSpeed = c.speed;
    host.values.userFlags = c.flags;
    host.values.rubout = c.hostChoice;
    if (!c.answer.empty()) host.typeCaller(c.answer, 3);
    host.typeCaller("abc\x7f\x1a", 10);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(host.raw.find("\x1b[c") != std::string::npos, c.asked);
    EXPECT_EQ(read("sys/MSGTMP"), c.saved);
}

const std::string vtAnswer = "\x1b[?1;2c";
const std::string ctermAnswer = "\x1b[=67;84;101;114;109;49;48;57c";
constexpr auto ask = HostValues::Rubout::ask;

INSTANTIATE_TEST_SUITE_P(
    Cases, RuboutTest,
    ::testing::Values(
        RuboutCase{"AnsiCallerNoAnswer", 38400, HostValues::flagAnsi, "", ask, "", true, "abc"},
        RuboutCase{"AnsiCallerVtAnswer", 38400, HostValues::flagAnsi, "", ask, vtAnswer, true, "ab"},
        RuboutCase{"AnsiCallerCtermAnswer", 38400, HostValues::flagAnsi, "", ask, ctermAnswer, true, "abc"},
        RuboutCase{"AvatarCallerNotAsked", 38400, HostValues::flagAvatar, "", ask, "", false, "abc"},
        RuboutCase{"LocalLoginNotAsked", 0, HostValues::flagAnsi, "", ask, "", false, "abc"},
        RuboutCase{"IniBackspace", 38400, HostValues::flagAnsi, "RUBOUT = BACKSPACE\n", ask, "", false, "ab"},
        RuboutCase{"HostDeleteWinsOverIni", 38400, HostValues::flagAnsi, "RUBOUT = BACKSPACE\n",
                   HostValues::Rubout::deleteChar, vtAnswer, false, "abc"}),
    CaseName());

// MSGINF's eighth line tells the message's code page; the answered
// message holds a character code page 437 lacks (the euro sign).
struct CodePageCase {
    const char* name;
    std::string eighthLine;
    std::string saved;
};

using CodePageTest = AppCaseTest<CodePageCase>;

TEST_P(CodePageTest, TheMessageIsReadAndWrittenInTheBbsCodePage) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
    put("MSGINF", "Ann\nBob\nHi\n1\nMain\nN\n\n" + GetParam().eighthLine);
    put("sys/MSGTMP", "Caf\xC3\xA9 \xCE\xA9 \xE2\x95\x94\xE2\x82\xAC\r\n");
    host.typeLocal("y");
    host.typeCaller("\x81!\x1a", 10);  // CP437's u umlaut, typed at the start
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), GetParam().saved);
    // No copy of the answered message and no scratch file is left behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "sys")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"MSGTMP"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageTest,
    ::testing::Values(CodePageCase{"Utf8", "UTF-8\n", "\xC3\xBC!Caf\xC3\xA9 \xCE\xA9 \xE2\x95\x94?\r\n"},
                      CodePageCase{"CodePage437ByteForByte", "",
                                   "\x81!Caf\xC3\xA9 \xCE\xA9 \xE2\x95\x94\xE2\x82\xAC\r\n"}),
    CaseName());

// The BBS looks for the new message under the name it wrote the one
// answered in; the file is gone by the time the caller saves.
struct NameCase {
    const char* name;
    const char* written;  // under sys/, what the BBS wrote; empty: nothing
    std::vector<std::string> args;
    std::vector<std::string> after;  // the files in sys/ and out.txt after the save
};

using SaveNameTest = AppCaseTest<NameCase>;

TEST_P(SaveNameTest, SavesUnderTheNameTheBbsUses) {
    const NameCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\n");
    if (*c.written) put(std::string("sys/") + c.written, reply);
    put("reply.txt", reply);
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "REPLY" ? path("reply.txt") : a == "OUT" ? path("out.txt") : a);
    host.typeCaller("Mine\x1a");
    EXPECT_TRUE(runEditor(args));
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(dir / "sys")) after.push_back(e.path().filename().string());
    if (exists("out.txt")) after.push_back("out.txt");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, c.after);
    for (const std::string& f : after) {
        EXPECT_EQ(read(f == "out.txt" ? f : "sys/" + f), "Mine") << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveNameTest,
    ::testing::Values(NameCase{"LowerCaseRead", "msgtmp", {}, {"msgtmp"}},
                      NameCase{"MixedCaseRead", "MsgTmp", {}, {"MsgTmp"}},
                      NameCase{"NothingReadSavesMsgtmp", "", {}, {"MSGTMP"}},
                      NameCase{"SaveOptionWins", "msgtmp", {"-S", "OUT"}, {"out.txt"}},
                      NameCase{"LoadOptionFileNeverOverwritten", "", {"-L", "REPLY"}, {"MSGTMP"}}),
    CaseName());

// The caller is lost (the line drops) with drafts on or off: what the BBS
// finds in MSGTMP is the caller's own text or nothing, never the message
// being answered.
struct DraftCase {
    const char* name;
    bool drafts;
    bool answered;       // sys/MSGTMP holds the message answered
    std::string keys;    // typed before the line drops; the first answers the question
    std::string kept;    // sys/MSGTMP afterwards; empty: no file
    bool hangUp = true;  // false: the run is ended by the BBS, not lost
};

using DraftTest = AppCaseTest<DraftCase>;

TEST_P(DraftTest, KeepsOnlyTheCallersOwnText) {
    const DraftCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
    if (c.answered) put("sys/MSGTMP", reply);
    host.values.keepDrafts = c.drafts;
    host.hangUpAtEnd = c.hangUp;
    host.typeCaller(c.keys);
    EXPECT_FALSE(runEditor());
    // A draft's text ends at the Ctrl-Z that its mark stands behind.
    std::string kept = read("sys/MSGTMP").value_or("");
    EXPECT_EQ(kept.substr(0, kept.find('\x1a')), c.kept);
    EXPECT_EQ(DraftMark::isDraft(path("sys/MSGTMP").c_str()), !c.kept.empty());
    EXPECT_FALSE(exists("sys/MSGTMP.$$$"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DraftTest,
    ::testing::Values(DraftCase{"TypedBesideTheQuotePane", true, true, "nMy reply", "My reply"},
                      DraftCase{"TypedNewMessage", true, false, "Fresh text", "Fresh text"},
                      DraftCase{"DraftsOffKeepNothing", false, false, "Fresh text", ""},
                      DraftCase{"EditedFullQuote", true, true, "yAdded ", "Added " + replyDos},
                      DraftCase{"UntouchedFullQuote", true, true, "y", ""},
                      DraftCase{"UntouchedFullQuoteDraftsOff", false, true, "y", ""},
                      DraftCase{"QuotePaneNothingTyped", true, true, "n", ""},
                      DraftCase{"LostAtTheQuestion", true, true, "", ""},
                      DraftCase{"TypedAndRubbedOut", true, false, "ab\b\b", ""},
                      DraftCase{"EndedByTheBbsNotLost", true, false, "Fresh text", "", false}),
    CaseName());

TEST_F(AppTest, LeavingWithoutSavingLeavesNoMsgtmp) {
    put("sys/MSGTMP", "The message answered\n");
    host.typeCaller(
        "Some text\x0f"
        "ay");  // the abort item, then yes to the question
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

using FailedSaveTest = AppCaseTest<FailCase>;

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
    ASSERT_EQ(logLinesWith("could not save").size(), 1u);
    EXPECT_NE(logLinesWith("could not save")[0].find(path(c.savePath)), std::string::npos);
    EXPECT_EQ(read("good.txt"), "abcdef");
    EXPECT_FALSE(exists(std::string(c.savePath) + ".$$$"));
    EXPECT_TRUE(fs::is_directory(dir / "adir"));
    EXPECT_FALSE(exists("nodir"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSaveTest,
                         ::testing::Values(FailCase{"MissingDirectoryCtrlZ", "nodir/out.txt", "\x1a"},
                                           FailCase{"MissingDirectoryMenu", "nodir/out.txt", "\x0fs"},
                                           FailCase{"PathIsADirectory", "adir", "\x1a"}),
                         CaseName());

// Writes past a size stop short (as with a file-size limit, SIGXFSZ
// ignored as the host ignores it) while it lives.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previous = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small{bytes, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previous);
    }
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

TEST_F(AppTest, FailedSaveKeepsTheOldFileAndASecondRunSaves) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    put("sys/MSGTMP", "old");
    {
        FileSizeLimit limit(2);  // "new" does not fit
        host.typeCaller("new\x1a");
        EXPECT_FALSE(runEditor({"-L", path("none.txt")}));
    }
    EXPECT_EQ(read("sys/MSGTMP"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sys"), fs::directory_iterator()), 1)
        << "the partial scratch file is removed";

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

using AltFunctionTest = AppCaseTest<AltFCase>;

TEST_P(AltFunctionTest, ImportsOrTypes) {
    const AltFCase& c = GetParam();
    ini(std::string("[GENERAL]\nADDTAG = OFF\n") + c.iniText);
    put("imp.txt", "Imported\n");
    if (c.macroSlot >= 0) host.values.altFunctionMacros[static_cast<std::size_t>(c.macroSlot)] = c.macro;
    host.pressLocal(c.key, 10);
    host.typeCaller("\x1a", 300);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), c.saved);
}

const char* importF1 = "[IMPORTFILES]\nALT-F1 = imp.txt\n";

// The sysop's console keys do what the caller's do.
struct ConsoleKeyCase {
    const char* name;
    std::string before;  // the caller's keys first
    KeyCode key;         // then this at the console
    std::string saved;   // after the caller's X and Ctrl-Z
};

using ConsoleKeyTest = AppCaseTest<ConsoleKeyCase>;

TEST_P(ConsoleKeyTest, DoesWhatTheCallersKeyDoes) {
    const ConsoleKeyCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\n");
    host.typeCaller(c.before, 10);
    host.pressLocal(c.key, 20);
    host.typeCaller("X\x1a", 30);
    EXPECT_TRUE(runEditor());
    EXPECT_TRUE(host.refusedKeys.empty()) << "the editor refused the console's key";
    EXPECT_EQ(read("sys/MSGTMP"), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleKeyTest,
    ::testing::Values(ConsoleKeyCase{"CtrlHome", "one\rtwo", Key::ctrlHome, "Xone\r\ntwo"},
                      ConsoleKeyCase{"CtrlEnd", "one\rtwo\x1b[1;5H", Key::ctrlEnd, "one\r\ntwoX"},
                      // The help, then X as the key that leaves it.
                      ConsoleKeyCase{"F1", "one", Key::f1, "one"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Cases, AltFunctionTest,
    ::testing::Values(AltFCase{"ImportFile", importF1, -1, "", Key::altF1, "Imported\r\n"},
                      AltFCase{"ImportWinsOverMacro", importF1, 0, "`typed", Key::altF1, "Imported\r\n"},
                      AltFCase{"LongMacroInOrder", "", 1, "`Hello there, a long macro\nSecond line",
                               Key::altF1 + 0x100, "Hello there, a long macro\r\nSecond line"},
                      AltFCase{"LastKey", "", 9, "`ten", Key::altF1 + 0x900, "ten"},
                      AltFCase{"MacroWithoutBackquote", "", 2, "Not typed", Key::altF1 + 0x200, ""},
                      AltFCase{"NeitherFileNorMacro", importF1, -1, "", Key::altF1 + 0x300, ""}),
    CaseName());

TEST_F(AppTest, PrintWritesTheTextAndAFormFeed) {
    ini("[GENERAL]\nPRINTER = printer.out\n");
    host.typeCaller("Hi");
    host.pressLocal(Key::altP, 10);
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
    ASSERT_EQ(logLinesWith("could not write").size(), 1u);
    EXPECT_NE(logLinesWith("could not write")[0].find("nodir/file.txt"), std::string::npos);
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

using PromptTest = AppCaseTest<PromptCase>;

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

INSTANTIATE_TEST_SUITE_P(
    Cases, PromptTest,
    ::testing::Values(PromptCase{"ImportAtTheCursor", "i", "imp.txt", "Imported Text", false},
                      PromptCase{"ImportCancelled", "i", "", "Text", false},
                      PromptCase{"ArrowNotTypedIntoTheName", "i", "imp\x1b[D.txt", "Imported Text", false},
                      PromptCase{"WriteToFile", "w", "out.txt", "Text", true},
                      PromptCase{"WriteCancelled", "w", "", "Text", false}),
    CaseName());

// Commands come back to the loop while the quote pane has the keys.
struct PaneCase {
    const char* name;
    std::string keys;
    std::string saved;
};

using QuotePaneCommandTest = AppCaseTest<PaneCase>;

TEST_P(QuotePaneCommandTest, WorksFromThePane) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    put("sys/MSGTMP", "First quoted\nSecond quoted\n");
    host.typeLocal(GetParam().keys, 10);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuotePaneCommandTest,
    ::testing::Values(PaneCase{"CtrlQThenSave", "\x11\r\r\x1a", "First quoted\r\nSecond quoted\r\n"},
                      PaneCase{"MenuItemThenSave", "\x0fq\r\x1a", "First quoted\r\n"},
                      PaneCase{"MenuSaveFromThePane", "\x11\r\x0fs", "First quoted\r\n"},
                      PaneCase{"BackToTheText", "\x11\r\x0ftX\x1a", "First quoted\r\nX"}),
    CaseName());

// A user's language file that cannot be used gives way to the base file;
// with no usable file at all the run ends at once, and the message answered
// is not left in MSGTMP for the BBS to post.
struct LanguageCase {
    const char* name;
    const char* userFile;  // English.LNG: null for none, else its entries
    int baseEntries;       // Quorvex.LNG's entries; 0: no file
    bool runs;
};

using LanguageFallbackTest = AppCaseTest<LanguageCase>;

TEST_P(LanguageFallbackTest, UsesTheBaseFileOrEndsLeavingNothingToPost) {
    const LanguageCase& c = GetParam();
    fs::remove(dir / "Quorvex.LNG");
    auto entries = [](int n) {
        std::string file;
        for (int i = 0; i < n; ++i) file += languageTexts()[static_cast<std::size_t>(i)] + ";\n";
        return file;
    };
    if (c.baseEntries > 0) put("Quorvex.LNG", entries(c.baseEntries));
    if (c.userFile != nullptr) put("English.LNG", c.userFile);
    host.values.userLanguage = "English";
    put("sys/MSGTMP", "The message answered\n");
    host.typeCaller("n\x1a");
    EXPECT_EQ(runEditor(), c.runs);
    if (c.runs) {
        EXPECT_NE(host.printed.find(languageTexts()[13]), std::string::npos)
            << "the pane's title, in English";
        return;
    }
    EXPECT_FALSE(host.scriptExhausted);
    ASSERT_FALSE(host.logLines.empty());
    EXPECT_EQ(host.logLines.back(), "Quorvex: No (valid) language file found!");
    EXPECT_EQ(host.printed.rfind("\n\nLoading Quorvex version 2.11...", 0), 0u);
    EXPECT_FALSE(exists("sys/MSGTMP")) << "the BBS would post the message answered";
    EXPECT_EQ(host.endStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageFallbackTest,
                         ::testing::Values(LanguageCase{"NoFileAtAll", nullptr, 0, false},
                                           LanguageCase{"ShortBaseFile", nullptr, 27, false},
                                           LanguageCase{"ShortUserFileBesideTheBase", "Only one;\n", 28,
                                                        true},
                                           LanguageCase{"EmptyUserFileBesideTheBase", "", 28, true},
                                           LanguageCase{"ShortUserFileNoBase", "Only one;\n", 0, false}),
                         CaseName());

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

// --- the idle pass ------------------------------------------------------------

// The host sleeps as a real one does (idleJumps): each idle wait is what the
// editor asked for, and the bottom row is what the caller looks at while it
// lasts.
struct ExpectedWait {
    std::int32_t at;
    std::int32_t ticks;
    std::string bottom;  // a text the bottom row holds meanwhile
};

struct IdleCase {
    const char* name;
    std::string iniText;
    std::vector<std::pair<std::int32_t, KeyCode>> presses;    // local keys at ticks
    std::vector<std::pair<std::int32_t, std::string>> typed;  // the caller's bytes at ticks
    std::vector<ExpectedWait> waits;
};

using IdlePassTest = AppCaseTest<IdleCase>;

TEST_P(IdlePassTest, SleepsUntilTheNextThingFallsDue) {
    const IdleCase& c = GetParam();
    ini(c.iniText);
    put("bad.txt", "binary\x02stuff");
    host.idleJumps = true;
    std::vector<std::string> bottoms;
    host.onRelease = [&](ScriptedHost& h) {
        if (bottoms.size() < h.idleWaits.size()) bottoms.push_back(bottomRow());
    };
    pressAt(c.presses);
    for (const auto& [tick, bytes] : c.typed) host.typeCaller(bytes, tick);
    runEditor();
    ASSERT_EQ(host.idleWaits.size(), c.waits.size());
    for (std::size_t i = 0; i < c.waits.size(); ++i) {
        EXPECT_EQ(host.idleWaits[i].at, c.waits[i].at) << "wait " << i;
        EXPECT_EQ(host.idleWaits[i].ticks, c.waits[i].ticks) << "wait " << i;
        EXPECT_NE(bottoms[i].find(c.waits[i].bottom), std::string::npos)
            << "wait " << i << ": " << bottoms[i];
    }
}

const std::string productLine = "Quorvex v2.11";
const std::string descriptionLine = "Advanced full screen message editor";

INSTANTIATE_TEST_SUITE_P(
    Cases, IdlePassTest,
    ::testing::Values(
        IdleCase{"RotationRunning",
                 "",
                 {},
                 {{1200, "\x1a"}},
                 {{0, 500, productLine}, {500, 500, descriptionLine}, {1000, 500, productLine}}},
        // Alt-B restarts the 500 ticks: the wait after it is a full one.
        IdleCase{"RotationRestartedByAltB",
                 "",
                 {{200, Key::altB}},
                 {{300, "\x1a"}},
                 {{0, 500, productLine}, {200, 500, descriptionLine}}},
        IdleCase{"MessageShowing",
                 "[IMPORTFILES]\nALT-F1 = bad.txt\n",
                 {{100, Key::altF1}},
                 {{300, "\x1a"}},
                 {{0, 500, productLine}, {100, 60, "Not a text file"}, {160, 500, descriptionLine}}},
        // A key in the middle of the message's time leaves only the rest.
        IdleCase{"MessageShowingWhileTyping",
                 "[IMPORTFILES]\nALT-F1 = bad.txt\n",
                 {{100, Key::altF1}},
                 {{120, "a"}, {300, "\x1a"}},
                 {{0, 500, productLine},
                  {100, 60, "Not a text file"},
                  {120, 40, "Not a text file"},
                  {160, 500, descriptionLine}}},
        IdleCase{"StopBannerSleepsUntilAKey",
                 "[GENERAL]\nSTOPBANNER = ON\n",
                 {{700, Key::altB}},
                 {{900, "\x1a"}},
                 {{0, -1, productLine}, {700, -1, descriptionLine}}},
        // The decoder waits the rest of a sequence out itself, a tick at a
        // time; no idle pass comes while a key time-out is pending. The
        // menu bar the lone Esc opens sleeps until a key.
        IdleCase{"KeyTimeOutPending",
                 "",
                 {},
                 {{100, "\x1b"}, {150, "a"}},
                 {{0, 500, productLine}, {109, -1, "[S]ave"}}}),
    CaseName());

TEST_F(AppTest, LoneEscapeOpensTheMenuBarAfterItsTimeOutAndNoLater) {
    host.idleJumps = true;
    std::int32_t menuAt = -1;
    host.onRelease = [&](ScriptedHost& h) {
        // The bar sleeps while it waits: the wait began when it opened.
        if (menuAt < 0 && bottomRow().find("[S]ave") != std::string::npos) menuAt = h.idleWaits.back().at;
    };
    host.typeCaller("\x1b", 100);
    host.typeCaller("a", 150);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(menuAt, 100 + 9);
}

// Whatever waits for a key, the key takes effect before the host is next
// asked to wait: its echo is never held back for a tick.
struct EchoCase {
    const char* name;
    bool reply;         // sys/MSGTMP holds a reply, so start-up asks
    std::string keys;   // the caller's, at tick 50
    std::string shown;  // somewhere on the screen at the next wait
};

using EchoTest = AppCaseTest<EchoCase>;

TEST_P(EchoTest, KeyIsHandledInThePassThatReadsIt) {
    const EchoCase& c = GetParam();
    ini("[GENERAL]\nALLOWFULLQUOTE = ON\n");
    if (c.reply) put("sys/MSGTMP", "Hello from the reply\n");
    host.idleJumps = true;
    std::string screen;
    bool taken = false;
    host.onRelease = [&](ScriptedHost& h) {
        if (taken || h.inputPending()) return;
        taken = true;
        for (int r = 0; r < 24; ++r) screen += row(r) + "\n";
    };
    host.typeCaller(c.keys, 50);
    runEditor();
    ASSERT_TRUE(taken);
    EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Cases, EchoTest,
                         ::testing::Values(EchoCase{"TypingInTheText", false, "zqv", "zqv"},
                                           EchoCase{"AnsweringTheFullQuoteQuestion", true, "y",
                                                    "Hello from the reply"},
                                           EchoCase{"MenuBarHotKey", false, "\x0fh", "No help available"}),
                         CaseName());

// The BBS hands the editor's own draft back in MSGTMP: it opens as the
// caller's text, without the full-quote question, and is saved with one tag
// line. A file that only looks like one is the message answered.
struct RestoreCase {
    const char* name;
    std::string file;  // sys/MSGTMP
    bool draft;
};

using RestoredDraftTest = AppCaseTest<RestoreCase>;

TEST_P(RestoredDraftTest, OpensAsTheCallersOwnText) {
    const RestoreCase& c = GetParam();
    ini("[GENERAL]\nALLOWFULLQUOTE = ON\n");
    put("sys/MSGTMP", c.file);
    host.typeCaller(c.draft ? " more\x1a" : "y more\x1a");
    EXPECT_TRUE(runEditor());
    bool asked = host.printed.find(languageTexts()[9]) != std::string::npos;
    EXPECT_EQ(asked, !c.draft);
    std::string saved = read("sys/MSGTMP").value_or("");
    EXPECT_EQ(saved.rfind(c.draft ? "My draft more" : " moreMy draft", 0), 0u) << saved;
    auto tags = [](const std::string& t) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = t.find("___Quorvex", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    // One more than the text brought: a draft brings none.
    EXPECT_EQ(tags(saved), tags(c.file.substr(0, c.file.find('\x1a'))) + 1) << saved;
    EXPECT_EQ(saved.find('\x1a'), std::string::npos) << "no mark goes to the BBS";
}

const std::string draftText = "My draft";
const std::string draftSeal = DraftMark::seal(draftText);
const std::string taggedDraft = draftText + "\n\n___Quorvex v2.11\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoredDraftTest,
    ::testing::Values(RestoreCase{"SealedDraft", draftText + draftSeal, true},
                      RestoreCase{"SealWithDosLineEnd",
                                  draftText + draftSeal.substr(0, draftSeal.size() - 1) + "\r\n", true},
                      RestoreCase{"ChangedSinceSealed", "My draft!" + draftSeal, false},
                      RestoreCase{"SealOfAnotherText", taggedDraft + DraftMark::seal("other"), false},
                      RestoreCase{"AnotherEditorsMessage", taggedDraft, false}),
    CaseName());

// Each start-up problem leaves one line in the log, where the sysop looks;
// the caller's line is no place for it. The fixture gives no header
// template, help file or MSGINF.
struct StartupProblem {
    const char* name;
    const char* iniFile;   // null: none
    const char* userFile;  // English.LNG beside Quorvex.LNG; null: none
    std::string keys;      // typed before Ctrl-L and Ctrl-Z
    std::string logged;
};

using StartupProblemTest = AppCaseTest<StartupProblem>;

TEST_P(StartupProblemTest, IsLoggedOnce) {
    const StartupProblem& c = GetParam();
    if (c.iniFile != nullptr) ini(c.iniFile);
    if (c.userFile != nullptr) put("English.LNG", c.userFile);
    host.typeCaller(c.keys + "\x0c\x1a");  // Ctrl-L draws the header once more
    runEditor();
    EXPECT_EQ(logLinesWith(c.logged).size(), 1u) << ::testing::PrintToString(host.logLines);
}

const char* const plainIni = "[GENERAL]\nADDTAG = OFF\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupProblemTest,
    ::testing::Values(
        StartupProblem{"NoIniFile", nullptr, nullptr, "", "Quorvex.INI; the built-in settings"},
        StartupProblem{"UnknownVariable", "[GENERAL]\nNOSUCH = 1\n", nullptr, "",
                       "unknown variable name: NOSUCH"},
        StartupProblem{"UnknownSection", "[NOSUCH]\n", nullptr, "", "unknown domain name: [NOSUCH]"},
        StartupProblem{"NoMsginf", plainIni, nullptr, "", "could not read MSGINF"},
        StartupProblem{"NoHeaderTemplate", plainIni, nullptr, "", "no header template"},
        StartupProblem{"NoHelpFile", plainIni, nullptr, "\x0e ", "no help file"},
        StartupProblem{"ShortUserLanguageFile", plainIni, "One;\n", "", "English.LNG has 1 of the 28 texts"}),
    CaseName());

// The caller's screen changes size mid-session, the quote pane open: each
// time the window, the pane and the bottom row take their rows on the new
// screen, the text's cursor stays on its character, and the next key goes in
// there.
TEST_F(AppTest, ScreenFollowsAResizeWithTheTextAndItsCursor) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n[TEXTWINDOW]\nROW = 4\n");
    std::string quotes;
    for (int i = 1; i <= 20; ++i) quotes += "Quote " + std::to_string(100 + i) + "\n";
    put("sys/MSGTMP", quotes);
    std::string typed;
    for (int i = 1; i <= 15; ++i) typed += "Line " + std::to_string(100 + i) + "\r";
    host.typeLocal("n");
    host.typeCaller(typed + "abc", 5);
    struct Shown {
        int rows = 0;
        std::string bottom, title, paneTop;
        int cursorRow = -1, cursorCol = -1;
        std::string cursorRowText;
    };
    std::map<std::int32_t, Shown> shown;
    auto snap = [&](std::int32_t tick, int rows, int titleRow) {
        atTick[tick] = [&, tick, rows, titleRow] {
            Shown& s = shown[tick];
            s.rows = host.console().rows();
            s.bottom = row(rows - 1);
            s.title = row(titleRow);
            s.paneTop = row(titleRow + 1);
            s.cursorRow = host.console().cursorRow();
            s.cursorCol = host.console().cursorCol();
            s.cursorRowText = row(s.cursorRow);
        };
    };
    // 24 rows: window 4..22 (19 rows), the pane's title on 15, the pane 16..22.
    snap(20, 24, 15);
    host.resize(40, 25);
    // 40 rows: window 4..38 (35 rows), the title on 25, the pane 26..38.
    snap(35, 40, 25);
    host.resize(12, 40);
    // 12 rows: window 4..10 (7 rows): three for the text, the title on 7.
    snap(50, 12, 7);
    host.typeCaller("X\x1a", 60);
    EXPECT_TRUE(runEditor());

    const int heights[] = {25, 41, 13};
    int n = 0;
    for (std::int32_t tick : {20, 35, 50}) {
        const Shown& s = shown[tick];
        SCOPED_TRACE(tick);
        EXPECT_EQ(s.rows, heights[n++]);
        EXPECT_EQ(s.bottom, shown[20].bottom) << "the status line on the bottom row";
        EXPECT_EQ(s.title, " Quotes");
        EXPECT_EQ(s.paneTop, "Quote 101");
        EXPECT_EQ(s.cursorRowText, "abc");
        EXPECT_EQ(s.cursorCol, 3);
        EXPECT_GE(s.cursorRow, 4);
    }
    EXPECT_FALSE(shown[20].bottom.empty());
    std::string saved;
    for (int i = 1; i <= 15; ++i) saved += "Line " + std::to_string(100 + i) + "\r\n";
    EXPECT_EQ(read("sys/MSGTMP").value_or(""), saved + "abcX");
}

// A new size the host takes while reading for a key (a telnet window
// report comes with the caller's bytes) is drawn before the editor sleeps
// again, not when the next key wakes it.
TEST_F(AppTest, ResizeIsDrawnBeforeTheEditorSleepsAgain) {
    ini("[GENERAL]\nADDTAG = OFF\nSTOPBANNER = ON\n");
    host.idleJumps = true;
    host.typeCaller("abc", 10);
    host.resize(40, 100);
    host.typeCaller("\x1a", 500);
    std::string bottomBeforeTheKey;
    host.onRelease = [&](ScriptedHost& h) {
        if (h.ticks == 500 && bottomBeforeTheKey.empty()) bottomBeforeTheKey = row(39) + "|" + row(23);
    };
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(bottomBeforeTheKey.substr(bottomBeforeTheKey.find('|')), "|") << "row 23 is the window's now";
    EXPECT_NE(bottomBeforeTheKey.find("Quorvex v2.11"), std::string::npos) << bottomBeforeTheKey;
    EXPECT_EQ(read("sys/MSGTMP").value_or(""), "abc");
}

}  // namespace
}  // namespace apptest
