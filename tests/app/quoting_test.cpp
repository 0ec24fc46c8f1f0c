// Text from files that does not fit as it stands: a message answered that is
// larger than the text, a file imported into a text without room for it, a
// line longer than a row; and a message answered that the BBS hands over
// without quote marks.
#include <algorithm>

#include "app/draft_mark.h"

#include "app_fixture.h"

namespace apptest {
namespace {

std::string centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

std::string dos(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// About a megabyte of numbered lines, each a few words.
std::string numberedLine(int i) {
    std::string n = std::to_string(i);
    return "Quoted line " + std::string(6 - n.size(), '0') + n + " of a message far too long to fit\n";
}
const int bigLines = 1024 * 1024 / static_cast<int>(dos(numberedLine(0)).size());
std::string bigText(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += numberedLine(i);
    return s;
}

struct CutCase {
    const char* name;
    bool fullQuote;      // MSGTMP answered with y; otherwise big.txt on Alt-F1
    std::string before;  // typed by the caller first, Enter as a line end
};

using CutTest = AppCaseTest<CutCase>;

// The text holds 32766 characters: the lines that fit whole go in, the
// bottom row says how many of how many, and the fill warning follows.
TEST_P(CutTest, KeepsTheWholeLinesThatFitAndSaysHowMany) {
    const CutCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n[IMPORTFILES]\nALT-F1 = big.txt\n");
    const std::string big = bigText(bigLines);
    if (c.fullQuote) {
        put("sys/MSGTMP", dos(big));
        host.typeLocal("y");
    } else {
        put("big.txt", dos(big));
        std::string typed = c.before;
        std::replace(typed.begin(), typed.end(), '\n', '\r');
        host.typeCaller(typed, 5);
        pressAt({{10, Key::altF1}});
    }
    snapBottomAt(30);
    snapBottomAt(150);
    host.typeCaller("\x1a", 160);
    EXPECT_TRUE(runEditor({"-S", path("out.txt")}));

    const std::size_t room = 32766 - c.before.size();
    const int kept = static_cast<int>(room / numberedLine(0).size());
    EXPECT_EQ(snaps[30], centred("Inserted " + std::to_string(kept) + " of " + std::to_string(bigLines) +
                                 " lines: the rest did not fit."));
    EXPECT_EQ(snaps[150], centred("Text full! Locked"));
    // Compared whole, shown by size: the text is 32 KB.
    std::string saved = read("out.txt").value_or("");
    std::string expected = dos(c.before + bigText(kept));
    EXPECT_TRUE(saved == expected) << saved.size() << " bytes saved, " << expected.size() << " expected";
}

INSTANTIATE_TEST_SUITE_P(Cases, CutTest,
                         ::testing::Values(CutCase{"FullQuote", true, ""},
                                           CutCase{"ImportAfterTyping", false, "My answer:\n"}),
                         CaseName());

// A line of the answered message longer than a text row, copied from the
// quote pane with an Enter for each of its pieces; the caller then types a
// word. The lines around it are as short as most.
struct LongLineCase {
    const char* name;
    std::string line;  // 106 characters
    std::string firstPiece, secondPiece;
};

using LongLineTest = AppCaseTest<LongLineCase>;

TEST_P(LongLineTest, CopiesItsWordsInOrderAndLeavesTheNextWordTheCallers) {
    const LongLineCase& c = GetParam();
    ASSERT_EQ(c.line.size(), 106u);
    ini("[TEXTWINDOW]\nROW = 5\n[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = OFF\n");
    put("sys/MSGTMP", "Short line first\r\n" + c.line + "\r\nLast line\r\n");
    // Ctrl-Q over to the pane, Down to the long line, Enter twice, Ctrl-Q back.
    host.typeCaller(
        "\x11\x1b[B\r\r\x11"
        "ANSWER",
        10);
    std::string shown;
    atTick[30] = [&] {
        for (int r = 5; r < 9; ++r) shown += row(r) + "\n";
    };
    host.typeCaller("\x1a", 40);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(shown, c.firstPiece + "\n" + c.secondPiece + "\nANSWER\n\n");
    EXPECT_EQ(read("sys/MSGTMP"), c.firstPiece + "\r\n" + c.secondPiece + "\r\nANSWER");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLineTest,
    ::testing::Values(
        LongLineCase{
            "Plain",
            "This line of the answered message is long enough to run past the right edge of the window, "
            "and on to more.",
            "This line of the answered message is long enough to run past the right edge of",
            "the window, and on to more."},
        LongLineCase{
            "QuoteMark",
            " AW> The line of the answered message is long enough to run past the right edge of the window, "
            "and on, on.",
            " AW> The line of the answered message is long enough to run past the right",
            " AW> edge of the window, and on, on."}),
    CaseName());

// The message answered as WWIV and Magicka hand it over: no quote marks,
// a line longer than a row, one a quoting BBS marked, a blank line and the
// old tear line. With --mark-quotes each line without a mark gets the
// author's (MSGINF's addressee), and the long one is broken after a word
// whatever the mark's length.
const std::string firstHalf = "This line runs on past the right edge of the window, so when marked";
const std::string secondHalf = "incomprehensibilities follow on the next row";
const std::string rawMessage =
    "Hi all,\r\n" + firstHalf + " " + secondHalf + "\r\n JC> marked already\r\n\r\n--- Magicka BBS\r\n";

std::string messageInfo(const std::string& to, const std::string& eighthLine = "") {
    return "Joe_Caller\n" + to + "\nRe: Door games\n1\nGeneral\nN\n\n" + eighthLine;
}

// The lines after the first as they are quoted with mark (none: unmarked).
std::string quotedRest(const std::string& mark) {
    std::string longLine =
        mark.empty() ? firstHalf + " " + secondHalf : mark + firstHalf + "\r\n" + mark + secondHalf;
    return longLine + "\r\n JC> marked already\r\n\r\n" + mark + "--- Magicka BBS\r\n";
}

struct MarkCase {
    const char* name;
    bool markQuotes;
    std::string to, eighthLine;  // MSGINF's addressee and code page line
    std::string mark;            // what the lines get; empty: nothing
};

using MarkTest = AppCaseTest<MarkCase>;

// A full quote; Enter inside the first row, then the caller's answer at
// the end of the text.
TEST_P(MarkTest, FullQuoteMarksEachLineWithoutAMark) {
    const MarkCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
    put("MSGINF", messageInfo(c.to, c.eighthLine));
    put("sys/MSGTMP", rawMessage);
    host.values.markQuotes = c.markQuotes;
    host.typeLocal("y");
    std::string right;
    for (std::size_t i = 0; i < c.mark.size() + 3; ++i) right += "\x1b[C";  // onto "all,"
    host.typeCaller(right + "\r\x1b[1;5F" + "ANSWER\x1a", 10);
    EXPECT_TRUE(runEditor());
    // Enter inside a marked row starts the new row with the mark.
    EXPECT_EQ(read("sys/MSGTMP"), c.mark + "Hi \r\n" + c.mark + "all,\r\n" + quotedRest(c.mark) + "ANSWER");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "sys")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"MSGTMP"}) << "no copy of the message answered stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkTest,
                         ::testing::Values(MarkCase{"TwoWords", true, "Alice_Walker", "", " AW> "},
                                           MarkCase{"OneWord", true, "Sysop", "", " S> "},
                                           MarkCase{"ThreeWords", true, "mary ann smith", "", " MAS> "},
                                           MarkCase{"NoName", true, "", "", " > "},
                                           MarkCase{"Utf8Message", true, "Alice_Walker", "UTF-8\n", " AW> "},
                                           MarkCase{"OptionOff", false, "Alice_Walker", "", ""}),
                         CaseName());

// Each line copied from the quote pane with Enter, the long one as its two
// marked pieces; what the caller types after them is the caller's own.
TEST_F(AppTest, QuotePaneMarksEachLineWithoutAMark) {
    ini("[TEXTWINDOW]\nROW = 5\n[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = OFF\n");
    put("MSGINF", messageInfo("Alice_Walker"));
    put("sys/MSGTMP", rawMessage);
    host.values.markQuotes = true;
    host.typeCaller(
        "\x11\r\r\r\r\r\r\x11"
        "ANSWER\x1a",
        10);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), " AW> Hi all,\r\n" + quotedRest(" AW> ") + "ANSWER");
}

// The caller's own draft, handed back by the BBS, is not a quote.
TEST_F(AppTest, ARestoredDraftIsNotMarked) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
    put("MSGINF", messageInfo("Alice_Walker"));
    put("sys/MSGTMP", "My draft" + DraftMark::seal("My draft"));
    host.values.markQuotes = true;
    host.typeCaller("!\x1a", 10);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"), "My draft!");
}

}  // namespace
}  // namespace apptest
