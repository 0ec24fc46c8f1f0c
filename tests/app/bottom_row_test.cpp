#include "app/bottom_row.h"

#include "app/application.h"
#include "app/status_line.h"
#include "app_fixture.h"
#include "config/language_table.h"
#include "terminal/screen.h"

namespace apptest {
namespace {

constexpr TextAttr menuColour = 0x1B;  // +CYAN on BLUE, below
const std::string menuIni = "[MENUBAR]\nFOREGROUND = +CYAN\nBACKGROUND = BLUE\n";

// The row on its own: the editor's global objects built as start-up builds
// them, the row borrowed from a screen left in a colour and at a cursor of
// its own, and the caller's keys typed at it.
class BottomRowTest : public AppTest {
protected:
    static constexpr TextAttr ownColour = 0x1E;
    static constexpr std::uint8_t ownCol = 7, ownRow = 9;

    // Runs use on a borrowed row, then checks that it was given back as
    // mode says.
    void withRow(const std::function<void(BottomRow&)>& use,
                 BottomRow::Cursor mode = BottomRow::Cursor::restored) {
        ini(menuIni);
        std::string self = programDir() + "quorvex";
        char* argv[] = {self.data(), nullptr};
        bool ran = host.run([&] {
            Application app(1, argv);
            app.buildGlobals();
            ASSERT_TRUE(app.ready());
            theScreen->setColor(ownColour);
            theScreen->gotoXY(ownCol, ownRow);
            theStatusLine->overwritten = false;
            {
                BottomRow row(mode);
                use(row);
                shown = bottomRow();
                shownAttr = host.console().cell(2, 23).attr;
            }
            EXPECT_EQ(theScreen->getColor(), ownColour);
            bool back = host.console().cursorCol() == ownCol && host.console().cursorRow() == ownRow;
            EXPECT_EQ(back, mode == BottomRow::Cursor::restored);
            EXPECT_TRUE(theStatusLine->overwritten) << "the status line is due again";
        });
        EXPECT_TRUE(ran) << "the keys ran out before the row was given back";
    }

    std::string shown;  // the bottom row as the row left it
    TextAttr shownAttr = 0;
};

template <class Case>
class BottomRowCaseTest : public BottomRowTest, public ::testing::WithParamInterface<Case> {};

struct YesNoCase {
    const char* name;
    std::string keys;
    BottomRow::Enter enter;
    bool yes;
};

using YesNoTest = BottomRowCaseTest<YesNoCase>;

TEST_P(YesNoTest, AnswersByTheLettersEnterAndEsc) {
    const YesNoCase& c = GetParam();
    host.typeCaller(c.keys);
    bool answer = !c.yes;
    // As the editor asks: the full-quote question (Enter is yes) leaves the
    // cursor on the row, the leave question (Enter is no) puts it back.
    withRow([&](BottomRow& row) { answer = row.askYesNo(LanguageTable::fullQuoteQuestion, c.enter); },
            c.enter == BottomRow::Enter::yes ? BottomRow::Cursor::stays : BottomRow::Cursor::restored);
    EXPECT_EQ(answer, c.yes);
    EXPECT_EQ(shown, c.enter == BottomRow::Enter::yes ? "  Quote all? [Y/n]" : "  Quote all? [y/N]");
    EXPECT_EQ(shownAttr, menuColour);
}

INSTANTIATE_TEST_SUITE_P(Cases, YesNoTest,
                         ::testing::Values(YesNoCase{"Yes", "y", BottomRow::Enter::no, true},
                                           YesNoCase{"CapitalNo", "N", BottomRow::Enter::yes, false},
                                           YesNoCase{"EnterGivesYes", "\r", BottomRow::Enter::yes, true},
                                           YesNoCase{"EnterGivesNo", "\r", BottomRow::Enter::no, false},
                                           YesNoCase{"EscIsNo", "\x1b", BottomRow::Enter::yes, false},
                                           YesNoCase{"OtherKeysWait", "xq\x1b[Ay", BottomRow::Enter::no,
                                                     true}),
                         CaseName());

// Hot keys as the menu bar gives them: upper case, Esc for an item not shown.
const std::uint8_t hotKeys[] = {'S', 'A', BottomRow::noHotKey, 'S', 0xC4};

struct ChoiceCase {
    const char* name;
    std::string keys;
    int chosen;
};

using ChoiceTest = BottomRowCaseTest<ChoiceCase>;

TEST_P(ChoiceTest, TakesTheFirstItemOfTheLetter) {
    const ChoiceCase& c = GetParam();
    host.typeCaller(c.keys);
    int chosen = -2;
    withRow([&](BottomRow& row) {
        row.clear();
        chosen = row.choose(hotKeys, static_cast<int>(std::size(hotKeys)));
    });
    EXPECT_EQ(chosen, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceTest,
                         ::testing::Values(ChoiceCase{"LowerCase", "a", 1},
                                           ChoiceCase{"SharedLetterLowerItem", "S", 0},
                                           ChoiceCase{"AboveAscii", "\xc4", 4},
                                           ChoiceCase{"EscNone", "\x1b", BottomRow::noChoice},
                                           ChoiceCase{"CtrlONone", "\x0f", BottomRow::noChoice},
                                           ChoiceCase{"UnknownKeysAndSequencesWait", "z\x1b[D\x1bOPa", 1}),
                         CaseName());

struct LineCase {
    const char* name;
    std::string keys;
    std::string line;
    std::string shown;  // after the prompt
};

using LineTest = BottomRowCaseTest<LineCase>;

TEST_P(LineTest, ReadsTheNameAsTyped) {
    const LineCase& c = GetParam();
    host.typeCaller(c.keys);
    std::string line = "unread";
    withRow([&](BottomRow& row) { line = row.readLine("File name:", 60); });
    EXPECT_EQ(line, c.line);
    std::string expected = "  File name:" + c.shown;
    EXPECT_EQ(shown, expected.substr(0, expected.find_last_not_of(' ') + 1));
}

const std::string sixty(60, 'n');

INSTANTIATE_TEST_SUITE_P(Cases, LineTest,
                         ::testing::Values(LineCase{"EnterEnds", "out.txt\r", "out.txt", "out.txt"},
                                           LineCase{"NewlineEnds", "out.txt\n", "out.txt", "out.txt"},
                                           LineCase{"Backspace", "abc\b\bd\r", "ad", "ad"},
                                           LineCase{"Rubout", "abc\x7f\r", "ab", "ab"},
                                           LineCase{"DeleteSequence", "abc\x1b[3~\r", "ab", "ab"},
                                           LineCase{"BackspaceOnEmpty", "\ba\r", "a", "a"},
                                           LineCase{"ArrowNotTyped", "ab\x1b[Acd\r", "abcd", "abcd"},
                                           LineCase{"FunctionKeyNotTyped", "ab\x1bOPc\x1b[11~\r", "abc",
                                                    "abc"},
                                           LineCase{"ControlCharactersNotTyped", "a\x01\tb\r", "ab", "ab"},
                                           LineCase{"EscCancels", "abc\x1b", "", "abc"},
                                           LineCase{"SixtyAtMost", sixty + "xyz\r", sixty, sixty}),
                         CaseName());

// The line told apart from Esc: Enter alone is an empty line given, Esc
// none at all (F3 and F4 take the last text for the one, stop for the other).
struct GivenCase {
    const char* name;
    std::string keys;
    bool given;
    std::string line;
};

using GivenTest = BottomRowCaseTest<GivenCase>;

TEST_P(GivenTest, TellsEnterFromEsc) {
    const GivenCase& c = GetParam();
    host.typeCaller(c.keys);
    std::string line = "unread";
    bool given = !c.given;
    withRow([&](BottomRow& row) { given = row.readLine("Find:", 60, line); });
    EXPECT_EQ(given, c.given);
    EXPECT_EQ(line, c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, GivenTest,
                         ::testing::Values(GivenCase{"EnterAlone", "\r", true, ""},
                                           GivenCase{"Typed", "ab\r", true, "ab"},
                                           GivenCase{"EscAlone", "\x1b", false, ""},
                                           GivenCase{"EscAfterTyping", "ab\x1b", false, ""}),
                         CaseName());

// However the row waits, it sleeps until the key comes (the host's clock
// jumps to it) and never polls meanwhile.
struct SleepCase {
    const char* name;
    std::string keys;
    std::function<void(BottomRow&)> use;
};

using SleepTest = BottomRowCaseTest<SleepCase>;

TEST_P(SleepTest, WaitsForTheKeyAsleep) {
    const SleepCase& c = GetParam();
    host.idleJumps = true;
    host.typeCaller(c.keys, 50);
    withRow(c.use);
    ASSERT_EQ(host.idleWaits.size(), 1u);
    EXPECT_EQ(host.idleWaits[0].at, 0);
    EXPECT_EQ(host.idleWaits[0].ticks, -1) << "nothing of the editor's falls due meanwhile";
    EXPECT_EQ(host.releases, 0);
}

const std::uint8_t saveOnly[] = {'S'};

INSTANTIATE_TEST_SUITE_P(
    Cases, SleepTest,
    ::testing::Values(SleepCase{"YesNo", "y",
                                [](BottomRow& row) {
                                    row.askYesNo(LanguageTable::leaveQuestion, BottomRow::Enter::no);
                                }},
                      SleepCase{"Choice", "s", [](BottomRow& row) { row.choose(saveOnly, 1); }},
                      SleepCase{"Line", "ab\r", [](BottomRow& row) { row.readLine("File name:", 60); }},
                      SleepCase{"Message", "x",
                                [](BottomRow& row) {
                                    row.show("No help available");
                                    row.waitKey();
                                }}),
    CaseName());

// --- the questions as the editor asks them ------------------------------------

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

// --- a new screen size while the row is lent ------------------------------------

// The caller's screen changes size while a question, a prompt or the menu
// bar has the bottom row (or the status line has it): the screen is laid out and drawn again at once,
// without waiting for a key, the row as it stood on the new last row and
// the cursor on it (or in the text, where it stood), and the question
// still answers. A screen too low for the layout keeps the last one, with
// the console rows it draws on, and nothing is sent for it; the next size
// that fits repaints it, even one that gives the same layout.
struct OpenState {
    const char* name;
    bool reply;          // MSGTMP holds a message: the full-quote question comes first
    std::string typed;   // at tick 2
    std::string opens;   // at tick 10
    std::string shown;   // on the bottom row meanwhile
    std::string answer;  // at tick 40, up to the save
    std::string saved;
    bool sysop = false;  // the sysop, who may import a file
};

struct NewSize {
    const char* name;
    int rows;
    int thenRows;  // at tick 25 (0: none)
    int bottom;    // the bottom row then
};

struct ResizeCase {
    OpenState state;
    NewSize size;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.state.name << c.size.name; }

const OpenState openStates[] = {
    {"NothingOpen", false, "First line\rab", "", "Quorvex v2.11", "X\x1a", "First line\r\nabX"},
    {"MenuBar", false, "First line\rab", "\x0f", "[S]ave", "rX\x1a", "First line\r\nabX"},
    {"LeaveQuestion", false, "First line\rab",
     "\x0f"
     "a",
     "Leave without saving the message? [y/N]", "nX\x1a", "First line\r\nabX"},
    {"FullQuoteQuestion", true, "", "", "Quote all? [Y/n]", "y\x1a", "Quoted line\r\n"},
    {"MenuBarOverTheQuotePane", true, "nFirst line\rab", "\x0f", "[Q]uote", "q\x11X\x1a",
     "First line\r\nabX"},
    {"FindPrompt", false, "First line\rab",
     "\x1bOR"
     "Fi",
     "Find: Fi", "rst\rX\x1a", "XFirst line\r\nab"},
    {"ReplaceQuestion", false, "First line\rab",
     "\x1bOS"
     "ab\rcd\r",
     "[Y]es [N]o [A]ll", "yX\x1a", "First line\r\ncdX"},
    {"NoHelpMessage", false, "First line\rab", "\x0e", "No help available", " X\x1a", "First line\r\nabX"},
    {"SpellCheckSuggestions", false, "First line\rab", "\x1b[18~", "1 abc", "1X\x1a", "First line\r\nabcX"},
    {"FileNamePrompt", false, "First line\rab", "\x0fiim", "File name:im", "p.txt\rX\x1a",
     "First line\r\nabXImported\r\n", true},
};

const NewSize newSizes[] = {{"Taller", 40, 0, 39}, {"Lower", 15, 0, 14}, {"TooLowAndBack", 6, 24, 23}};

std::vector<ResizeCase> resizeCases() {
    std::vector<ResizeCase> cases;
    for (const OpenState& state : openStates)
        for (const NewSize& size : newSizes) cases.push_back({state, size});
    return cases;
}

using ResizeTest = AppCaseTest<ResizeCase>;

TEST_P(ResizeTest, TheOpenRowMovesToTheNewLastRowAndStillAnswers) {
    const OpenState& c = GetParam().state;
    const NewSize& size = GetParam().size;
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\nSTOPBANNER = ON\n[TEXTWINDOW]\nROW = 4\n");
    if (c.reply) put("sys/MSGTMP", "Quoted line\n");
    put("imp.txt", "Imported\n");
    host.dictionaries["en_US"] = {{"first", "line"}, {{"ab", {"abc"}}}};
    if (c.sysop) host.values.userName = host.values.sysopName;
    host.typeCaller(c.typed, 2);
    host.typeCaller(c.opens, 10);
    struct Look {
        int rows = 0, cursorCol = -1, cursorRow = -1;
        std::string bottom, cursorRowText;
        std::size_t sent = 0;
        int bottomAt = -1;  // the one row that shows the open row's text
    };
    auto look = [&](int bottom) {
        Look l;
        l.rows = host.console().rows();
        l.bottom = row(bottom);
        l.cursorCol = host.console().cursorCol();
        l.cursorRow = host.console().cursorRow();
        l.cursorRowText = row(l.cursorRow);
        l.sent = host.wire.size();
        for (int r = 0; r < l.rows; ++r)
            if (row(r).find(c.shown) != std::string::npos) l.bottomAt = l.bottomAt == -1 ? r : -2;
        return l;
    };
    Look before, tooLow, after;
    atTick[19] = [&] { before = look(23); };
    host.resize(size.rows, 20);
    atTick[24] = [&] { tooLow = look(23); };
    if (size.thenRows > 0) host.resize(size.thenRows, 25);
    atTick[30] = [&] { after = look(size.bottom); };
    host.typeCaller(c.answer, 40);
    EXPECT_TRUE(runEditor());

    EXPECT_EQ(before.bottomAt, 23) << before.bottom;
    EXPECT_EQ(after.bottomAt, size.bottom) << "the open row's text on the bottom row alone";
    EXPECT_EQ(after.bottom, before.bottom) << "the row drawn again as it stood";
    EXPECT_GE(after.rows, size.bottom + 2) << "the console holds the layout";
    EXPECT_EQ(after.cursorCol, before.cursorCol);
    if (before.cursorRow == 23) {
        EXPECT_EQ(after.cursorRow, size.bottom) << "the cursor on the row";
    } else {
        EXPECT_EQ(after.cursorRow, before.cursorRow) << "the cursor on its place in the text";
        EXPECT_EQ(after.cursorRowText, before.cursorRowText);
    }
    EXPECT_GT(after.sent, before.sent) << "repainted before any key";
    if (size.thenRows > 0) {
        EXPECT_EQ(tooLow.sent, before.sent) << "nothing sent for a screen too low";
        EXPECT_GE(tooLow.rows, 25) << "the console keeps the rows the layout draws on";
    }
    EXPECT_EQ(read("sys/MSGTMP").value_or(""), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeTest, ::testing::ValuesIn(resizeCases()), [](const auto& test) {
    return std::string(test.param.state.name) + test.param.size.name;
});

// What is typed into a prompt while the screen is too low to show it goes
// into the line, and the row shows it, cursor after it, once a size that
// fits brings the row back.
TEST_F(AppTest, TypedIntoAPromptWhileTheScreenIsTooLowIsShownWhenItComesBack) {
    ini("[GENERAL]\nADDTAG = OFF\nSTOPBANNER = ON\n[TEXTWINDOW]\nROW = 4\n");
    host.typeCaller("First line\rab", 2);
    host.typeCaller(
        "\x1bOR"
        "Fi",
        10);
    host.resize(6, 20);
    host.typeCaller("rsx\x08t", 22);
    host.resize(24, 30);
    std::string shown;
    int cursorCol = -1, cursorRow = -1;
    atTick[35] = [&] {
        shown = bottomRow();
        cursorCol = host.console().cursorCol();
        cursorRow = host.console().cursorRow();
    };
    host.typeCaller("\rX\x1a", 40);
    EXPECT_TRUE(runEditor());
    EXPECT_NE(shown.find("Find: First"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Firstx"), std::string::npos) << "the rubbed-out x stays out: " << shown;
    EXPECT_EQ(cursorRow, 23);
    EXPECT_EQ(cursorCol, static_cast<int>(shown.find("First") + 5));
    EXPECT_EQ(read("sys/MSGTMP").value_or(""), "XFirst line\r\nab") << "the line typed is the one found";
}

}  // namespace
}  // namespace apptest
