// F3 and F4 on the scripted host: the caller's keys as a terminal sends
// them, the text loaded with -L, and the saved text and the status line's
// words after.
#include "app_fixture.h"

namespace apptest {
namespace {

const std::string f3 = "\x1bOR", f4 = "\x1bOS", f3Tilde = "\x1b[13~", f4Tilde = "\x1b[14~";
const std::string down = "\x1b[B", esc = "\x1b";
const std::string oe = "\x94", OE = "\x99";  // o diaeresis in code page 437

std::string dos(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class FindReplaceTest : public AppTest {
protected:
    // Loads text, types keys as the caller and then Ctrl-Z; the text saved.
    std::string edit(const std::string& text, const std::string& keys) {
        ini("[GENERAL]\nALLOWFULLQUOTE = ON\nADDTAG = OFF\n");
        put("load.txt", text);
        host.typeCaller(keys + "\x1a");
        EXPECT_TRUE(runEditor({"-L", path("load.txt"), "-S", path("out.txt")}));
        return read("out.txt").value_or("<none>");
    }
    bool said(const std::string& words) const { return host.printed.find(words) != std::string::npos; }
};

struct ReplaceCase {
    const char* name;
    std::string loaded;
    std::string keys;   // typed after the text is loaded, the cursor at its start
    std::string saved;  // line ends as LF
    std::string said;   // on the status line at the end; empty: no count said
};

class ReplaceTest : public FindReplaceTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, SavesTheTextAndSaysHowMany) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(edit(c.loaded, c.keys), dos(c.saved));
    if (c.said.empty()) {
        EXPECT_FALSE(said("replaced.")) << host.printed;
    } else {
        EXPECT_TRUE(said(c.said)) << host.printed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTest,
    ::testing::Values(
        // The message answered stays as it was written.
        ReplaceCase{"QuotedRowUntouched", "foo first\n AW> foo quoted\nfoo last\n", f4 + "foo\rbar\ra",
                    "bar first\n AW> foo quoted\nbar last\n", "2 replaced."},
        // No question: the X after goes to the text, where the cursor was.
        ReplaceCase{"OnlyInQuotedRows", "plain\n AW> foo\n", f4 + "foo\rbar\rX", "Xplain\n AW> foo\n",
                    "0 replaced."},
        // A caller who starts in a quoted row means to change quotes.
        ReplaceCase{"StartedInAQuotedRow", " AW> foo quoted\nfoo plain\n", f4 + "foo\rbar\ra",
                    " AW> bar quoted\nbar plain\n", "2 replaced."},
        ReplaceCase{"ReplacementHoldsTheText", "a b a\n", f4 + "a\raa\ra", "aa b aa\n", "2 replaced."},
        ReplaceCase{"ReplacementHoldsTheTextAnsweredYes", "ab ab\n", f4 + "ab\rxaby\ryy", "xaby xaby\n",
                    "2 replaced."},
        // From the second line: yes, no, then round to the first: yes.
        ReplaceCase{"YesNoAndRound", "Foo one\nfoo two\nFOO three\n", down + f4Tilde + "foo\rx\ryny",
                    "x one\nx two\nFOO three\n", "2 replaced."},
        ReplaceCase{"UpperCaseAnswers", "foo foo foo\n", f4 + "foo\rbar\rNYN", "foo bar foo\n",
                    "1 replaced."},
        // The cursor stays on the place asked about.
        ReplaceCase{"EscStops", "foo foo foo\n", f4 + "foo\rbar\ry" + esc + "Z", "bar Zfoo foo\n",
                    "1 replaced."},
        ReplaceCase{"AllAfterNo", "foo foo foo\n", f4 + "foo\rbar\rna", "foo bar bar\n", "2 replaced."},
        ReplaceCase{"EmptyReplacementRemoves", "a foo b\n", f4 + "foo\r\ry", "a  b\n", "1 replaced."},
        // Nothing to find: no second question, the keys after go to the text.
        ReplaceCase{"EmptyFindText", "foo\n", f4 + "\rX", "Xfoo\n", ""},
        ReplaceCase{"EscAtTheFindText", "foo\n", f4 + esc + "X", "Xfoo\n", ""},
        ReplaceCase{"EscAtTheReplacement", "foo\n", f4 + "foo\r" + esc + "X", "Xfoo\n", ""},
        // Not found: the cursor stays where it was.
        ReplaceCase{"NotFound", "one two\n", down + f4 + "zzz\rbar\rX", "one two\nX", ""}),
    CaseName());

TEST_F(FindReplaceTest, EmptyFindTextAsksNothingMore) {
    edit("foo\n", f4 + "\rX");
    EXPECT_TRUE(said("  Find: ")) << host.printed;
    EXPECT_FALSE(said("Replace with")) << host.printed;
    EXPECT_FALSE(said("Not found")) << host.printed;
}

TEST_F(FindReplaceTest, NotFoundIsSaid) {
    edit("one two\n", f4 + "zzz\rbar\r" + f3 + "zzz\r");
    EXPECT_EQ(count(host.printed, "Not found: zzz"), 2u) << host.printed;
}

// Each question waits on the bottom row, the cursor on the place in the
// text; the count follows on the status line.
TEST_F(FindReplaceTest, AsksAtEachPlaceWithTheCursorOnIt) {
    ini("[GENERAL]\nALLOWFULLQUOTE = ON\nADDTAG = OFF\n[TEXTWINDOW]\nROW = 5\n");
    put("load.txt", "foo foo\n");
    std::vector<std::pair<int, int>> cursor;
    auto snap = [&](int tick) {
        atTick[tick] = [this, tick, &cursor] {
            snaps[tick] = bottomRow();
            cursor.emplace_back(host.console().cursorRow(), host.console().cursorCol());
        };
    };
    host.typeCaller(f4 + "foo", 5);
    snap(10);
    host.typeCaller("\rbar\r", 15);
    snap(20);
    host.typeCaller("n", 25);
    snap(30);
    host.typeCaller("n", 35);
    snapBottomAt(40);
    host.typeCaller("\x1a", 45);
    EXPECT_TRUE(runEditor({"-L", path("load.txt"), "-S", path("out.txt")}));
    EXPECT_EQ(snaps[10], "  Find: foo");
    EXPECT_EQ(snaps[20], "  [Y]es [N]o [A]ll");
    EXPECT_EQ(snaps[30], "  [Y]es [N]o [A]ll");
    EXPECT_EQ(snaps[40].find("0 replaced."), 34u) << snaps[40];
    ASSERT_EQ(cursor.size(), 3u);
    EXPECT_EQ(cursor[1], std::make_pair(5, 0));
    EXPECT_EQ(cursor[2], std::make_pair(5, 4));
    EXPECT_EQ(read("out.txt").value_or(""), "foo foo\r\n");
}

// The lock: a text at 99 per cent is not changed, and one that reaches it
// on the way stops there, saying so.
std::string words(int n, const std::string& word = "abcd") {
    std::string s;
    for (int i = 0; i < n; ++i) s += word + " ";
    return s;
}

TEST_F(FindReplaceTest, LockedTextIsNotChanged) {
    host.freeBytes = 60000 + 2 * 1600;  // a text of 1600 characters
    const std::string full = words(318);
    EXPECT_EQ(edit(full, f4 + "abcd\rx\ra"), full);
    EXPECT_TRUE(said("The text is full and locked: nothing is replaced.")) << host.printed;
    EXPECT_FALSE(said("Find")) << "nothing is asked";
}

TEST_F(FindReplaceTest, ReplacingStopsAtTheLock) {
    host.freeBytes = 60000 + 2 * 1600;
    // 1500 characters, 2 more a replacement: the 42nd reaches 1584, 99 per cent.
    EXPECT_EQ(edit(words(300), f4 + "abcd\rabcdef\ra"), words(42, "abcdef") + words(258));
    EXPECT_TRUE(said("42 replaced: the text is full.")) << host.printed;
}

// A replacement that makes its row too long moves on to the next row, as
// typing it would, and the cursor stands behind it.
TEST_F(FindReplaceTest, LongReplacementWrapsTheRow) {
    ini("[GENERAL]\nALLOWFULLQUOTE = ON\nADDTAG = OFF\n[TEXTWINDOW]\nROW = 5\n");
    const std::string xs(70, 'x'), ws(50, 'w');
    put("load.txt", xs + " foo end\nnext\n");
    host.typeCaller(f4 + "foo\r" + ws + "\rY", 5);
    std::string shown;
    atTick[20] = [&] {
        for (int r = 5; r <= 8; ++r) shown += row(r) + "\n";
    };
    host.typeCaller("Z\x1a", 25);
    EXPECT_TRUE(runEditor({"-L", path("load.txt"), "-S", path("out.txt")}));
    EXPECT_EQ(shown, xs + "\n" + ws + " end\nnext\n\n");
    EXPECT_EQ(read("out.txt").value_or(""), xs + " " + ws + "Z end\r\nnext\r\n");
}

struct FindCase {
    const char* name;
    std::string loaded;
    std::string keys;  // X is typed after them, where the cursor stands
    std::string saved;
};

class FindTest : public FindReplaceTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, PutsTheCursorOnThePlace) {
    const FindCase& c = GetParam();
    EXPECT_EQ(edit(c.loaded, c.keys + "X"), dos(c.saved));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    ::testing::Values(
        FindCase{"NextAfterTheCursor", "foo one foo two\n", f3 + "foo\r", "foo one Xfoo two\n"},
        FindCase{"CaseBlind", "one TWO\n", f3 + "two\r", "one XTWO\n"},
        FindCase{"AccentedLettersCaseBlind", "gr" + oe + "sse GR" + OE + "SSE\n", f3 + "GR" + OE + "sse\r",
                 "gr" + oe + "sse XGR" + OE + "SSE\n"},
        FindCase{"EnterAloneTakesTheLast", "ab ab ab\n", f3 + "ab\r" + f3 + "\r", "ab ab Xab\n"},
        FindCase{"RoundFromTheEnd", "foo one\nbar\n", down + f3Tilde + "foo\r", "Xfoo one\nbar\n"},
        FindCase{"OnlyAtTheCursor", "foo one\n", f3 + "foo\r", "Xfoo one\n"},
        FindCase{"NotFoundStays", "one two\n", down + f3 + "zzz\r", "one two\nX"},
        FindCase{"EscFindsNothing", "ab ab\n", f3 + "ab\r" + f3 + esc, "ab Xab\n"},
        FindCase{"EmptyWithNoLast", "ab ab\n", f3 + "\r", "Xab ab\n"},
        // Replace and find share the last text.
        FindCase{"AfterReplace", "cd ab cd\n", f4 + "cd\rxy\rnn" + f3 + "\r", "Xcd ab cd\n"}),
    CaseName());

TEST_F(FindReplaceTest, OffersTheLastText) {
    edit("ab ab\n", f3 + "ab\r" + f3 + "\r");
    EXPECT_TRUE(said("Find: ")) << host.printed;
    EXPECT_TRUE(said("Find [ab]: ")) << host.printed;
}

// The sysop's keys from the local keyboard do the same.
TEST_F(FindReplaceTest, SysopKeys) {
    ini("[GENERAL]\nALLOWFULLQUOTE = ON\nADDTAG = OFF\n");
    put("load.txt", "foo one foo\n");
    host.pressLocal(Key::f4);
    host.typeLocal("foo\rbar\ra");
    host.pressLocal(Key::f3);
    host.typeLocal("one\rX\x1a");
    EXPECT_TRUE(runEditor({"-L", path("load.txt"), "-S", path("out.txt")}));
    EXPECT_EQ(read("out.txt").value_or(""), "bar Xone bar\r\n");
}

}  // namespace
}  // namespace apptest
