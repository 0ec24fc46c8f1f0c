/*
 * Drives a Text through handleKey and compares the content, the cursor and the window position
 * with what the key should have done. The keys helper also expects handleKey to return 0, meaning
 * that the key was used, and needsRedraw then tells whether it had an effect. Capacities are set
 * before make builds the text, while insertMode can change between keys. The last group gives a
 * Message a row index of five entries and a counting sink, to follow typing when the index has no
 * row left for the cursor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/message.h"
#include "editor/status_sink.h"
#include "editor/text.h"
#include "host/key_codes.h"
#include "tests/editor/text_fixture.h"

namespace {

using Editing = TextFixture;

// Overwriting stays within a line: a character typed on the newline goes in front of it, so the
// line break survives. In each case the cursor moves on by one.
TEST_F(Editing, OverwriteReplacesButInsertsOnANewline) {
    struct Case {
        std::uint16_t at;
        KeyCode key;
        const char* result;
    } cases[] = {
        {0, 'x', "xb\ncd"},
        {2, 'x', "abx\ncd"},          // on the newline: inserted
        {5, 'x', "ab\ncdx"},          // at the end: appended
        {1, Key::enter, "a\nb\ncd"},  // Enter splits as in insert mode
    };
    settings.insertMode = false;
    for (const Case& c : cases) {
        Text& t = make(20, 5, "ab\ncd", c.at);
        keys(t, {c.key});
        EXPECT_EQ(content(t), c.result) << "at " << c.at;
        EXPECT_EQ(t.cursor, c.at + 1);
    }
}

// Stops lie at multiples of four: column 5 gets 3 blanks to reach 8, and 74 gets 2 to reach 76.
// From 76 the next stop would be 80, outside the 79 columns, so the key is refused and nothing
// changes.
TEST_F(Editing, TabAdvancesToTheNextStop) {
    struct Case {
        int column;
        int blanks;  // -1: refused
    } cases[] = {{0, 4}, {5, 3}, {74, 2}, {75, 1}, {76, -1}, {77, -1}};
    for (bool insertMode : {true, false}) {
        settings.insertMode = insertMode;
        for (const Case& c : cases) {
            Text& t = make(79, 5);
            std::string row(static_cast<std::size_t>(c.column), 'a');
            // The cursor stands on the newline, where overwrite mode inserts as well, so both
            // modes give the same result.
            fill(t, row + "\n", static_cast<std::uint16_t>(c.column));
            ASSERT_EQ(t.cursorColumn, c.column);
            keys(t, {'\t'});
            std::string expected =
                row + std::string(static_cast<std::size_t>(c.blanks > 0 ? c.blanks : 0), ' ') + "\n";
            EXPECT_EQ(content(t), expected) << "column " << c.column;
            EXPECT_EQ(t.needsRedraw, c.blanks > 0) << "column " << c.column;
            EXPECT_EQ(t.cursor, c.column + (c.blanks > 0 ? c.blanks : 0));
        }
    }
}

TEST_F(Editing, TypingPastTheMarginWrapsTheWord) {
    Text& t = make(10, 3);
    t.rewrap();
    type(t, "hello worlds");
    EXPECT_EQ(content(t), "hello worlds");
    // The twelve characters do not fit into ten columns, so "worlds" moves as a whole to row 1 at
    // offset 6. The cursor goes with it and ends in column 12 - 6 = 6.
    EXPECT_EQ(t.rows.rowStart(1), 6);
    EXPECT_EQ(t.cursorRowInWindow, 1);
    EXPECT_EQ(t.cursorColumn, 6);
}

TEST_F(Editing, EnterOnTheLastWindowRowScrolls) {
    Text& t = make(10, 3, "a\nb\nc");
    // Offset 5 is the end of the text, behind the "c" on row 2, which is the last of the three
    // window rows.
    t.setCursorOffset(5);
    ASSERT_EQ(t.cursorRowInWindow, 2);
    keys(t, {Key::enter});
    EXPECT_EQ(t.topRow, 1);
    EXPECT_EQ(t.cursorRowInWindow, 2);
    EXPECT_EQ(t.currentRow(), 3);
}

TEST_F(Editing, BackspaceOnTheWindowsTopRowScrollsTheWindowUp) {
    for (bool fast : {false, true}) {
        settings.fastScroll = fast;
        Text& t = make(10, 3, numberedRows(10));
        // Row 6, window rows 4 to 6; then the first character of row 4.
        keys(t, {Key::down, Key::down, Key::down, Key::down, Key::down, Key::down});
        keys(t, {Key::up, Key::up, Key::home});
        ASSERT_EQ(t.topRow, 4);
        ASSERT_EQ(t.cursorRowInWindow, 0);
        keys(t, {Key::backspace});
        // Joining the rows moves the cursor to row 3, above the window. The window goes up by one
        // row, or by two with fastScroll.
        EXPECT_EQ(t.topRow, fast ? 2 : 3) << "fast " << fast;
        EXPECT_EQ(t.currentRow(), 3);
        EXPECT_STREQ(t.rowText(3), "row3row4\n");
        // Rows are five characters long, so row 4 starts at 20 and the newline removed was at 19.
        EXPECT_EQ(t.cursor, 19);
    }
}

TEST_F(Editing, BackspaceAndDeleteAtTheEdges) {
    Text& t = make(10, 3, "ab", 0);
    keys(t, {Key::backspace});
    EXPECT_EQ(content(t), "ab");
    EXPECT_TRUE(t.needsRedraw);  // the result is the editable flag
    t.setCursorOffset(2);
    keys(t, {Key::del});
    EXPECT_EQ(content(t), "ab");
    keys(t, {Key::backspace});
    EXPECT_EQ(content(t), "a");
    keys(t, {Key::left, Key::rubout});  // character 127 deletes
    EXPECT_EQ(content(t), "");
    keys(t, {0xFF});  // character 255 is text
    EXPECT_EQ(content(t), "\xFF");
}

// Ctrl-Left goes back over separators and then over the word in front of them; Ctrl-Right goes
// over the rest of the word and then the separators after it. The comma counts as a separator:
// from 4, Ctrl-Right passes "def" and ", " to reach 9, and Ctrl-Left from 9 returns to 4. When the
// cursor cannot move, needsRedraw is false.
TEST_F(Editing, WordMoves) {
    struct Case {
        KeyCode key;
        std::uint16_t from;
        std::uint16_t to;
        bool result;
    } cases[] = {
        {Key::ctrlLeft, 5, 4, true},  // right after the first letter of "def"
        {Key::ctrlLeft, 4, 0, true},  // after the blank following "abc"
        {Key::ctrlLeft, 9, 4, true},  // after "def, "
        {Key::ctrlLeft, 0, 0, false},    {Key::ctrlRight, 0, 4, true},
        {Key::ctrlRight, 3, 4, true},                                    // on the blank: over separators only
        {Key::ctrlRight, 4, 9, true},    {Key::ctrlRight, 9, 11, true},  // the last word: to the end
        {Key::ctrlRight, 11, 11, false},                                 // one before the end
    };
    for (const Case& c : cases) {
        Text& t = make(20, 3, "abc def, gh", c.from);
        keys(t, {c.key});
        EXPECT_EQ(t.cursor, c.to) << describe(c.key) << " from " << c.from;
        EXPECT_EQ(t.needsRedraw, c.result) << describe(c.key) << " from " << c.from;
    }
}

TEST_F(Editing, WordRightFollowsTheCursorDownWithFastScroll) {
    settings.fastScroll = true;
    // An "a", twenty newlines and a "b": the "b" is at offset 21 on row 20. One key therefore
    // crosses far more rows than the window shows.
    std::string text(22, '\n');
    text.front() = 'a';
    text.back() = 'b';
    Text& t = make(10, 3, text);
    keys(t, {Key::ctrlRight});
    EXPECT_EQ(t.cursor, 21);
    EXPECT_EQ(t.currentRow(), 20);
    // Together these two say that row 20 is one of the three rows in the window.
    EXPECT_LE(t.topRow, 20);
    EXPECT_GT(t.topRow + 3, 20);
}

// Ctrl-Y removes the row as displayed, not the paragraph. At width 10 the second case wraps to
// "abcd ", "efgh " and "ijkl mnop\n"; offset 6 is in the middle one, so just "efgh " goes.
TEST_F(Editing, DeleteRowRemovesOneDisplayRow) {
    struct Case {
        std::string text;
        std::uint16_t at;
        std::string result;
    } cases[] = {
        {"ab\ncd", 4, "ab\n"},                             // the last row
        {"abcd efgh ijkl mnop\n", 6, "abcd ijkl mnop\n"},  // a wrapped row
        {"ab\ncd\nef", 1, "cd\nef"},
    };
    for (const Case& c : cases) {
        Text& t = make(10, 3, c.text, c.at);
        keys(t, {Key::ctrlY});
        EXPECT_EQ(content(t), c.result) << c.text;
        EXPECT_TRUE(t.needsRedraw);
        // The buffer must stay terminated at the new length after the tail has moved down.
        EXPECT_EQ(t.buffer[t.length], 0);
    }
}

TEST_F(Editing, DeletingTheRowsAtTheWindowTopKeepsTheWindowOnTheText) {
    Text& t = make(5, 2, "aa bbb", 4);  // rows "aa " and "bbb"
    t.topRow = 1;                       // the window starts at the last row
    t.rewrap();
    ASSERT_EQ(t.cursorRowInWindow, 0);
    keys(t, {Key::ctrlY});
    EXPECT_EQ(content(t), "aa ");
    // The row the window started at no longer exists, so the window has to move back to row 0. The
    // cursor lands at the end of "aa ", in column 3.
    EXPECT_EQ(t.topRow, 0);
    EXPECT_EQ(t.currentRow(), 0);
    EXPECT_EQ(t.cursorColumn, 3);

    t.topRow = 0;
    keys(t, {Key::ctrlY});
    EXPECT_EQ(t.length, 0);
    EXPECT_EQ(t.currentRow(), 0);
}

TEST_F(Editing, DeleteWordRight) {
    Text& t = make(20, 3, "abc def, gh", 1);
    keys(t, {Key::ctrlT});
    // From offset 1 the rest of the word and the blank after it go, "bc ", and the cursor stays
    // where it was.
    EXPECT_EQ(content(t), "adef, gh");
    EXPECT_EQ(t.cursor, 1);
    t.setCursorOffset(7);
    keys(t, {Key::ctrlT});  // one before the end: nothing
    EXPECT_EQ(content(t), "adef, gh");
    EXPECT_FALSE(t.needsRedraw);
}

TEST_F(Editing, CenterRow) {
    Text& t = make(79, 3, "abcdefg\nx", 3);
    keys(t, {Key::ctrlB});
    // The row counts 8 with its newline, and (79 - 8) / 2 gives 35 blanks in front.
    EXPECT_EQ(content(t), std::string(35, ' ') + "abcdefg\nx");
    EXPECT_EQ(t.cursor, 38);  // still on the d
    EXPECT_TRUE(t.needsRedraw);
    keys(t, {Key::ctrlB});  // already centred
    EXPECT_EQ(t.length, 44);
    EXPECT_FALSE(t.needsRedraw);

    fill(t, std::string(36, ' ') + "abcdefg\n", 0);
    keys(t, {Key::ctrlB});  // never shifted left
    // 36 blanks, seven letters and the newline make 44. The row already stands one column further
    // right than centring would put it, and it is left there.
    EXPECT_EQ(t.length, 44);
    fill(t, "     \n", 0);
    keys(t, {Key::ctrlB});  // the newline counts as the one character
    // The five blanks do not count as content: (79 - 1) / 2 = 39.
    EXPECT_EQ(content(t), std::string(39, ' ') + "\n");
}

TEST_F(Editing, PagingStopsAtBothEnds) {
    Text& t = make(10, 3, numberedRows(10));
    keys(t, {Key::pageUp});
    EXPECT_FALSE(t.needsRedraw);
    EXPECT_EQ(t.cursor, 0);

    keys(t, {Key::down, Key::pageDown});
    EXPECT_TRUE(t.needsRedraw);
    // A page is the window height, three rows. Window and cursor move together, so the cursor goes
    // from row 1 to row 4 and stays on window row 1.
    EXPECT_EQ(t.topRow, 3);
    EXPECT_EQ(t.cursorRowInWindow, 1);
    EXPECT_STREQ(t.currentParagraph(), "row4");

    for (int i = 0; i < 5; ++i) keys(t, {Key::pageDown});
    EXPECT_EQ(t.currentRow(), 10);  // the empty row after the final newline
    std::uint16_t at = t.cursor;
    keys(t, {Key::pageDown});
    EXPECT_FALSE(t.needsRedraw);
    EXPECT_EQ(t.cursor, at);

    keys(t, {Key::pageUp});
    EXPECT_TRUE(t.needsRedraw);
    EXPECT_EQ(t.currentRow(), 7);
}

TEST_F(Editing, PageDownKeepsTheCursorOnItsRowInALongText) {
    Text& t = make(20, 8, numberedRows(200));
    keys(t, {Key::down, Key::down, Key::right, Key::right, Key::right});
    // The last page reaches row 2 + 19 * 8 = 154 of 200, so the end of the text does not interfere
    // with the cursor's place in the window.
    for (int page = 1; page < 20; ++page) {
        keys(t, {Key::pageDown});
        EXPECT_EQ(t.cursorRowInWindow, 2);
        EXPECT_EQ(t.cursorColumn, 3);
        EXPECT_EQ(t.currentParagraph(), "row" + std::to_string(t.currentRow()));
    }
}

// Ctrl-End leaves the window as full as the text allows: the last row on
// the window's last row, or the whole of a short text.
TEST_F(Editing, CtrlHomeAndCtrlEndGoToTheEndsOfTheTextWithTheWindow) {
    // A closing newline adds an empty row, so 200 lines end on row 200 with it and on row 199
    // without it. Texts of 8 and 9 rows lie on either side of the window height.
    struct {
        int rows;
        bool closingNewline;
        int lastRow;  // the row of the text's end
    } cases[] = {{200, true, 200}, {200, false, 199}, {3, false, 2}, {8, false, 7}, {9, false, 8}};
    for (const auto& c : cases) {
        Text& t = make(20, 8);
        std::string text = numberedRows(c.rows);
        if (!c.closingNewline) text.pop_back();
        fill(t, text, 8);  // on row 1
        keys(t, {Key::ctrlEnd});
        EXPECT_TRUE(t.needsRedraw);
        EXPECT_EQ(t.cursor, t.length) << c.rows << " rows, closing newline " << c.closingNewline;
        EXPECT_EQ(t.currentRow(), c.lastRow);
        // With the last row at the bottom of eight, the window starts seven rows above it: 193 for
        // row 200, 1 for row 8, and 0 for a text that fits.
        EXPECT_EQ(t.topRow, std::max(0, c.lastRow - 7));
        keys(t, {Key::ctrlEnd});
        EXPECT_FALSE(t.needsRedraw);  // already there
        keys(t, {Key::ctrlHome});
        EXPECT_TRUE(t.needsRedraw);
        EXPECT_EQ(t.cursor, 0);
        EXPECT_EQ(t.topRow, 0);
        EXPECT_EQ(t.cursorRowInWindow, 0);
    }
}

TEST_F(Editing, ReadOnlyTextStillMovesAndDeletesWords) {
    Text& t = make(20, 3, "abc def\nxy", 0);
    t.editable = false;
    // These editing keys are still used up, as keys checks, but they leave a read-only text as it
    // was.
    for (KeyCode k : {KeyCode('q'), Key::enter, Key::tab, Key::del, Key::rubout, Key::ctrlY}) {
        keys(t, {k});
        EXPECT_EQ(content(t), "abc def\nxy") << describe(k);
    }
    // At offset 0 Backspace would have nothing to delete, so the refusal is tried behind the "a".
    t.setCursorOffset(1);
    keys(t, {Key::backspace});
    EXPECT_EQ(content(t), "abc def\nxy");
    keys(t, {Key::right, Key::down});
    // Right goes to column 2, and Down keeps that column on the row starting at 8: 8 + 2 = 10, the
    // end of the text.
    EXPECT_EQ(t.cursor, 10);
    t.setCursorOffset(0);
    keys(t, {Key::ctrlT});
    // Ctrl-T does not depend on editable: it removes "abc " here.
    EXPECT_EQ(content(t), "def\nxy");
}

TEST_F(Editing, FullTextRefusesCharacters) {
    // Eight bytes hold seven characters and the terminator, which is why buffer[7] must still be 0
    // after the refused keys.
    settings.textCapacity = 8;
    Text& t = make(20, 3);
    type(t, "abcdefg");
    EXPECT_TRUE(t.needsRedraw);
    keys(t, {'h'});
    EXPECT_FALSE(t.needsRedraw);
    keys(t, {'\t'});
    EXPECT_EQ(content(t), "abcdefg");
    EXPECT_EQ(t.buffer[7], 0);
    EXPECT_FALSE(t.insertString("z\n"));
    t.setCursorOffset(0);
    settings.insertMode = false;
    keys(t, {'z'});  // overwriting needs no room
    EXPECT_EQ(content(t), "zbcdefg");
}

TEST_F(Editing, InsertStringGoesInFrontOfTheRow) {
    Text& t = make(20, 3, "ab\ncd", 4);
    EXPECT_TRUE(t.insertString("> q\n"));
    EXPECT_EQ(content(t), "ab\n> q\ncd");
    // The cursor was inside "cd", whose row starts at 3. The string goes in there, and the cursor
    // moves to its first character.
    EXPECT_EQ(t.cursor, 3);
    EXPECT_FALSE(t.insertString(""));
}

TEST_F(Editing, KeysHandedBack) {
    Text& t = make(20, 3, "ab");
    for (KeyCode k : {Key::ctrlE, Key::escape, Key::ctrlK, Key::ctrlQ, Key::ctrlZ, Key::altF1, Key::altB,
                      Key::altEscape}) {
        // A key that the text does not use comes back unchanged for the caller to handle, and
        // keyAction has no entry for it.
        EXPECT_EQ(t.handleKey(k), k) << describe(k);
        EXPECT_EQ(Text::keyAction(k), nullptr) << describe(k);
    }
    EXPECT_EQ(content(t), "ab");

    bool raw = settings.rawKeys, insert = settings.insertMode;
    keys(t, {Key::altK, Key::insert});
    EXPECT_NE(settings.rawKeys, raw);
    EXPECT_NE(settings.insertMode, insert);
    // Ctrl-V switches the same mode as Insert, so the second switch restores the first value.
    keys(t, {Key::ctrlV});
    EXPECT_EQ(settings.insertMode, insert);
}

// Typing where a full row index has no row for the cursor is refused with
// a status message; nothing typed ever lands in front of a line end.
struct FullIndexCase {
    const char* name;
    std::string text;
    std::uint16_t cursor;
    bool insertMode;
    std::string typed;
    std::string expected;
    std::uint16_t expectedCursor;
    // The number of typed characters turned away, with one status message for each.
    std::size_t refusals;
};

// GoogleTest prints parameters through this function, so a failing case shows its name instead of
// the raw fields.
void PrintTo(const FullIndexCase& c, std::ostream* os) { *os << c.name; }

struct CountingSink : StatusSink {
    std::size_t count = 0;
    void showMessage(const char*) override { ++count; }
};

// TextFixture already derives from ::testing::Test, so the parameter comes from the interface
// class; TestWithParam would bring in a second Test base.
class FullIndex : public TextFixture, public ::testing::WithParamInterface<FullIndexCase> {};

TEST_P(FullIndex, TypingKeepsTheOrder) {
    const FullIndexCase& c = GetParam();
    settings.rowCapacity = 5;
    settings.insertMode = c.insertMode;
    Message& m = make<Message>(10, 3);
    CountingSink sink;
    m.statusSink = &sink;
    fill(m, c.text, c.cursor);
    type(m, c.typed);
    EXPECT_EQ(content(m), c.expected);
    EXPECT_EQ(m.cursor, c.expectedCursor);
    EXPECT_EQ(sink.count, c.refusals);
    // The cursor is where the caller sees it: on its row, inside the window.
    std::int16_t row = m.currentRow();
    EXPECT_LT(row, 5);
    // Start of row plus column gives the offset again, so the cursor has a row in the index and
    // its column belongs to that row.
    EXPECT_EQ(m.rows.rowStart(row) + m.cursorColumn, m.cursor);
}

const std::string fiveRows = "R1\nR2\nR3\nR4\nR5";

// R5 starts at offset 12 on the last of the five rows. In the first case both Enters are refused
// and the other five characters go in, so the cursor ends at 14 + 5 = 19. In the second, "f" makes
// the row nine characters long; "g" would push the word onto a sixth row, so "g" and "h" are
// refused. Enter higher up is accepted, because the cursor still has a row even though the end of
// the text loses its own.
INSTANTIATE_TEST_SUITE_P(Cases, FullIndex,
                         ::testing::Values(FullIndexCase{"EnterAfterTheLastRow", fiveRows, 14, true,
                                                         "\nR6\nabc", "R1\nR2\nR3\nR4\nR5R6abc", 19, 2},
                                           FullIndexCase{"WordWrapsPastTheLastRow", fiveRows + " abcde", 20,
                                                         true, "fgh", "R1\nR2\nR3\nR4\nR5 abcdef", 21, 2},
                                           FullIndexCase{"OverwriteAppendsPastTheLastRow",
                                                         fiveRows + " abcde", 20, false, "fgh",
                                                         "R1\nR2\nR3\nR4\nR5 abcdef", 21, 2},
                                           FullIndexCase{"EnterHigherUpPushesTheEndOutOfReach", fiveRows, 1,
                                                         true, "\nx", "R\nx1\nR2\nR3\nR4\nR5", 3, 0},
                                           FullIndexCase{"QuotedEnterOnTheLastRow", "R1\nR2\nR3\nR4\n> ab",
                                                         15, true, "\nx", "R1\nR2\nR3\nR4\n> axb", 16, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
