/*
 * These tests cover QuoteMarks, which makes a quote mark from a person's name and writes a copy of
 * a message file with that mark before its lines. markFor builds the mark so that Message
 * recognises it as a quote. markFile then leaves blank and already marked lines without a new
 * mark, and breaks those that no longer fit a row once marked. The copy's path comes back through
 * the last argument, and its lines end in a plain newline.
 */
#include "editor/quote_marks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/message.h"
#include "tests/host/temp_dir_test.h"

namespace {

// Each word gives its first letter or digit in upper case, and a hyphen doesn't start a new word.
// Without any such character, or without a name, the mark is " > ".
TEST(QuoteMarks, TheMarkHoldsTheInitialsOfTheNamesWords) {
    const struct {
        const char* name;
        const char* mark;
    } cases[] = {
        {"Alice Walker", " AW> "},
        {"Sysop", " S> "},
        {"mary ann smith", " MAS> "},
        {"  Joe   Caller  ", " JC> "},
        {"(Bob) o'Brien", " BO> "},  // a word's first letter, past what leads it
        {"Jean-Luc Picard", " JP> "},
        {"R2 D2", " RD> "},
        {"a b c d e f g h", " ABCDEF> "},  // six, so that the > stays among the first eight
        {"-=- ***", " > "},
        {"", " > "},
        {nullptr, " > "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        // At its longest the mark is a blank, six initials, the > and a blank. That puts the > in
        // eighth place, the last one at which a row still counts as quoted.
        std::string mark = QuoteMarks::markFor(c.name);
        EXPECT_EQ(mark, c.mark);
        // The editor takes a row so marked for a quoted one.
        EXPECT_EQ(Message::quoteMarkLength(mark.data(), static_cast<int>(mark.size())),
                  static_cast<int>(mark.size()) - 1);
    }
}

using QuoteMarksFile = TempDirTest;

// The lines as the text and the quote pane read them, at the 78 characters
// a text row holds before its line end.
TEST_F(QuoteMarksFile, MarksTheLinesWithoutAMarkAndBreaksThoseThatGrowPastARow) {
    // With the five characters of " AW> " these 71 make 76, and " and" would make 80, so the break
    // falls right behind them. In the same way 73 characters and the mark fill the 78 exactly and
    // stay on one row.
    const std::string words = "The line of the answered message runs past the right edge of the window";
    ASSERT_EQ(words.size(), 71u);
    // A missing line end at the end of the file stays missing in the copy, even when the last line
    // is broken. In the Ctrl-Z case the literal is split because the b would otherwise be read as
    // another hex digit of \x1a.
    const struct {
        const char* name;
        std::string file;
        std::string copy;
    } cases[] = {
        {"lines", "Hi all,\r\nWhich games?\r\n", " AW> Hi all,\n AW> Which games?\n"},
        {"last line without a line end", "one\r\ntwo", " AW> one\n AW> two"},
        {"blank lines stay blank", "a\r\n\r\n  \t\r\nb\r\n", " AW> a\n\n  \t\n AW> b\n"},
        {"marked lines stay as they are", " JC> mine\r\nXY>his\r\n" + words + " and on\r\n",
         " JC> mine\nXY>his\n AW> " + words + "\n AW> and on\n"},
        {"a > past the eighth character is no mark", "Joe says> so\r\n", " AW> Joe says> so\n"},
        {"tear and origin lines", "--- Magicka BBS\r\n * Origin: Somewhere (21:1/100)\r\n",
         " AW> --- Magicka BBS\n AW>  * Origin: Somewhere (21:1/100)\n"},
        {"fits a row once marked", std::string(73, 'x') + "\r\n", " AW> " + std::string(73, 'x') + "\n"},
        {"grows past a row", std::string(70, 'x') + " abcd\r\n",
         " AW> " + std::string(70, 'x') + "\n AW> abcd\n"},
        {"a long last line", words + " " + words, " AW> " + words + "\n AW> " + words},
        {"bytes the text refuses are kept", "a\x01z\r\n", " AW> a\x01z\n"},
        {"nothing after a Ctrl-Z",
         "a\r\n\x1a"
         "b\r\n",
         " AW> a\n"},
    };
    const std::string from = (dir / "MSGTMP").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(from, std::ios::binary) << c.file;
        std::string copy;
        ASSERT_TRUE(QuoteMarks::markFile(from.c_str(), from.c_str(), " AW> ", 78, copy));
        // The copy is put next to the source file, under a path the caller learns only from this
        // argument.
        EXPECT_EQ(std::filesystem::path(copy).parent_path(), dir);
        std::stringstream got;
        got << std::ifstream(copy, std::ios::binary).rdbuf();
        EXPECT_EQ(got.str(), c.copy);
        // The caller owns the copy and has to delete it.
        std::filesystem::remove(copy);
    }
}

TEST_F(QuoteMarksFile, AMissingFileGivesNoCopy) {
    std::string copy;
    std::string from = (dir / "MSGTMP").string();
    EXPECT_FALSE(QuoteMarks::markFile(from.c_str(), from.c_str(), " AW> ", 78, copy));
    // The failed call must leave nothing behind, not even an empty copy.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
