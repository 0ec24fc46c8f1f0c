// F3 and F4 through the real executable on a pty: callers on ANSI and
// Avatar terminals sending either form of the keys, and the sysop at the
// console, down to the saved MSGTMP.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/editor_session.h"
#include "tests/e2e/scenario.h"

namespace {

using namespace scenario;
using scenario::PrintTo;

// Up twice and Home: keys the sysop's console hands the editor too.
const std::string toTheStart = "\x1b[A\x1b[A\x1b[H";

// Who types, on what, and how the terminal sends F3 and F4.
struct Terminal {
    const char* name;
    CallerScreen::Kind kind;
    std::vector<std::string> options;
    std::string f3, f4;
};

const Terminal terminals[] = {
    {"AnsiTilde", CallerScreen::Kind::ansi437, {}, "\x1b[13~", "\x1b[14~"},
    {"AnsiSs3", CallerScreen::Kind::ansi437, {}, "\x1bOR", "\x1bOS"},
    {"AvatarTilde", CallerScreen::Kind::avatar437, {"--emulation", "avatar"}, "\x1b[13~", "\x1b[14~"},
    {"AvatarSs3", CallerScreen::Kind::avatar437, {"--emulation", "avatar"}, "\x1bOR", "\x1bOS"},
    {"SysopTilde", CallerScreen::Kind::utf8, {"--local"}, "\x1b[13~", "\x1b[14~"},
    {"SysopSs3", CallerScreen::Kind::utf8, {"--local"}, "\x1bOR", "\x1bOS"},
};

class FindReplaceOnThePty : public ::testing::TestWithParam<Terminal> {
protected:
    // A new message (no question first) with these lines typed, the cursor
    // then at the start of the text.
    void startWith(EditorSession& s, const std::vector<std::string>& lines) {
        std::filesystem::remove(s.path("MSGTMP"));
        std::vector<std::string> options = GetParam().options;
        options.insert(options.end(), {"--user", "Demo User"});
        ASSERT_TRUE(s.start(options));
        ASSERT_TRUE(s.waitForText(1, "Demo User")) << s.dump();
        std::string typed;
        for (const std::string& line : lines) typed += (typed.empty() ? "" : "\r") + line;
        s.send(typed);
        ASSERT_TRUE(s.waitForText(firstTextRow + static_cast<int>(lines.size()) - 1, lines.back()))
            << s.dump();
        s.send(toTheStart);
        ASSERT_TRUE(s.waitFor([](const CallerScreen& c) {
            return c.cursorRow() == firstTextRow && c.cursorCol() == 0;
        })) << s.dump();
    }
    // Asks for text at the find prompt (Enter alone when empty).
    void find(EditorSession& s, const std::string& text) {
        s.send(GetParam().f3);
        ASSERT_TRUE(s.waitForText(statusRow, "  " + languageText(34))) << s.dump();
        s.send(text + "\r");
    }
    void saveAndCompare(EditorSession& s, const std::string& saved) {
        s.send("\x1a");
        ASSERT_TRUE(s.waitExit(8000)) << s.dump();
        EXPECT_TRUE(exitedCleanly(s));
        EXPECT_EQ(s.fileBytes("MSGTMP"), saved + tagBlock) << s.dump();
    }
};

// Forward and case-blind, again with the text offered, round from the end
// of the text to its start, and a text found nowhere; each place marked by
// a letter typed where the cursor went.
TEST_P(FindReplaceOnThePty, FindsForwardCaseBlindAndRound) {
    EditorSession s(GetParam().kind);
    ASSERT_NO_FATAL_FAILURE(startWith(s, {"alpha Beta gamma", "beta two", "last"}));

    ASSERT_NO_FATAL_FAILURE(find(s, "beta"));
    s.send("X");
    ASSERT_TRUE(s.waitForText(firstTextRow, "alpha XBeta gamma")) << s.dump();

    s.send(GetParam().f3);
    ASSERT_TRUE(s.waitForText(statusRow, "  " + languageText(34) + " [beta]:")) << s.dump();
    s.send("\r");
    s.send("X");
    ASSERT_TRUE(s.waitForText(firstTextRow + 1, "Xbeta two")) << s.dump();

    ASSERT_NO_FATAL_FAILURE(find(s, "ALPHA"));
    s.send("Y");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Yalpha XBeta gamma")) << s.dump();

    ASSERT_NO_FATAL_FAILURE(find(s, "zebra"));
    ASSERT_TRUE(s.waitFor([](const CallerScreen& c) {
        return c.row(statusRow).find(languageText(36) + " zebra") != std::string::npos;
    })) << s.dump();
    s.send("Z");
    ASSERT_TRUE(s.waitForText(firstTextRow, "YZalpha XBeta gamma")) << "the cursor stayed\n" << s.dump();

    ASSERT_NO_FATAL_FAILURE(saveAndCompare(s, "YZalpha XBeta gamma\r\nXbeta two\r\nlast"));
}

// All places at once, then round from where that left the cursor, answering
// yes, no, yes.
TEST_P(FindReplaceOnThePty, ReplacesAllThenYesAndNo) {
    EditorSession s(GetParam().kind);
    ASSERT_NO_FATAL_FAILURE(startWith(s, {"foo one", "FOO two", "foo three"}));
    const std::string question = "  " + languageText(37);

    s.send(GetParam().f4);
    ASSERT_TRUE(s.waitForText(statusRow, "  " + languageText(34) + ":")) << s.dump();
    s.send("foo\r");
    ASSERT_TRUE(s.waitForText(statusRow, "  " + languageText(35) + ":")) << s.dump();
    s.send("bar\r");
    ASSERT_TRUE(s.waitForText(statusRow, question)) << s.dump();
    EXPECT_EQ(s.screen().cursorRow(), firstTextRow) << "the cursor on the place asked about";
    EXPECT_EQ(s.screen().cursorCol(), 0);
    s.send("a");
    ASSERT_TRUE(s.waitFor([](const CallerScreen& c) {
        return c.row(statusRow).find("3 replaced.") != std::string::npos;
    })) << s.dump();
    EXPECT_EQ(s.screen().row(firstTextRow + 2), "bar three");

    s.send(GetParam().f4);
    ASSERT_TRUE(s.waitForText(statusRow, "  " + languageText(34) + " [foo]:")) << s.dump();
    s.send("BAR\rbaz\r");
    ASSERT_TRUE(s.waitForText(statusRow, question)) << s.dump();
    s.send("yny");  // each answer waits for its question
    ASSERT_TRUE(s.waitFor([](const CallerScreen& c) {
        return c.row(statusRow).find("2 replaced.") != std::string::npos;
    })) << s.dump();
    EXPECT_EQ(s.screen().row(firstTextRow), "baz one");
    EXPECT_EQ(s.screen().row(firstTextRow + 1), "bar two");

    ASSERT_NO_FATAL_FAILURE(saveAndCompare(s, "baz one\r\nbar two\r\nbaz three"));
}

INSTANTIATE_TEST_SUITE_P(Keys, FindReplaceOnThePty, ::testing::ValuesIn(terminals), caseName);

}  // namespace
