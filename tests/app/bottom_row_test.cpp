#include "app/bottom_row.h"

#include "app_fixture.h"

namespace apptest {
namespace {

constexpr TextAttr menuColour = 0x1B;  // +CYAN on BLUE, below
const std::string menuIni = "[MENUBAR]\nFOREGROUND = +CYAN\nBACKGROUND = BLUE\n";
const std::string question = "  Leave without saving the message? [y/N]";
const std::string reply = "Quoted line\n";

// Leaving through the menu bar's abort item with the text in some state,
// then an answer: the run ends, or the text comes back as it was and a
// later save writes it whole.
struct LeaveCase {
    const char* name;
    bool fullQuote;      // MSGTMP holds the reply; "y" takes it as the text
    std::string typed;   // before the menu bar is opened
    std::string answer;  // typed at the question
    bool asked;
    bool left;
    std::string saved;  // the save after going back
};

class LeaveTest : public AppCaseTest<LeaveCase> {
protected:
    // Everything a caller sees, and where the cursor is.
    std::string screenState() {
        std::string s;
        for (int r = 0; r < 24; ++r) s += row(r) + "\n";
        return s + std::to_string(host.console().cursorCol()) + "," +
               std::to_string(host.console().cursorRow());
    }
};

TEST_P(LeaveTest, AsksWhenThereIsTextToLose) {
    const LeaveCase& c = GetParam();
    ini(std::string("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ") + (c.fullQuote ? "ON" : "OFF") + "\n" +
        menuIni);
    if (c.fullQuote) put("sys/MSGTMP", reply);
    host.typeLocal(c.fullQuote ? "y" : "");
    host.typeCaller(c.typed, 2);
    std::string before, during, after;
    TextAttr questionAttr = 0;
    atTick[8] = [&] { before = screenState(); };
    host.typeCaller(
        "\x0f"
        "a",
        10);
    atTick[20] = [&] {
        during = bottomRow();
        questionAttr = host.console().cell(2, 23).attr;
    };
    host.typeCaller(c.answer, 30);
    atTick[70] = [&] { after = screenState(); };  // a caller's Esc waits for what may follow
    host.typeCaller("\x1a", 80);

    EXPECT_TRUE(runEditor());
    EXPECT_EQ(host.printed.find(question) != std::string::npos, c.asked);
    if (c.asked) {
        EXPECT_EQ(during, question);
        EXPECT_EQ(questionAttr, menuColour);
    }
    EXPECT_EQ(exists("sys/MSGTMP"), !c.left);
    if (!c.left) {
        EXPECT_EQ(after, before) << "the screen, status row and cursor as they were";
        EXPECT_EQ(read("sys/MSGTMP"), c.saved) << "the text intact, no answer key typed into it";
    }
}

const std::string replyDos = "Quoted line\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveTest,
    ::testing::Values(LeaveCase{"EmptyTextLeavesAtOnce", false, "", "", false, true, ""},
                      LeaveCase{"ErasedTextLeavesAtOnce", false, "ab\b\b", "", false, true, ""},
                      LeaveCase{"TypedAnswerYes", false, "Some text", "y", true, true, ""},
                      LeaveCase{"TypedAnswerCapitalYes", false, "Some text", "Y", true, true, ""},
                      LeaveCase{"TypedAnswerNo", false, "Some text", "n", true, false, "Some text"},
                      LeaveCase{"TypedAnswerCapitalNo", false, "Some text", "N", true, false, "Some text"},
                      LeaveCase{"TypedAnswerEsc", false, "Some text", "\x1b", true, false, "Some text"},
                      LeaveCase{"TypedEnterIsNo", false, "Some text", "\r", true, false, "Some text"},
                      LeaveCase{"OtherKeysWaitForAnAnswer", false, "Some text",
                                "xa\x1a"
                                "n",
                                true, false, "Some text"},
                      LeaveCase{"OnlyNewlinesAreText", false, "\r\r", "n", true, false, "\r\n\r\n"},
                      LeaveCase{"FullQuoteAnswerYes", true, "", "y", true, true, ""},
                      LeaveCase{"FullQuoteAnswerNo", true, "", "n", true, false, replyDos}),
    CaseName());

// A line copied from the quote pane is quoted text; the pane alone is not.
TEST_F(AppTest, QuotedLineAsksAndThePaneAloneDoesNot) {
    const std::string asked = "  Leave without saving the message?";
    struct Case {
        std::string keys;
        bool asked;
    } cases[] = {{"\x0f"
                  "a",
                  false},
                 {"\x11\r\x11\x0f"
                  "a",
                  true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        ini("[GENERAL]\nADDTAG = OFF\n");
        put("sys/MSGTMP", reply);
        host.clearOutput();
        host.typeLocal(c.keys, 10);
        host.typeLocal("y", 30);
        EXPECT_TRUE(runEditor());
        EXPECT_EQ(host.printed.find(asked) != std::string::npos, c.asked);
        EXPECT_FALSE(exists("sys/MSGTMP"));
    }
}

// A language file with its own question takes the answer letters from its
// yes and no entries.
TEST_F(AppTest, LeaveQuestionInTheUsersLanguage) {
    std::vector<std::string> texts = languageTexts();
    texts[0] = "Ja";
    texts[2] = "Nein";
    texts.push_back("Ohne Speichern verlassen?");
    std::string file;
    for (const auto& t : texts) file += t + ";\n";
    put("Deutsch.LNG", file);
    host.values.userLanguage = "Deutsch";
    host.typeCaller(
        "Text\x0f"
        "a",
        5);
    snapBottomAt(20);
    host.typeCaller("y", 30);  // not an answer here
    snapBottomAt(40);
    host.typeCaller("j", 50);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(snaps[20], "  Ohne Speichern verlassen? [j/N]");
    EXPECT_EQ(snaps[40], snaps[20]) << "y is no answer in this language";
    EXPECT_FALSE(exists("sys/MSGTMP"));
}

TEST_F(AppTest, LongLeaveQuestionIsCutBeforeTheLastColumn) {
    std::vector<std::string> texts = languageTexts();
    texts.push_back(std::string(100, 'Q'));
    std::string file;
    for (const auto& t : texts) file += t + ";\n";
    put("Quorvex.LNG", file);
    host.typeCaller(
        "Text\x0f"
        "a",
        5);
    snapBottomAt(20);
    host.typeCaller("n\x1a", 30);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(snaps[20], "  " + std::string(71, 'Q') + " [y/N]");
    EXPECT_EQ(read("sys/MSGTMP"), "Text\r\n\r\n___Quorvex v2.11\r\n");
}

}  // namespace
}  // namespace apptest
