// The quorvex executable as a BBS runs it: on a pseudo-terminal, in a copy
// of the demo node, with the caller's (or the sysop's) screen kept by
// libvterm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/editor_session.h"
#include "tests/e2e/scenario.h"
#include "tests/support/file_contents.h"

namespace {

using namespace scenario;
using scenario::PrintTo;  // found with the cases, which live here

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

TEST(PtySession, AnswerQuotesALineWrapsTheTypedParagraphAndSaves) {
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startAnswering(s));
    const CallerScreen& screen = s.screen();

    struct Field {
        int row, col;
        std::string text;
    };
    const Field fields[] = {
        {1, 10, "Demo User"}, {2, 10, "Alice Walker"}, {3, 10, "Re: Door games worth running"},
        {1, 51, "1234"},      {2, 51, "General Chat"}, {4, 44, languageText(3)}};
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
    ASSERT_TRUE(s.waitForText(statusRow, languageText(leaveQuestion) + " [y/N]")) << s.dump();
    EXPECT_FALSE(s.exited()) << "the text is not dropped before the answer";
    s.send(languageText(0).substr(0, 1));
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_FALSE(s.exists("MSGTMP"));
    for (int r = 0; r < CallerScreen::defaultRows; ++r)
        EXPECT_EQ(s.screen().row(r), "") << "the BBS gets a clean screen back\n" << s.dump();
}

TEST(PtySession, NoToTheLeaveQuestionGoesBackToTheTextAsItWas) {
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startAnswering(s));
    s.send("worth keeping");
    ASSERT_TRUE(s.waitForText(firstTextRow, "worth keeping")) << s.dump();
    s.settle();
    const CallerScreen& screen = s.screen();
    std::vector<std::string> before;
    for (int r = 0; r < CallerScreen::defaultRows; ++r) before.push_back(screen.row(r));
    const std::string statusBefore = before[statusRow];
    int col = screen.cursorCol(), row = screen.cursorRow();

    ASSERT_NO_FATAL_FAILURE(openMenuBar(s));
    s.send(hotKey(leaveItem));
    ASSERT_TRUE(s.waitForText(statusRow, languageText(leaveQuestion))) << s.dump();
    s.send(languageText(2).substr(0, 1));
    ASSERT_TRUE(s.waitFor([&](const CallerScreen& c) { return c.row(statusRow) == statusBefore; }))
        << s.dump();
    s.settle();
    EXPECT_EQ(screen.cursorRow(), row);
    EXPECT_EQ(screen.cursorCol(), col);
    for (int r = 0; r < CallerScreen::defaultRows; ++r)
        EXPECT_EQ(screen.row(r), before[static_cast<std::size_t>(r)]) << "row " << r;

    s.send(", all of it\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"), "worth keeping, all of it" + tagBlock);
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
    // "READ" stands for the file the message is read from, named in lower
    // case as WWIV names it.
    std::vector<std::string> editorOptions = {};
    bool msgtmpLeft = false;  // with -S the new text goes elsewhere: MSGTMP is the BBS's
};

class CutShortAtTheQuestion : public ::testing::TestWithParam<CutShort> {};

TEST_P(CutShortAtTheQuestion, LeavesNoMessage) {
    const CutShort& c = GetParam();
    EditorSession s;
    s.writeFile("host.ini", c.hostConfig);
    std::vector<std::string> options{"--host-config", s.path("host.ini")};
    bool lowerCase = false;
    for (const std::string& o : c.editorOptions) {
        lowerCase = lowerCase || o == "READ";
        options.push_back(o == "READ" ? s.path("msgtmp") : o);
    }
    if (lowerCase) std::filesystem::rename(s.path("MSGTMP"), s.path("msgtmp"));
    ASSERT_TRUE(s.start(options));
    ASSERT_TRUE(s.waitForText(questionRow, languageText(9))) << s.dump();
    if (c.signal != 0)
        ::kill(s.processId(), c.signal);
    else if (std::string(c.hostConfig).empty())
        s.hangUp();
    ASSERT_TRUE(s.waitExit(3000));
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << s.exitStatus();
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), c.exitCode);
    EXPECT_EQ(s.exists(lowerCase ? "msgtmp" : "MSGTMP"), c.msgtmpLeft);
    EXPECT_FALSE(s.exists("reply.txt"));
}

const CutShort cutShortCases[] = {
    {"HangUp", "", 0, 0},
    {"IdleTimeout", "IDLETIMEOUT = 1\n", 0, 0},
    {"Terminated", "", SIGTERM, 128 + SIGTERM},
    {"HangUpSavingElsewhere", "", 0, 0, {"-S", "reply.txt"}, true},
    {"HangUpWithDrafts", "", 0, 0, {"--drafts"}},
    {"IdleTimeoutWithDrafts", "IDLETIMEOUT = 1\n", 0, 0, {"--drafts"}},
    {"Sighup", "", SIGHUP, 0},
    {"SighupWithDrafts", "", SIGHUP, 0, {"--drafts"}},
    {"HangUpSavingToTheReadFile", "", 0, 0, {"-S", "READ"}},
    {"SighupSavingToTheReadFile", "", SIGHUP, 0, {"-S", "READ"}},
    {"IdleTimeoutSavingToTheReadFile", "IDLETIMEOUT = 1\n", 0, 0, {"-S", "READ"}},
    {"TerminatedSavingToTheReadFile", "", SIGTERM, 128 + SIGTERM, {"-S", "READ"}},
    {"HangUpSavingToTheReadFileWithDrafts", "", 0, 0, {"--drafts", "-S", "READ"}},
};

INSTANTIATE_TEST_SUITE_P(PtySession, CutShortAtTheQuestion, ::testing::ValuesIn(cutShortCases), caseName);

// Synchronet's round: the caller hangs up (SIGHUP on its standard I/O), the
// BBS keeps MSGTMP as a draft and hands it back in MSGTMP next time. The
// draft opens as the caller's own text and is posted with one tag line.
TEST(PtySession, DraftKeptOnSighupIsTheCallersTextWhenHandedBack) {
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--drafts"}));
    s.send("Draft words");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Draft words")) << s.dump();
    ::kill(s.processId(), SIGHUP);
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s)) << s.exitStatus();
    std::string draft = s.fileBytes("MSGTMP");
    EXPECT_EQ(draft.rfind("Draft words\x1aQuorvex draft ", 0), 0u) << draft;
    EXPECT_EQ(draft.find("___"), std::string::npos) << "no tag line in a draft: " << draft;

    EditorSession again;
    again.writeFile("MSGTMP", draft);
    ASSERT_TRUE(again.start({"--drafts"}));
    ASSERT_TRUE(again.waitForText(firstTextRow, "Draft words")) << again.dump();
    EXPECT_EQ(again.screen().row(questionRow).find(languageText(9)), std::string::npos) << again.dump();
    EXPECT_EQ(again.screen().row(paneTitleRow).find(languageText(13)), std::string::npos) << "no quote pane";
    again.send(" more\x1a");
    ASSERT_TRUE(again.waitExit(3000)) << again.dump();
    EXPECT_TRUE(exitedCleanly(again)) << again.exitStatus();
    EXPECT_EQ(again.fileBytes("MSGTMP"), "Draft words more" + tagBlock);
}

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

    s.send("ab\x13");     // Ctrl-S: back over the b
    s.send("\x1b[1;3P");  // Alt-F1 as the terminal sends it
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

// A BBS that hands the door its raw telnet socket: the client's opening
// negotiation, a resize and an option request while typing, a typed 255
// (IAC IAC) and both telnet Enters must leave only the typing in MSGTMP.
TEST(PtySession, TelnetCallerOnARawSocketTypesOnlyText) {
    const std::string IAC = "\xFF";
    auto naws = [&](char rows) {
        return IAC + "\xFA\x1F" + std::string("\0\x50\0", 3) + rows + IAC + "\xF0";
    };
    EditorSession s;
    ASSERT_TRUE(s.startOnSocket({"--socket", std::to_string(EditorSession::socketFd), "--telnet"}));
    // WILL TTYPE, WILL NAWS with a 20-row window, DO ECHO, DO SGA.
    s.send(IAC + "\xFB\x18" + IAC + "\xFB\x1F" + naws(20) + IAC + "\xFD\x01" + IAC + "\xFD\x03");
    // The window's 20 rows put the question on row 19, not the default 23.
    ASSERT_TRUE(s.waitForText(19, languageText(9))) << s.dump();
    s.send(languageText(2).substr(0, 1));
    ASSERT_TRUE(s.waitForAnyRow(languageText(13))) << s.dump();

    s.send("a" + IAC + "\xFD\x01" + "b\r" + std::string(1, '\0') + "c" + naws(30) + "d" + IAC + IAC +
           "e\r\nf");
    ASSERT_TRUE(s.waitForAnyRow("f")) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(5000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"),
              "ab\r\ncd\xFF"
              "e\r\nf" +
                  tagBlock);

    const std::string& out = s.output();
    EXPECT_EQ(out.rfind(IAC + "\xFD\x1F", 0), 0u) << "the host asks for the window first";
    EXPECT_NE(out.find(IAC + "\xFE\x18"), std::string::npos) << "DONT TTYPE";
    EXPECT_EQ(out.find(IAC + "\xFC\x01"), std::string::npos) << "ECHO is left as the BBS set it";
    EXPECT_NE(out.find("d" + IAC + IAC + "e"), std::string::npos) << "the echoed 255 is doubled";
    // Window reports switched off again, so that none reaches the BBS's menu.
    std::size_t off = out.rfind(IAC + "\xFE\x1F");
    ASSERT_NE(off, std::string::npos) << "DONT NAWS at the end";
    EXPECT_EQ(out.find(IAC, off + 3), std::string::npos) << "nothing of telnet after it";
}

// A caller on a UTF-8 terminal: box drawing comes as its characters, typed
// UTF-8 letters are one key each and are saved in the message's code page.
struct Utf8CallerCase {
    const char* name;
    std::string eighthLine;  // MSGINF line 8
    std::string saved;
};

class Utf8Caller : public ::testing::TestWithParam<Utf8CallerCase> {};

TEST_P(Utf8Caller, SeesTheFrameAndTypesLettersSavedInTheMessagesCodePage) {
    EditorSession s(CallerScreen::Kind::utf8);
    s.writeFile("MSGINF", s.fileBytes("MSGINF") + "\r\n" + GetParam().eighthLine);
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--charset", "utf-8"}));
    const CallerScreen& screen = s.screen();
    EXPECT_EQ(screen.text(0, 0, 2), "┌─") << s.dump();
    EXPECT_EQ(s.output().find('\xda'), std::string::npos) << "no code page 437 byte for a UTF-8 caller";
    EXPECT_EQ(screen.text(1, 10, 9), "Demo User");

    s.send("Caf\xC3\xA9 \xC3\xBC \xCE\xA9 \xE2\x82\xAC");  // é ü Ω and the euro sign, which becomes ?
    ASSERT_TRUE(s.waitForText(firstTextRow, "Café ü Ω ?")) << s.dump();
    EXPECT_EQ(screen.cursorCol(), 10) << "one column per character";
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"), GetParam().saved + tagBlock);
}

const Utf8CallerCase utf8CallerCases[] = {
    {"CodePage437Bbs", "", "Caf\x82 \x81 \xEA ?"},
    {"Utf8Bbs", "UTF-8\r\n", "Caf\xC3\xA9 \xC3\xBC \xCE\xA9 ?"},
};
INSTANTIATE_TEST_SUITE_P(PtySession, Utf8Caller, ::testing::ValuesIn(utf8CallerCases), caseName);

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
    ASSERT_TRUE(
        s.waitForOutput("**\x18"
                        "B01",
                        5000))
        << "no ZRINIT from the receiver";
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
    EXPECT_FALSE(s.exists("Quorvex.LOG")) << "the transfer log is removed once read";
    s.send("After");
    ASSERT_TRUE(s.waitForText(firstTextRow + 3, "After")) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"), "Before\r\nfirst sent line\r\nsecond sent line\r\nAfter" + tagBlock);
}

// Opens the receive from the menu bar and waits until the receive program
// has announced itself (ZRINIT) after the editor told the caller what to do.
void openReceive(EditorSession& s) {
    ASSERT_NO_FATAL_FAILURE(openMenuBar(s));
    std::size_t mark = s.output().size();
    s.send(hotKey(receiveItem));
    ASSERT_TRUE(s.waitForText(statusRow, "Ctrl-X five times or Esc twice")) << s.dump();
    ASSERT_TRUE(s.waitFor(
        [&](const CallerScreen&) {
            return s.output().find(
                       "**\x18"
                       "B01",
                       mark) != std::string::npos;
        },
        5000))
        << "no ZRINIT from the receiver";
}

// Sends the file with sz and asks for the screen again once it has ended.
void sendWithZmodem(EditorSession& s, const std::string& file) {
    ASSERT_NO_FATAL_FAILURE(openReceive(s));
    int sent = s.runOnLine({"sz", "-q", file}, 15000);
    ASSERT_TRUE(WIFEXITED(sent) && WEXITSTATUS(sent) == 0) << "sz status " << sent;
    s.send("\x0c");
}

// A caller on a raw telnet socket uploads a file that holds 255s and CR LF
// pairs: the client doubles each 255 and leaves the rest, as in telnet's
// binary mode, and the receive program must get the file's own bytes (rz
// checks every block), and the client the program's.
TEST(PtySession, ZmodemUploadOverTelnetArrivesWhole) {
    if (!onPath("sz") || !onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    EditorSession s;
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "price\xFF" + std::to_string(i) + "\xFF\xFFx\r\n";
    s.writeFile("prices.txt", lines);
    ASSERT_TRUE(s.startOnSocket({"--socket", std::to_string(EditorSession::socketFd), "--telnet"}));
    ASSERT_TRUE(s.waitForText(questionRow, languageText(9))) << s.dump();
    s.send(languageText(2).substr(0, 1));
    ASSERT_TRUE(s.waitForAnyRow(languageText(13))) << s.dump();
    ASSERT_NO_FATAL_FAILURE(openReceive(s));

    // The client's side, written here rather than taken from the host: in
    // binary mode it doubles each 255 it sends and takes IAC IAC as one
    // (the editor sends no other command while the program talks).
    bool afterIac = false;
    PtySession::Coding telnet{[](const char* b, std::size_t n, std::string& out) {
                                  for (const char* end = b + n; b != end; ++b) {
                                      out += *b;
                                      if (*b == '\xFF') out += *b;
                                  }
                              },
                              [&](const char* b, std::size_t n, std::string& out) {
                                  for (const char* end = b + n; b != end; ++b) {
                                      if (afterIac) {
                                          afterIac = false;
                                          if (*b == '\xFF') out += *b;  // another command: dropped
                                      } else if (*b == '\xFF') {
                                          afterIac = true;
                                      } else {
                                          out += *b;
                                      }
                                  }
                              }};
    int sent = s.runOnLine({"sz", "-q", s.path("prices.txt")}, 30000, telnet);
    ASSERT_TRUE(WIFEXITED(sent) && WEXITSTATUS(sent) == 0) << "sz status " << sent;
    s.send("\x0c");
    // The screen here reads the line undecoded: each 255 shows twice.
    ASSERT_TRUE(s.waitForAnyRow("39")) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(5000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_NE(s.fileBytes("MSGTMP").find(lines), std::string::npos) << s.fileBytes("MSGTMP");
}

// An upload over the receive's file-size limit (here the sysop's limit for
// the editor, which the receive program inherits): the program dies of it
// mid-stream, the sender is told to stop and what it still sends is
// dropped, so none of the file is typed into the message; the caller is
// told why.
TEST(PtySession, UploadOverTheSizeLimitIsRefusedAndNeverTyped) {
    if (!onPath("sz") || !onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    constexpr rlim_t limit = 128 * 1024;
    EditorSession s;
    std::string lines;
    for (int i = 0; lines.size() < 8 * limit; ++i) lines += "upload line " + std::to_string(i) + "\n";
    s.writeFile("big.txt", lines);
    s.writeFile("host.ini", "LOGFILE = " + s.path("door.log") + "\n");
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--host-config", s.path("host.ini")}, [] {
        rlimit fileSize{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) ::_exit(125);
    }));
    s.send("Before\r");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Before")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(openReceive(s));
    int sent = s.runOnLine({"sz", "-q", s.path("big.txt")}, 30000);
    ASSERT_NE(sent, -1) << "the sender was never told to stop";

    ASSERT_TRUE(s.waitForText(statusRow, "Upload refused", 10000)) << s.dump();
    s.send("After\x1a");
    ASSERT_TRUE(s.waitExit(5000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"), "Before\r\nAfter" + tagBlock);
    EXPECT_FALSE(s.exists("Quorvex.MSG"));
    std::string log = s.fileBytes("door.log");
    EXPECT_NE(log.find("larger than the limit"), std::string::npos) << log;
}

// A node directory of its own, away from the session's, with the demo
// node's files.
std::string makeNode(const EditorSession& s, const std::string& name) {
    std::string node = s.dir() + "/" + name;
    std::filesystem::create_directories(node);
    for (const char* f : {"MSGTMP", "MSGINF"}) std::filesystem::copy_file(s.path(f), node + "/" + f);
    return node;
}

// The node path must reach the receiver and come back from its log whole:
// a blank once split it (the file went to the path's first word), and a
// long path was cut (the editor took a file named after the first part).
struct NodePathCase {
    const char* name;
    std::string nodeName;  // under the session's directory
    std::string decoy;     // a file that a split or cut path names
};

class ReceiveIntoNode : public ::testing::TestWithParam<NodePathCase> {};

TEST_P(ReceiveIntoNode, TheSentFileIsInsertedAndNothingElseIsTouched) {
    if (!onPath("sz") || !onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    const NodePathCase& c = GetParam();
    EditorSession s;
    std::string node = makeNode(s, c.nodeName);
    std::string decoy = s.dir() + "/" + c.decoy;
    {
        std::ofstream out(decoy, std::ios::binary);
        out << "Decoy\n";
    }
    s.writeFile("note.txt", "first sent line\nsecond sent line\n");
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--speed", "38400", "--system-dir", node}));
    s.send("Before\r");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Before")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(sendWithZmodem(s, s.path("note.txt")));
    ASSERT_TRUE(s.waitForText(firstTextRow + 2, "second sent line", 15000)) << s.dump();
    s.send("After\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(fileContents(node + "/MSGTMP"),
              "Before\r\nfirst sent line\r\nsecond sent line\r\nAfter" + tagBlock);
    EXPECT_EQ(fileContents(decoy), "Decoy\n");
    EXPECT_FALSE(std::filesystem::exists(node + "/Quorvex.MSG"));
    EXPECT_FALSE(std::filesystem::exists(node + "/Quorvex.LOG"));
}

// Links planted in the node at the names the receive writes, while it
// waits for the upload: each is replaced, never written through, and
// nothing of the receive is left in the node.
TEST(PtySession, LinksPlantedAtTheReceivesNamesAreNeverFollowed) {
    if (!onPath("sz") || !onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    EditorSession s;
    std::string node = makeNode(s, "node");
    s.writeFile("victim", "untouched\n");
    s.writeFile("note.txt", "first sent line\nsecond sent line\n");
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--system-dir", node}));
    s.send("Before\r");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Before")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(openReceive(s));
    for (const char* name : {"Quorvex.LOG", "Quorvex.MSG"})
        std::filesystem::create_symlink(s.path("victim"), node + "/" + name);
    int sent = s.runOnLine({"sz", "-q", s.path("note.txt")}, 15000);
    ASSERT_TRUE(WIFEXITED(sent) && WEXITSTATUS(sent) == 0) << "sz status " << sent;
    s.send("\x0c");
    ASSERT_TRUE(s.waitForText(firstTextRow + 2, "second sent line", 15000)) << s.dump();
    s.send("After\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(fileContents(node + "/MSGTMP"),
              "Before\r\nfirst sent line\r\nsecond sent line\r\nAfter" + tagBlock);
    EXPECT_EQ(s.fileBytes("victim"), "untouched\n");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(node))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"MSGINF", "MSGTMP"}));
}

// The session's directory is /tmp/quorvex-e2e-XXXXXX (23 characters): a
// node name of 176 makes a node path of 200. The log line "RCV " + path,
// cut at 128 characters, named a file of the first 124 characters.
const NodePathCase nodePathCases[] = {
    {"BlankInThePath", "node 1", "node"},
    {"PathOf200Characters", std::string(176, 'n'), std::string(124 - 24, 'n')},
};

INSTANTIATE_TEST_SUITE_P(PtySession, ReceiveIntoNode, ::testing::ValuesIn(nodePathCases), caseName);

// A /proc file read with read(2): a process that ends while it is read
// gives what was read (ESRCH), not a stream exception.
std::string procFile(const std::string& path) {
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char chunk[512];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

// The processes whose parent is pid and whose command is name.
std::vector<pid_t> childrenNamed(pid_t parent, const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = procFile(e.path().string() + "/stat");
        std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && stat.substr(open + 1, close - open - 1) == name)
            found.push_back(static_cast<pid_t>(std::stol(pid)));
    }
    return found;
}

// Gone, or a zombie waiting for whoever adopted it.
bool processEnded(pid_t pid, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        std::string stat = procFile("/proc/" + std::to_string(pid) + "/stat");
        std::size_t close = stat.rfind(')');
        if (close == std::string::npos || stat[close + 2] == 'Z' || stat[close + 2] == 'X') return true;
        ::poll(nullptr, 0, 20);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Starts answering with this wait for an upload and the log in door.log.
void startWithReceiveWait(EditorSession& s, const std::string& seconds) {
    s.writeFile("host.ini", "RECEIVEWAIT = " + seconds + "\nLOGFILE = " + s.path("door.log") + "\n");
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--host-config", s.path("host.ini")}));
}

struct StalledCase {
    const char* name;
    int signal;
    bool uploadBegun;  // the sender started, then stalled
    int exitCode;
    const char* logged;
};

class SignalDuringReceive : public ::testing::TestWithParam<StalledCase> {};

TEST_P(SignalDuringReceive, EndsTheReceiverAndTheEditorAtOnce) {
    if (!onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    const StalledCase& c = GetParam();
    EditorSession s;
    // Neither the wait for the upload nor the time limit may end it first.
    ASSERT_NO_FATAL_FAILURE(startWithReceiveWait(s, "600"));
    s.send("Unsaved");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Unsaved")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(openReceive(s));
    std::vector<pid_t> receivers = childrenNamed(s.processId(), "rz");
    ASSERT_EQ(receivers.size(), 1u);
    if (c.uploadBegun) {
        std::size_t mark = s.output().size();
        s.send(
            "rz\r**\x18"
            "B00000000000000\r\x8a\x11");  // ZRQINIT, and no more
        ASSERT_TRUE(s.waitFor([&](const CallerScreen&) {
            return s.output().find(
                       "**\x18"
                       "B01",
                       mark) != std::string::npos;
        })) << "the receiver did not answer the sender";
    }
    termios raw{};
    ASSERT_EQ(::tcgetattr(s.masterFd(), &raw), 0);
    ASSERT_EQ(raw.c_lflag & ICANON, 0u) << "the line is raw while the receive runs";

    ::kill(s.processId(), c.signal);
    ASSERT_TRUE(s.waitExit(5000)) << "still running 5 seconds after the signal";
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << s.exitStatus();
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), c.exitCode);
    EXPECT_TRUE(processEnded(receivers[0], 3000)) << "the receive program outlived the editor";
    termios restored{};
    ASSERT_EQ(::tcgetattr(s.masterFd(), &restored), 0);
    EXPECT_NE(restored.c_lflag & ICANON, 0u) << "terminal given back";
    EXPECT_NE(restored.c_lflag & ECHO, 0u) << "terminal given back";
    EXPECT_FALSE(s.exists("MSGTMP"));
    std::string log = s.fileBytes("door.log");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
}

const StalledCase stalledCases[] = {
    {"TerminatedBeforeTheUpload", SIGTERM, false, 128 + SIGTERM, "Ended by signal 15"},
    {"HungUpBeforeTheUpload", SIGHUP, false, 0, "hung up"},
    {"TerminatedWithTheSenderStalled", SIGTERM, true, 128 + SIGTERM, "Ended by signal 15"},
    {"HungUpWithTheSenderStalled", SIGHUP, true, 0, "hung up"},
};

INSTANTIATE_TEST_SUITE_P(PtySession, SignalDuringReceive, ::testing::ValuesIn(stalledCases), caseName);

// The caller who leaves the line idle while the receive waits for an upload
// that never begins: the session's idle limit ends it, as it would in the
// text, long before the wait for the upload is over.
TEST(PtySession, IdleLimitEndsTheSessionWhileTheReceiveWaits) {
    if (!onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    EditorSession s;
    s.writeFile("host.ini", "RECEIVEWAIT = 600\nIDLETIMEOUT = 3\nLOGFILE = " + s.path("door.log") + "\n");
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {"--host-config", s.path("host.ini")}));
    s.send("Unsaved");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Unsaved")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(openReceive(s));
    std::vector<pid_t> receivers = childrenNamed(s.processId(), "rz");
    ASSERT_EQ(receivers.size(), 1u);

    ASSERT_TRUE(s.waitExit(30000)) << "still running long after the idle limit";
    EXPECT_TRUE(exitedCleanly(s)) << s.exitStatus();
    EXPECT_TRUE(processEnded(receivers[0], 3000)) << "the receive program outlived the editor";
    EXPECT_TRUE(s.lineIsCooked());
    EXPECT_FALSE(s.exists("MSGTMP"));
    std::string log = s.fileBytes("door.log");
    EXPECT_NE(log.find("No key for too long"), std::string::npos) << log;
}

// A "Name:   value" line of /proc/PID/status, -1 when there is none.
long statusField(pid_t pid, const std::string& name) {
    std::istringstream status(procFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, name.size(), name) == 0) return std::atol(line.c_str() + name.size());
    return -1;
}

// While the receive waits for an upload, the editor sleeps until a key, the
// receive program or a limit: two quiet seconds cost it a few wake-ups (the
// program greets the caller again every ten), not one every few
// milliseconds.
TEST(PtySession, TheEditorSleepsWhileTheReceiveWaits) {
    if (!onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startWithReceiveWait(s, "600"));
    ASSERT_NO_FATAL_FAILURE(openReceive(s));
    s.settle();
    long before = statusField(s.processId(), "voluntary_ctxt_switches:");
    ASSERT_GE(before, 0);
    s.pumpFor(2000);
    long woke = statusField(s.processId(), "voluntary_ctxt_switches:") - before;
    EXPECT_LT(woke, 10);
    s.send("\x1b\x1b");
    ASSERT_TRUE(s.waitFor([](const CallerScreen& screen) {
        return screen.row(statusRow).find("Ctrl-X") == std::string::npos;
    })) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
}

// The caller may leave the receive before an upload begins; the keys that
// do it are the receive's, not the editor's, and the text is as it was.
struct LeaveCase {
    const char* name;
    const char* keys;  // empty: wait for the time-out
    const char* logged;
};

class LeaveReceive : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveReceive, TheEditorIsBackWithItsScreenAndText) {
    if (!onPath("rz")) GTEST_SKIP() << "lrzsz is not installed";
    const LeaveCase& c = GetParam();
    EditorSession s;
    ASSERT_NO_FATAL_FAILURE(startWithReceiveWait(s, std::string(c.keys).empty() ? "1" : "600"));
    s.send("Before\r");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Before")) << s.dump();
    ASSERT_NO_FATAL_FAILURE(openReceive(s));
    std::size_t mark = s.output().size();
    s.send(c.keys);
    // The repaint: the screen cleared and the text and pane drawn again.
    ASSERT_TRUE(s.waitFor(
        [&](const CallerScreen& screen) {
            return s.output().find("\x1b[2J", mark) != std::string::npos &&
                   screen.row(firstTextRow) == "Before" &&
                   screen.row(paneTitleRow).find(languageText(13)) != std::string::npos &&
                   screen.row(statusRow).find("Ctrl-X") == std::string::npos;
        },
        10000))
        << s.dump();
    EXPECT_FALSE(s.exists("Quorvex.LOG"));
    s.send("After\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s));
    EXPECT_EQ(s.fileBytes("MSGTMP"), "Before\r\nAfter" + tagBlock);
    std::string log = s.fileBytes("door.log");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
}

const LeaveCase leaveCases[] = {
    {"NoUploadInTime", "", "no upload began"},
    {"CtrlXFiveTimes", "\x18\x18\x18\x18\x18", "No file received"},
    {"EscapeTwice", "\x1b\x1b", "cancelled by the caller"},
};

INSTANTIATE_TEST_SUITE_P(PtySession, LeaveReceive, ::testing::ValuesIn(leaveCases), caseName);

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

class Command : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Command, ExitStatusAndOutput) {
    const CommandCase& c = GetParam();
    CommandResult r = runQuorvex(c.options);
    EXPECT_EQ(r.exitCode, c.exitCode);
    if (c.outHas != nullptr)
        EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    else
        EXPECT_EQ(r.out, "");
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

INSTANTIATE_TEST_SUITE_P(Quorvex, Command, ::testing::ValuesIn(commandCases), caseName);

}  // namespace
