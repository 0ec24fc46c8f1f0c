/*
 * Checks a row held twice, as the text and colour wanted and as those last shown. setText and
 * setAttr change the wanted side; takeChanges returns the difference and brings the shown side
 * level, while commit does so for the text alone.
 */
#include "terminal/shadow_row.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShadowRow, StartsBlankAndShownAsSpaces) {
    ShadowRow row(5, 0x1E);
    EXPECT_STREQ(row.wantedText, "     ");
    EXPECT_STREQ(row.shownText, "     ");
    EXPECT_EQ(row.wantedAttr, 0x1E);
    EXPECT_EQ(row.shownAttr, 0x1E);
    EXPECT_TRUE(row.blank);
}

TEST(ShadowRow, SetTextDropsControlBytesAndCutsAtTheWidth) {
    struct {
        const char* in;
        const char* wanted;
        // True only when no character was kept: "\x01\x1f" loses both bytes and is blank, but two
        // typed spaces are not, though the padded text looks the same.
        bool blank;
    } cases[] = {
        {"a\x01"
         "b\tc",
         "abc   ", false},
        {"", "      ", true},
        {"\x01\x1f", "      ", true},
        {"  ", "      ", false},
        {"abcdefghij", "abcdef", false},
        {"\xb0\xdb", "\xb0\xdb    ", false},
    };
    for (auto c : cases) {
        ShadowRow row(6, 0x07);
        row.setText(c.in);
        EXPECT_STREQ(row.wantedText, c.wanted) << c.in;
        EXPECT_EQ(row.blank, c.blank) << c.in;
    }
}

TEST(ShadowRow, TakeChangesGivesTheChangedSpan) {
    struct {
        const char* shown;
        const char* wanted;
        // The first differing column, or a code for no change. The span runs to the last
        // difference, equal characters between included: "hello" to "HellO" gives all five.
        // Shortening "hello world" starts at 6, as column 5 was a space already.
        int result;
        const char* span;
    } cases[] = {
        {"hello", "hello", ShadowRow::noChange, ""},
        {"hello", "hallo", 1, "a"},
        {"hello", "Hello", 0, "H"},
        {"hello", "hellO", 4, "O"},
        {"hello", "HellO", 0, "HellO"},
        {"hello world", "hello", 6, "     "},
        {"", "ab", 0, "ab"},
    };
    for (auto c : cases) {
        ShadowRow row(11, 0x07);
        row.setText(c.shown);
        // Makes the first text the shown one; otherwise the comparison would be against the
        // initial spaces.
        row.commit();
        row.setText(c.wanted);
        char out[12] = "garbage";
        EXPECT_EQ(row.takeChanges(out), c.result) << c.shown << " -> " << c.wanted;
        if (c.result != ShadowRow::noChange) {
            EXPECT_STREQ(out, c.span) << c.shown << " -> " << c.wanted;
        }
        EXPECT_STREQ(row.shownText, row.wantedText);
        EXPECT_EQ(row.takeChanges(out), ShadowRow::noChange) << "changes are taken once";
    }
}

TEST(ShadowRow, ColourChangeTakesTheWholeRow) {
    ShadowRow row(6, 0x07);
    row.setText("abc");
    row.commit();
    row.setAttr(0x1E);
    char out[7];
    EXPECT_EQ(row.takeChanges(out), ShadowRow::colorChanged);
    EXPECT_STREQ(out, "abc   ");
    EXPECT_EQ(row.shownAttr, 0x1E);
}

TEST(ShadowRow, CommitCopiesTextButNotColour) {
    ShadowRow row(4, 0x07);
    row.setText("ab");
    row.setAttr(0x1E);
    EXPECT_STREQ(row.commit(), "ab  ");
    EXPECT_EQ(row.shownAttr, 0x07);
    // The colour follows only here, as a separate step after commit.
    EXPECT_EQ(row.syncAttr(), 0x1E);
    EXPECT_EQ(row.shownAttr, 0x1E);
}

}  // namespace
