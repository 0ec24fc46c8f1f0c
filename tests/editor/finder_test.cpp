// The search behind F3 and F4, and the replacement at the cursor that F4
// makes, on a text of its own.
#include "editor/finder.h"

#include "editor/status_sink.h"
#include "text_fixture.h"

namespace {

struct FinderTest : TextFixture {};

// The search sets out from the offset after; found is the offset it has to report, or Finder::none
// when the needle is nowhere.
struct NextCase {
    const char* name;
    std::string text;
    std::string needle;
    std::uint16_t after;
    std::uint16_t found;
};

void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class NextAfter : public FinderTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextAfter, FindsThePlace) {
    const NextCase& c = GetParam();
    Text& t = make(79, 10, c.text);
    EXPECT_EQ(Finder::nextAfter(t, c.needle, c.after), c.found);
}

// The match at the starting offset counts last: in "ab cd ab" from 6 the search goes round to 0,
// while in "xx ab xx" from 3 it comes back to 3 itself. NotPastTheEnd gives its needle an explicit
// size of 2, so it holds 'b' and a zero byte; the zero that ends the text must not be matched as a
// character.
INSTANTIATE_TEST_SUITE_P(Cases, NextAfter,
                         ::testing::Values(NextCase{"AfterTheOffset", "ab ab ab", "ab", 0, 3},
                                           NextCase{"OtherCase", "xx HeLLo", "hello", 0, 3},
                                           NextCase{"AccentedCapital", "\x84rger \x8erger", "\x8erger", 0, 6},
                                           NextCase{"RoundToTheStart", "ab cd ab", "ab", 6, 0},
                                           NextCase{"AtTheOffsetItselfLast", "xx ab xx", "ab", 3, 3},
                                           NextCase{"EndOfTheText", "abc", "bc", 0, 1},
                                           NextCase{"Nowhere", "abc", "abd", 0, Finder::none},
                                           NextCase{"Empty", "abc", "", 0, Finder::none},
                                           NextCase{"LongerThanTheText", "ab", "abc", 0, Finder::none},
                                           NextCase{"NotPastTheEnd", "ab\0", std::string("b\0", 2), 0,
                                                    Finder::none}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FinderTest, FoldTakesBothCasesAlike) {
    for (auto [small, capital] : {std::pair<int, int>{'a', 'A'}, {'z', 'Z'}, {0x84, 0x8E}, {0x87, 0x80}})
        EXPECT_EQ(Finder::fold(static_cast<std::uint8_t>(small)),
                  Finder::fold(static_cast<std::uint8_t>(capital)))
            << small;
    // '[' and '{' are 0x20 apart just like 'A' and 'a', so a fold that merely changed that bit
    // would wrongly make them equal.
    EXPECT_NE(Finder::fold('['), Finder::fold('{'));
    EXPECT_EQ(Finder::fold('1'), '1');
}

struct Reports : StatusSink {
    int shown = 0;
    void showMessage(const char*) override { ++shown; }
};

// "two" at offset 4 gives way to nine letters, so the cursor ends at 4 + 9 = 13, the space after
// the new word and still on row 1.
TEST_F(FinderTest, ReplacesAtTheCursorAndWraps) {
    Text& t = make(10, 4, "one two three", 4);
    EXPECT_TRUE(t.replaceAtCursor(3, "seventeen"));
    EXPECT_EQ(content(t), "one seventeen three");
    EXPECT_EQ(t.cursorOffset(), 13);
    // "one " and "seventeen " and "three": the long word went to its own row.
    EXPECT_EQ(t.rows.rowStart(1), 4);
    EXPECT_EQ(t.rows.rowStart(2), 14);
    EXPECT_EQ(t.currentRow(), 1);
}

TEST_F(FinderTest, ReplacementRefusedLeavesTheText) {
    Text& locked = make(79, 4, "one two", 4);
    locked.editable = false;
    EXPECT_FALSE(locked.replaceAtCursor(3, "x"));
    EXPECT_EQ(content(locked), "one two");

    // Taking 3 of the 7 characters out and putting 6 in makes 10, which leaves no place for the
    // ending zero in a capacity of 10. A replacement of equal length still fits.
    settings.textCapacity = 10;
    Text& small = make(79, 4, "one two", 4);
    EXPECT_FALSE(small.replaceAtCursor(3, "three!"));  // 10 characters and the zero do not fit
    EXPECT_EQ(content(small), "one two");
    EXPECT_TRUE(small.replaceAtCursor(3, "six"));
    EXPECT_EQ(content(small), "one six");
}

// The text already has three rows, as many as the index holds, and the line break in the
// replacement would need a fourth. The refusal has to restore both the characters and the cursor.
TEST_F(FinderTest, ReplacementPastTheRowIndexIsTakenBack) {
    settings.rowCapacity = 3;
    Reports reports;
    Text& t = make(79, 10, "a\nb\nc", 4);
    t.statusSink = &reports;
    EXPECT_FALSE(t.replaceAtCursor(1, "c\nd"));
    EXPECT_EQ(content(t), "a\nb\nc");
    EXPECT_EQ(t.cursorOffset(), 4);
    EXPECT_EQ(reports.shown, 1) << "said as for a key that finds no row";
}

}  // namespace
