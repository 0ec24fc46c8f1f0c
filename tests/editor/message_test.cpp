/*
 * These tests check how Message treats quoted rows: when a row counts as quoted, what Enter
 * carries over to the next row, and how such rows are drawn. A row is quoted when a > stands among
 * its first eight characters. Enter behind that marker repeats the prefix on the new row, which
 * shifts the cursor and can scroll the window. The last test has drawWindow bring the cursor row
 * back into a window that has become lower.
 */
#include "editor/message.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/editor/text_fixture.h"

namespace {

using MessageTest = TextFixture;

constexpr TextAttr quoteColour = 0x0E;

TEST_F(MessageTest, QuotePrefix) {
    struct Case {
        std::string row;
        bool quoted;
        std::string prefix;
    } cases[] = {
        {" AB> some words\n", true, " AB> "},
        {"AB>text\n", true, "AB> "},
        {"ab>", true, "ab> "},               // three characters, > the third
        {"12345678>x\n", false, ""},         // > as the ninth character
        {"1234567>x\n", true, "1234567> "},  // > as the eighth
        {"a>b>c\n", true, "a> "},            // the first > ends it
        {"plain text\n", false, ""},
    };
    for (const Case& c : cases) {
        Message& m = make<Message>(40, 5, c.row);
        // Ten bytes hold the longest prefix: eight characters up to the >, one blank and the
        // terminating zero, as in "1234567> ".
        char out[10] = "garbage";
        EXPECT_EQ(m.quotePrefix(0, out), c.quoted) << c.row;
        // A null buffer asks only whether the row is quoted, and the answer must be the same as
        // with a buffer.
        EXPECT_EQ(m.quotePrefix(0, nullptr), c.quoted) << c.row;
        if (c.quoted) {
            EXPECT_EQ(std::string(out), c.prefix) << c.row;
        }
    }
    Message& m = make<Message>(40, 5);
    m.rewrap();
    EXPECT_FALSE(m.quotePrefix(0, nullptr));  // no such row
}

// The prefix is repeated only when the cursor stands behind it and before the newline. The cursor
// then lands after the copied prefix: at 5, one newline and the five characters of " AB> " give 5
// + 1 + 5 = 11. In a plain split it moves by one, from 3 to 4.
TEST_F(MessageTest, EnterInAQuotedRow) {
    const std::string row = " AB> hello world\n";
    struct Case {
        std::uint16_t at;
        std::string result;
        std::uint16_t cursor;
    } cases[] = {
        {5, " AB> \n AB> hello world\n", 11},   // first letter after the prefix
        {11, " AB> hello \n AB> world\n", 17},  // inside the quoted text
        {3, " AB\n> hello world\n", 4},         // on the marker: a plain split
        {16, " AB> hello world\n\n", 17},       // on the newline: a new empty row
    };
    for (const Case& c : cases) {
        Message& m = make<Message>(40, 5, row + "next", c.at);
        keys(m, {Key::enter});
        EXPECT_EQ(content(m), c.result + "next") << "at " << c.at;
        EXPECT_EQ(m.cursor, c.cursor) << "at " << c.at;
    }
}

TEST_F(MessageTest, EnterInAPlainRowAndBehindAnAdjoiningMarker) {
    Message& m = make<Message>(40, 5, "AB>text\nplain\n", 10);
    keys(m, {Key::enter});
    EXPECT_EQ(content(m), "AB>text\npl\nain\n");
    // Offset 5 lies between "te" and "xt". The new row begins with "AB> ", with a blank that the
    // row itself doesn't have, because the prefix always ends in one.
    m.setCursorOffset(5);
    keys(m, {Key::enter});
    EXPECT_EQ(content(m), "AB>te\nAB> xt\npl\nain\n");
}

TEST_F(MessageTest, EnterOnTheLastWindowRowScrolls) {
    Message& m = make<Message>(20, 3, "a\nb\n> quoted text\n");
    m.setCursorOffset(6);  // on the q, in the window's last row
    ASSERT_EQ(m.cursorRowInWindow, 2);
    keys(m, {Key::enter});
    EXPECT_EQ(content(m), "a\nb\n> \n> quoted text\n");
    EXPECT_EQ(m.topRow, 1);
    EXPECT_EQ(m.cursorRowInWindow, 2);
    // Column 2 is just behind the copied "> ". The cursor is now in text row 3, so the top row has
    // to become 1 to keep it in a window of three rows.
    EXPECT_EQ(m.cursorColumn, 2);
}

TEST_F(MessageTest, ReadOnlyEnterChangesNothing) {
    Message& m = make<Message>(20, 3, "> ab\n", 3);
    m.editable = false;
    // The newline counts as handled although the text refuses it, so true here doesn't mean that
    // the text changed.
    EXPECT_TRUE(m.insertChar('\n'));
    EXPECT_EQ(content(m), "> ab\n");
}

TEST_F(MessageTest, DrawsQuotedRowsInTheirColour) {
    Message& m = make<Message>(20, 5);
    m.quoteAttr = quoteColour;
    fill(m, "> quoted\n12345678>x\nabc\n");
    m.drawWindow();
    // Only the first row is quoted. The second has its > as the ninth character, and the rows at
    // and below the end of the text keep the normal colour too.
    const TextAttr expected[] = {quoteColour, 0x07, 0x07, 0x07, 0x07};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(window->shadowRows[i]->wantedAttr, expected[i]) << "row " << i;
    EXPECT_EQ(std::string(window->shadowRows[0]->wantedText, 8), "> quoted");
    EXPECT_TRUE(window->shadowRows[4]->blank);
}

TEST_F(MessageTest, DrawKeepsTheCursorRowOnALowerWindow) {
    Message& m = make<Message>(20, 6);
    std::string s = numberedRows(10, "r");
    fill(m, s);
    m.setCursorOffset(static_cast<std::uint16_t>(s.find("r5")));
    ASSERT_EQ(m.cursorRowInWindow, 5);
    // Text row 5 no longer fits in three rows from the top. The draw makes it the last visible
    // one: 5 - 2 = 3 for the top row, with the cursor's text row unchanged.
    m.windowHeight = 3;  // the quote pane opened
    m.drawWindow();
    EXPECT_EQ(m.topRow, 3);
    EXPECT_EQ(m.cursorRowInWindow, 2);
    EXPECT_EQ(m.currentRow(), 5);
    EXPECT_EQ(std::string(window->shadowRows[2]->wantedText, 2), "r5");
}

}  // namespace
