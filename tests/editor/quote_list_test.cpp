/*
 * These tests cover QuoteList, which holds the lines of a quoted message and shows them in a pane
 * at the bottom of a window. Lines come in through append or loadFile, which breaks long ones into
 * pieces that fit a row and repeats a quote mark on each piece. The pane's position is the pair
 * top and cursor, whose sum is the index of the current line. handleKey moves that pair and sets
 * dirty to tell whether a draw is due, and draw clears dirty again.
 */
#include "editor/quote_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/scripted/scripted_host.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"
#include "terminal/shadow_window.h"
#include "tests/support/fresh_dir.h"

namespace {

// Shadow rows are compared without the blanks that pad them on the right.
std::string trimmed(const char* s) {
    std::string t(s);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// A 21-row window with the pane on its last 7 rows, as the editor lays it out.
class QuoteListTest : public ::testing::Test {
protected:
    QuoteListTest() {
        // The global screen pointer must name this fixture's screen while a test runs. The
        // destructor resets it so that it doesn't outlive the member it points to.
        theScreen = &screen;
        list.paneRow = 14;
        list.paneHeight = 7;
        list.color = 0x1E;
    }
    ~QuoteListTest() override { theScreen = nullptr; }

    void fill(int n) {
        for (int i = 0; i < n - 1; ++i) list.append(("line " + std::to_string(i) + "\n").c_str());
        list.append("");
    }
    std::string paneRow(int r) {
        return trimmed(window.shadowRows[static_cast<std::size_t>(14 + r)]->wantedText);
    }

    ScriptedHost host;
    Screen screen;
    // Columns 0 to 78 make 79, and the window starts on screen row 1. It is declared before the
    // list, which keeps a pointer to it, so it is built first and destroyed last.
    ShadowWindow window{0, 1, 78, 21, 0x07};
    QuoteList list{&window};
};

TEST_F(QuoteListTest, GrowsByEightSlots) {
    EXPECT_EQ(list.capacity, 0);
    struct {
        int appended;
        int capacity;
    } steps[] = {{1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}};
    int n = 0;
    for (auto s : steps) {
        while (n < s.appended) list.append(std::to_string(n++).c_str());
        EXPECT_EQ(list.capacity, s.capacity) << s.appended;
        EXPECT_EQ(list.lineCount(), s.appended);
        // The last slot is null exactly while there is room left, so growing must clear the new
        // slots. With 9 lines in 16 slots, slot 15 is null; with 16 lines it is taken.
        EXPECT_EQ(list.lines[list.capacity - 1] == nullptr, list.capacity > s.appended);
    }
    // Appending null adds no line, and asking for the index just past the end gives null.
    list.append(nullptr);
    EXPECT_EQ(list.lineCount(), 17);
    EXPECT_STREQ(list.lineAt(16), "16");
    EXPECT_EQ(list.lineAt(17), nullptr);
}

TEST_F(QuoteListTest, PopLastAndRemoveFirst) {
    char dest[QuoteList::popSize] = "untouched";
    EXPECT_FALSE(list.popLast(dest));
    // An empty list leaves the caller's buffer as it was.
    EXPECT_STREQ(dest, "untouched");

    for (const char* s : {"a\n", "b\n", "c\n"}) list.append(s);
    EXPECT_TRUE(list.popLast(dest));
    EXPECT_STREQ(dest, "c\n");
    list.removeFirst();
    EXPECT_EQ(list.lineCount(), 1);
    EXPECT_STREQ(list.lineAt(0), "b\n");
    EXPECT_EQ(list.lineAt(1), nullptr);
    list.removeFirst();
    // This second call meets an empty list and must leave the count at 0.
    list.removeFirst();
    EXPECT_EQ(list.lineCount(), 0);
    EXPECT_FALSE(list.popLast(dest));
}

TEST_F(QuoteListTest, PopLastCutsALongLineToItsBuffer) {
    std::string longLine(300, 'x');
    list.append(longLine.c_str());
    // The eight extra bytes show a write past popSize. The cut line takes popSize - 1 characters
    // and its terminating zero, so the byte at popSize must still be the '#'.
    char dest[QuoteList::popSize + 8];
    std::memset(dest, '#', sizeof dest);
    EXPECT_TRUE(list.popLast(dest));
    EXPECT_EQ(std::string(dest), std::string(QuoteList::popSize - 1, 'x'));
    EXPECT_EQ(dest[QuoteList::popSize], '#');
}

class QuoteFile : public QuoteListTest {
protected:
    ~QuoteFile() override { std::filesystem::remove_all(dir); }
    // Binary mode keeps CR LF as written. The temporary stream closes at the end of the statement,
    // so the bytes are in the file before loadFile opens it.
    void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::filesystem::path dir = freshDir("quote_list_");
    // Built from dir, which therefore has to be declared before it.
    std::string path = (dir / "quotes.txt").string();
};

TEST_F(QuoteFile, LoadsLinesAndEndsWithAnEmptyLine) {
    write("first\r\n" + std::string(78, 'y') + "\r\nlast\r\n");
    ASSERT_TRUE(list.loadFile(path.c_str()));
    // Three lines from the file and the empty one that loading adds. CR LF is stored as a single
    // newline.
    ASSERT_EQ(list.lineCount(), 4);
    EXPECT_STREQ(list.lineAt(0), "first\n");
    EXPECT_EQ(std::string(list.lineAt(1)),
              std::string(78, 'y') + "\n");  // fills a row of 79 with its line end
    EXPECT_STREQ(list.lineAt(2), "last\n");
    EXPECT_STREQ(list.lineAt(3), "");
}

// The window is 79 columns wide, so a piece holds at most 78 characters
// before its line end: a copied piece fills one text row.
TEST_F(QuoteFile, LoadsALineLongerThanARowInPiecesBrokenAfterWords) {
    // At 75 characters, this leaves room for " on" but not for " and" within the 78. With " AW> "
    // in front it would be 80, so the break moves back to before "and" and the mark starts the
    // next piece. Blanks at a break are dropped, and a word longer than a row is cut at 78. A > as
    // the ninth character, as in "Joe says>", is not repeated.
    const std::string words = "The line of the answered message runs past the right edge of the window and";
    ASSERT_EQ(words.size(), 75u);
    struct {
        const char* name;
        std::string line;  // in the file, with CR LF unless it is the last
        std::vector<std::string> pieces;
    } cases[] = {
        {"plain", words + " on and more\r\n", {words + " on\n", "and more\n"}},
        {"blanks at the break go", words + "     more\r\n", {words + "\n", "more\n"}},
        {"quote mark",
         " AW> " + words + " on\r\n",
         {" AW> The line of the answered message runs past the right edge of the window\n", " AW> and on\n"}},
        {"bare mark", ">" + words + " on\r\n", {">" + words + "\n", "> on\n"}},
        {"mark past the eighth character",
         "Joe says> " + words + "\r\n",
         {"Joe says> The line of the answered message runs past the right edge of the\n", "window and\n"}},
        {"one long word",
         std::string(100, 'y') + "\r\n",
         {std::string(78, 'y') + "\n", std::string(22, 'y') + "\n"}},
        {"79 characters", std::string(74, 'z') + " abcd\r\n", {std::string(74, 'z') + "\n", "abcd\n"}},
        {"last line without a line end", words + " on and more", {words + " on\n", "and more"}},
        {"three pieces", "> " + words + " " + words + " " + words + "\r\n", {3, "> " + words + "\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.count = 0;
        write(c.line);
        ASSERT_TRUE(list.loadFile(path.c_str()));
        std::vector<std::string> loaded;
        // Leaves out the final empty line, which is checked on its own below. It is there even
        // when the file's last line has no line end.
        for (int i = 0; i + 1 < list.lineCount(); ++i) loaded.emplace_back(list.lineAt(i));
        EXPECT_EQ(loaded, c.pieces);
        for (const std::string& piece : loaded) EXPECT_LE(piece.size(), 79u) << piece;
        EXPECT_STREQ(list.lineAt(list.lineCount() - 1), "");
    }
}

// A line of thousands of words: every piece fits a row and carries the
// mark, and the pieces give back the words in order.
TEST_F(QuoteFile, AVeryLongQuotedLineKeepsItsWordsInOrder) {
    std::string words;
    // The multiplication scatters the numbers, so words differ in length and none occurs twice:
    // w0, w7919, w15838. A lost, repeated or swapped word would then show in the comparison.
    for (int i = 0; i < 3000; ++i) words += (i > 0 ? " w" : "w") + std::to_string(i * 7919 % 100003);
    write(" XY> " + words + "\r\nnext\r\n");
    ASSERT_TRUE(list.loadFile(path.c_str()));
    std::string joined;
    // Stops before the last two lines, which are "next" and the empty one.
    for (int i = 0; i + 2 < list.lineCount(); ++i) {
        std::string piece = list.lineAt(i);
        ASSERT_LE(piece.size(), 79u) << i;
        ASSERT_EQ(piece.rfind(" XY> ", 0), 0u) << piece;
        ASSERT_EQ(piece.back(), '\n');
        // Takes off the five characters of the mark and the newline, six in all. The single blank
        // put between pieces stands for the one dropped at each break.
        joined += (i > 0 ? " " : "") + piece.substr(5, piece.size() - 6);
    }
    EXPECT_EQ(joined, words);
    EXPECT_STREQ(list.lineAt(list.lineCount() - 2), "next\n");
}

TEST_F(QuoteFile, EmptyAndMissingFiles) {
    write("");
    ASSERT_TRUE(list.loadFile(path.c_str()));
    ASSERT_EQ(list.lineCount(), 1);
    EXPECT_STREQ(list.lineAt(0), "");

    std::filesystem::remove(path);
    EXPECT_FALSE(list.loadFile(path.c_str()));
    // A failed load leaves the list as it was, with the one empty line from the load before.
    EXPECT_EQ(list.lineCount(), 1);
}

// A start position, a key, and the position and dirty flag expected after it.
struct PagingCase {
    const char* name;
    std::int32_t top, cursor;
    KeyCode key;
    bool redraw;
    std::int32_t endTop, endCursor;
};

class Paging : public QuoteListTest, public ::testing::WithParamInterface<PagingCase> {};

// Thirteen lines, 0 to 12, line 12 the empty last one, in a pane of 7 rows.
TEST_P(Paging, MovesThePane) {
    const PagingCase& c = GetParam();
    fill(13);
    list.top = c.top;
    list.cursor = c.cursor;
    // Starts from the opposite of the expected value, so the test passes only if handleKey writes
    // the flag both ways. A key that needs no redraw has to clear it.
    list.dirty = !c.redraw;
    // Zero means that the pane used the key.
    EXPECT_EQ(list.handleKey(c.key), 0);
    EXPECT_EQ(list.dirty, c.redraw);
    EXPECT_EQ(list.top, c.endTop);
    EXPECT_EQ(list.cursor, c.endCursor);
}

const PagingCase pagingCases[] = {
    {"page down from the start", 0, 0, Key::pageDown, true, 7, 0},
    {"second page down", 7, 0, Key::ctrlC, true, 12, 0},
    {"page up after two", 12, 0, Key::pageUp, true, 5, 0},
    {"up above the first row", 5, 0, Key::up, true, 0, 4},
    {"page down past the end", 7, 3, Key::pageDown, true, 12, 3},
    {"down past the end", 12, 3, Key::down, true, 12, 3},
    {"up on line 0", 0, 0, Key::ctrlE, false, 0, 0},
    {"page up on line 0", 0, 0, Key::ctrlR, false, 0, 0},
    {"down on the last line", 6, 6, Key::ctrlX, true, 6, 6},
    {"page down on the last line", 12, 0, Key::pageDown, false, 12, 0},
    {"down within the pane", 0, 2, Key::down, true, 0, 3},
    {"up within the pane", 0, 2, Key::up, true, 0, 1},
    {"down below the last row", 0, 6, Key::down, true, 7, 0},
    {"up above a full page", 7, 0, Key::up, true, 0, 6},
};

// Test names may hold only letters, digits and underscores, so the blanks in the case names are
// replaced.
INSTANTIATE_TEST_SUITE_P(Keys, Paging, ::testing::ValuesIn(pagingCases), [](const auto& test) {
    std::string n = test.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST_F(QuoteListTest, OtherKeysComeBack) {
    fill(13);
    list.cursor = 2;
    list.dirty = true;
    for (KeyCode k : {Key::ctrlZ, Key::escape, KeyCode{'a'}, Key::enter, Key::home, Key::end}) {
        // A key the pane has no use for is returned unchanged, so the caller can act on it.
        // Neither the cursor nor the dirty flag may change on the way.
        EXPECT_EQ(list.handleKey(k), k);
        EXPECT_EQ(list.cursor, 2);
        EXPECT_TRUE(list.dirty);
    }
}

TEST_F(QuoteListTest, DrawsThePaneOnlyWhenOpen) {
    fill(13);
    list.top = 9;
    list.draw();
    // A closed pane clears the flag too, but leaves the window's rows untouched.
    EXPECT_FALSE(list.dirty);
    EXPECT_EQ(paneRow(0), "");
    EXPECT_TRUE(window.shadowRows[14]->blank);

    list.open = true;
    list.dirty = true;
    // Row 13 is directly above the pane, which starts at row 14, so it shows whether drawing stays
    // within its own rows.
    window.setRow(13, "title", 0x70);
    list.draw();
    EXPECT_FALSE(list.dirty);
    EXPECT_EQ(paneRow(0), "line 9");
    EXPECT_EQ(paneRow(2), "line 11");
    for (int r = 3; r < 7; ++r) EXPECT_EQ(paneRow(r), "") << r;
    EXPECT_EQ(window.shadowRows[14]->wantedAttr, 0x1E);
    EXPECT_EQ(window.shadowRows[20]->wantedAttr, 0x1E);
    EXPECT_EQ(trimmed(window.shadowRows[13]->wantedText), "title");
}

TEST_F(QuoteListTest, CursorGoesToTheStartOfItsPaneRow) {
    list.cursor = 3;
    host.run([&] { list.placeCursor(); });
    EXPECT_EQ(host.console().cursorCol(), 0);
    // The window's top row, the pane's first row within the window and the cursor's row in the
    // pane: 1 + 14 + 3 = 18.
    EXPECT_EQ(host.console().cursorRow(), 1 + 14 + 3);
}

TEST_F(QuoteListTest, EveryLineOfALongListCanBeReached) {
    fill(1000);
    list.open = true;
    int pages = 0;
    while (list.handleKey(Key::pageDown) == 0 && list.dirty) ++pages;
    EXPECT_EQ(list.top, 999);
    // After 142 pages top is 994, and the next one stops at 999. One more page down changes
    // nothing and leaves dirty false, which ends the loop.
    EXPECT_EQ(pages, 143);  // 999 lines in steps of 7
    list.top = 990;
    list.cursor = 0;
    while (list.currentIndex() < 998) ASSERT_TRUE(list.lineDown());
    EXPECT_STREQ(list.lineAt(list.currentIndex()), "line 998\n");
    list.draw();
    EXPECT_EQ(paneRow(list.cursor), "line 998");
    EXPECT_EQ(list.top + list.cursor, 998);

    int ups = 0;
    while (list.lineUp()) ++ups;
    EXPECT_EQ(ups, 998);
    EXPECT_EQ(list.currentIndex(), 0);
}

}  // namespace
