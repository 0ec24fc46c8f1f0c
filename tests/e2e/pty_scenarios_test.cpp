// The quorvex executable as a BBS runs it: on a pseudo-terminal, in a copy
// of the demo node, with the caller's (or the sysop's) screen kept by
// libvterm.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/editor_session.h"

namespace {

constexpr int questionRow = 23;  // the bottom row of a 24-line caller screen
constexpr int statusRow = 23;
constexpr int firstTextRow = 5;  // [TEXTWINDOW] ROW of the shipped settings
constexpr int paneTitleRow = 16;
const std::string tagBlock = "\r\n\r\n___Quorvex v2.11\r\n";

// Entry n of the shipped language file.
std::string languageText(int n) {
    std::ifstream in(QUORVEX_SOURCE_DIR "/dist/Quorvex.LNG", std::ios::binary);
    int entry = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';') continue;
        if (entry++ == n) return line.substr(0, line.find(';'));
    }
    return {};
}

// The letter in brackets of a menu entry, as the caller types it.
std::string hotKey(int n) {
    std::string text = languageText(n);
    std::size_t open = text.rfind('[');
    if (open == std::string::npos || open + 1 >= text.size()) return {};
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(text[open + 1]))));
}

constexpr int leaveItem = 20;
constexpr int receiveItem = 23;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t from = 0; from <= dirs.size();) {
        std::size_t colon = dirs.find(':', from);
        if (colon == std::string::npos) colon = dirs.size();
        if (::access((dirs.substr(from, colon - from) + "/" + program).c_str(), X_OK) == 0) return true;
        from = colon + 1;
    }
    return false;
}

bool exitedCleanly(const EditorSession& s) {
    return WIFEXITED(s.exitStatus()) && WEXITSTATUS(s.exitStatus()) == 0;
}

// Starts on the demo node, says no to the full quote and waits for the
// quote pane.
void startAnswering(EditorSession& s, std::vector<std::string> options = {}) {
    ASSERT_TRUE(s.start(options));
    ASSERT_TRUE(s.waitForText(questionRow, languageText(9))) << s.dump();
    s.send(languageText(2).substr(0, 1));
    ASSERT_TRUE(s.waitForText(paneTitleRow, languageText(13))) << s.dump();
    ASSERT_TRUE(s.waitForText(paneTitleRow + 1, "Hi all,")) << s.dump();
}

void openMenuBar(EditorSession& s) {
    s.send("\x1b");
    ASSERT_TRUE(s.waitForText(statusRow, languageText(19).substr(0, 3))) << s.dump();
}

TEST(PtySession, AnswerQuotesALineWrapsTheTypedParagraphAndSaves) {
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startAnswering(s));
    const CallerScreen& screen = s.screen();

    struct Field {
        int row, col;
        std::string text;
    };
    const Field fields[] = {{1, 10, "Demo User"},        {2, 10, "Alice Walker"},
                            {3, 10, "Re: Door games worth running"},
                            {1, 51, "1234"},             {2, 51, "General Chat"},
                            {4, 44, languageText(3)}};
    for (const Field& f : fields)
        EXPECT_EQ(screen.text(f.row, f.col, static_cast<int>(f.text.size())), f.text) << s.dump();
    EXPECT_EQ(screen.foreground(1, 10), 15);  // [FROM]: bright white on blue
    EXPECT_EQ(screen.background(1, 10), 4);
    EXPECT_EQ(screen.text(0, 0, 1), "┌") << "the header template's frame, code page 437";

    const std::string paragraph =
        "Thanks for asking about doors. My callers mostly play the space trading game "
        "and the word game in the evening, and nobody ever touched the chess door, so I "
        "would drop it and try a play-by-mail game instead.";
    s.send("\x11\r\x11");  // to the pane, quote its first line, back to the text
    s.send(paragraph);
    ASSERT_TRUE(s.waitForText(firstTextRow + 3, "instead.")) << s.dump();

    EXPECT_EQ(screen.row(firstTextRow), " AW> Hi all,");
    std::string joined;
    for (int r = firstTextRow + 1; r <= firstTextRow + 3; ++r) {
        std::string row = screen.row(r);
        EXPECT_LE(row.size(), 79u) << "row " << r;
        if (r < firstTextRow + 3) {
            // Broken at a blank, and only when the next word and the blank
            // after it would have reached the last column (78).
            std::string next = screen.row(r + 1);
            std::string nextWord = next.substr(0, next.find(' '));
            EXPECT_GE(row.size() + 1 + nextWord.size(), 78u) << "row " << r << " wrapped early\n" << s.dump();
        }
        joined += (joined.empty() ? "" : " ") + row;
    }
    EXPECT_EQ(joined, paragraph) << s.dump();
    EXPECT_EQ(screen.cursorRow(), firstTextRow + 3);
    EXPECT_EQ(screen.cursorCol(), static_cast<int>(screen.row(firstTextRow + 3).size()));

    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"), " AW> Hi all,\r\n" + paragraph + tagBlock);
}

TEST(PtySession, LeavingFromTheMenuBarLeavesNoMessage) {
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startAnswering(s));
    s.send("not worth keeping");
    ASSERT_TRUE(s.waitForText(firstTextRow, "not worth keeping")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(openMenuBar(s));
    std::string bar = s.screen().row(statusRow);
    for (int item : {19, 20, 21, 22, 23, 26}) {
        std::string shown = languageText(item);
        std::size_t open = shown.find('[');
        shown[open + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[open + 1])));
        EXPECT_NE(bar.find(shown), std::string::npos) << "item " << item << " in: " << bar;
    }
    EXPECT_EQ(bar.find(languageText(24)), std::string::npos) << "import is for the sysop only";

    s.send(hotKey(leaveItem));
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_FALSE(s.exists("MSGTMP"));
    for (int r = 0; r < CallerScreen::rows; ++r)
        EXPECT_EQ(s.screen().row(r), "") << "the BBS gets a clean screen back\n" << s.dump();
}

TEST(PtySession, AvatarCallerScrollsWithRawScrollCodes) {
    EditorSession s(CallerScreen::Kind::avatar437);
    std::filesystem::remove(s.path("MSGTMP"));  // a new message: the whole window is text
    ASSERT_TRUE(s.start({"--emulation", "avatar"}));
    ASSERT_TRUE(s.waitForText(1, "Demo User")) << s.dump();
    const CallerScreen& screen = s.screen();
    constexpr int windowRows = 18;  // rows 5 to 22

    std::string text;
    for (int i = 1; i <= 40; ++i) text += "Line " + std::to_string(i) + "\r";
    s.send(text);
    ASSERT_TRUE(s.waitForText(firstTextRow + windowRows - 2, "Line 40")) << s.dump();
    s.settle();
    // The window, rows 6 to 23 counted from 1, up by one line, all columns.
    EXPECT_NE(s.output().find(std::string("\x16\x0a\x01\x06\x01\x17\x50", 7)), std::string::npos);
    for (int r = 0; r < windowRows - 1; ++r)
        ASSERT_EQ(screen.row(firstTextRow + r), "Line " + std::to_string(24 + r)) << s.dump();
    EXPECT_EQ(screen.row(firstTextRow + windowRows - 1), "");
    EXPECT_EQ(screen.cursorRow(), firstTextRow + windowRows - 1);

    std::size_t before = s.output().size();
    std::string up;
    for (int i = 0; i < 30; ++i) up += "\x1b[A";
    s.send(up);
    ASSERT_TRUE(s.waitForText(firstTextRow, "Line 11")) << s.dump();
    s.settle();
    EXPECT_NE(s.output().find(std::string("\x16\x0b\x01\x06\x01\x17\x50", 7), before), std::string::npos);
    for (int r = 0; r < windowRows; ++r)
        ASSERT_EQ(screen.row(firstTextRow + r), "Line " + std::to_string(11 + r)) << s.dump();
    EXPECT_EQ(screen.cursorRow(), firstTextRow);
    EXPECT_EQ(screen.cursorCol(), 0);
    // Around the window nothing moved.
    EXPECT_EQ(screen.text(0, 0, 1), "┌");
    EXPECT_EQ(screen.text(1, 10, 9), "Demo User");
    EXPECT_NE(screen.row(4).find("└"), std::string::npos);
    EXPECT_NE(screen.row(statusRow), "");
}

TEST(PtySession, HangUpWhileEditingEndsQuietlyWithoutAMessage) {
    EditorSession s;
    s.writeFile("host.ini", "LOGFILE = " + s.path("door.log") + "\n");
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--host-config", s.path("host.ini")}));
    s.send("half a thought");
    ASSERT_TRUE(s.waitForText(firstTextRow, "half a thought")) << s.dump();

    s.hangUp();
    ASSERT_TRUE(s.waitExit(2000)) << "still running 2 seconds after the hang-up";
    EXPECT_TRUE(exitedCleanly(s)) << "status " << s.exitStatus();
    EXPECT_FALSE(s.exists("MSGTMP"));
    std::string log = s.fileBytes("door.log");
    EXPECT_NE(log.find("hung up"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// Ended before the editor read MSGTMP: the file still holds the message
// being answered, which must not reach the BBS as the caller's text.
struct CutShort {
    const char* name;
    const char* hostConfig;
    int signal;  // 0: the line drops (or the caller idles)
    int exitCode;
    std::vector<std::string> editorOptions = {};
    bool msgtmpLeft = false;  // with -S the new text goes elsewhere: MSGTMP is the BBS's
};

void PrintTo(const CutShort& c, std::ostream* os) { *os << c.name; }

class CutShortAtTheQuestion : public ::testing::TestWithParam<CutShort> {};

TEST_P(CutShortAtTheQuestion, LeavesNoMessage) {
    const CutShort& c = GetParam();
    EditorSession s;
    s.writeFile("host.ini", c.hostConfig);
    std::vector<std::string> options{"--host-config", s.path("host.ini")};
    options.insert(options.end(), c.editorOptions.begin(), c.editorOptions.end());
    ASSERT_TRUE(s.start(options));
    ASSERT_TRUE(s.waitForText(questionRow, languageText(9))) << s.dump();
    if (c.signal != 0) ::kill(s.processId(), c.signal);
    else if (std::string(c.hostConfig).empty()) s.hangUp();
    ASSERT_TRUE(s.waitExit(3000));
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << s.exitStatus();
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), c.exitCode);
    EXPECT_EQ(s.exists("MSGTMP"), c.msgtmpLeft);
    EXPECT_FALSE(s.exists("reply.txt"));
}

const CutShort cutShortCases[] = {
    {"HangUp", "", 0, 0},
    {"IdleTimeout", "IDLETIMEOUT = 1\n", 0, 0},
    {"Terminated", "", SIGTERM, 128 + SIGTERM},
    {"HangUpSavingElsewhere", "", 0, 0, {"-S", "reply.txt"}, true},
};

INSTANTIATE_TEST_SUITE_P(PtySession, CutShortAtTheQuestion, ::testing::ValuesIn(cutShortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PtySession, LocalSysopSeesUtf8AndUsesMacroAndControlKeys) {
    EditorSession s(CallerScreen::Kind::utf8);
    s.writeFile("host.ini", "ALT-F1 = `[sysop]\n");
    ASSERT_NO_FATAL_FAILURE(
        startAnswering(s, {"--local", "--user", "Sam Sysop", "--host-config", s.path("host.ini")}));
    const CallerScreen& screen = s.screen();

    EXPECT_EQ(screen.text(0, 0, 2), "┌─");
    EXPECT_NE(s.output().find("\xe2\x94\x8c"), std::string::npos) << "the frame corner as UTF-8";
    EXPECT_EQ(s.output().find('\xda'), std::string::npos) << "no code page 437 byte on the sysop's terminal";
    EXPECT_EQ(screen.text(1, 10, 9), "Demo User");
    EXPECT_NE(screen.row(statusRow).find("Quorvex v2.11"), std::string::npos) << s.dump();
    EXPECT_NE(screen.row(statusRow + 1).find("Sam Sysop  local"), std::string::npos) << s.dump();

    s.send("ab\x13");       // Ctrl-S: back over the b
    s.send("\x1b[1;3P");    // Alt-F1 as the terminal sends it
    ASSERT_TRUE(s.waitForText(firstTextRow, "a[sysop]b")) << s.dump();
    EXPECT_EQ(screen.cursorCol(), 8);

    s.send("\x11");  // Ctrl-Q: the focus to the quote pane
    auto inPane = [](const CallerScreen& c) { return c.cursorRow() == paneTitleRow + 1; };
    ASSERT_TRUE(s.waitFor(inPane)) << s.dump();
    EXPECT_EQ(screen.cursorCol(), 0);
    s.send("\r");
    ASSERT_TRUE(s.waitForText(firstTextRow, "AW> Hi all,")) << s.dump();
    EXPECT_EQ(screen.row(firstTextRow + 1), "a[sysop]b");

    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"), " AW> Hi all,\r\na[sysop]b" + tagBlock);
}

TEST(PtySession, FileSentWithZmodemIsInsertedAtTheCursor) {
    if (!onPath("sz") || !onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    EditorSession s;
    s.writeFile("note.txt", "first sent line\nsecond sent line\n");
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--stdio", "--speed", "38400"}));
    s.send("Before\r");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Before")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(openMenuBar(s));
    s.send(hotKey(receiveItem));
    // The receiver announces itself first; only then may the sender talk,
    // or its bytes would reach the editor as keys.
    ASSERT_TRUE(s.waitForOutput("**\x18" "B01", 5000)) << "no ZRINIT from the receiver";
    int sent = s.runOnLine({"sz", "-q", s.path("note.txt")}, 15000);
    ASSERT_TRUE(WIFEXITED(sent) && WEXITSTATUS(sent) == 0) << "sz status " << sent;
    // The editor may repaint before sz has ended, and the relay then hands
    // that repaint to sz instead of the screen: ask for the screen again.
    s.send("\x0c");

    // Under load the receiver may miss the sender's closing "OO" and ask
    // again before it gives up waiting and ends: allow it that time.
    ASSERT_TRUE(s.waitForText(firstTextRow + 2, "second sent line", 15000)) << s.dump();
    EXPECT_EQ(s.screen().row(firstTextRow), "Before");
    EXPECT_EQ(s.screen().row(firstTextRow + 1), "first sent line");
    EXPECT_FALSE(s.exists("Quorvex.MSG")) << "the received file is removed once inserted";
    const std::string sentLog = s.fileBytes("Quorvex.LOG");
    EXPECT_NE(sentLog.find("/Quorvex.MSG 33"), std::string::npos) << "path and size logged: " << sentLog;
    s.send("After");
    ASSERT_TRUE(s.waitForText(firstTextRow + 3, "After")) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"), "Before\r\nfirst sent line\r\nsecond sent line\r\nAfter" + tagBlock);
}

TEST(PtySession, IdleEditorUsesUnderOnePerCentOfAProcessor) {
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startAnswering(s));
    s.settle();
    long before = s.cpuTicks();
    auto start = std::chrono::steady_clock::now();
    s.pumpFor(5000);
    long used = s.cpuTicks() - before;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_GE(before, 0);
    double share = static_cast<double>(used) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
    EXPECT_LT(share, 0.01) << used << " clock ticks in " << seconds << " s";
    EXPECT_FALSE(s.exited());
}

struct CommandCase {
    const char* name;
    std::vector<std::string> options;
    int exitCode;
    const char* outHas;  // null: nothing on standard output
    bool errorLine;      // one line on standard error, else nothing
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class Command : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Command, ExitStatusAndOutput) {
    const CommandCase& c = GetParam();
    CommandResult r = runQuorvex(c.options);
    EXPECT_EQ(r.exitCode, c.exitCode);
    if (c.outHas != nullptr) EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    else EXPECT_EQ(r.out, "");
    if (c.errorLine) {
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.back(), '\n') << r.err;
        EXPECT_GT(r.err.size(), 10u) << r.err;
    } else {
        EXPECT_EQ(r.err, "");
    }
}

const CommandCase commandCases[] = {
    {"Help", {"--help"}, 0, "Usage: quorvex", false},
    {"Version", {"--version"}, 0, "2.11", false},
    {"UnknownOption", {"--frobnicate"}, 2, nullptr, true},
    {"MissingValue", {"--speed"}, 2, nullptr, true},
    {"BadEmulation", {"--emulation", "vt52"}, 2, nullptr, true},
    {"MissingDropFile", {"--drop", "/nonexistent/DOOR32.SYS"}, 2, nullptr, true},
    {"DropFileIsADirectory", {"--drop", QUORVEX_SOURCE_DIR "/dist"}, 2, nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(Quorvex, Command, ::testing::ValuesIn(commandCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
