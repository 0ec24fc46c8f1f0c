/*
 * Checks how a Text draws, measures its fill level, places its cursor and finds words and
 * paragraphs, and how it loads and saves files. The fixture copies a string into the buffer,
 * rewraps it and sets the cursor; the methods under test then work on that state. The file tests
 * add a fresh directory, a language file with numbered texts and a sink that records status
 * messages. Loading inserts at the cursor and turns CR LF into a newline; saving writes the
 * newlines back as CR LF and does not depend on how much of the text the row index covers.
 */
#include "editor/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/status_sink.h"
#include "tests/editor/text_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/fresh_dir.h"

namespace {

namespace fs = std::filesystem;

using TextTest = TextFixture;

TEST_F(TextTest, NewTextIsEmptyAndDrawsEmptyRows) {
    Text& t = make(20, 4);
    // Leaves old content on the window, so that the blank rows below prove drawWindow cleared it.
    window->setRow(2, "stale", 0x07);
    t.rewrap();
    EXPECT_EQ(t.length, 0);
    EXPECT_EQ(t.rows.rowCount(), 0);
    EXPECT_EQ(t.rowText(0), nullptr);
    t.drawWindow();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(window->shadowRows[i]->blank) << "row " << i;
        EXPECT_EQ(std::string(window->shadowRows[i]->wantedText), std::string(20, ' '));
    }
    EXPECT_FALSE(t.needsRedraw);
    EXPECT_EQ(t.cursorColumn, 0);
    EXPECT_EQ(t.cursorRowInWindow, 0);
}

TEST_F(TextTest, DrawsRowsWithoutTheirNewlines) {
    Text& t = make(10, 3, "abc defghi jkl\nxy");
    t.drawWindow();
    // Drawn rows are padded with blanks to the window width.
    EXPECT_EQ(std::string(window->shadowRows[0]->wantedText), "abc       ");
    EXPECT_EQ(std::string(window->shadowRows[1]->wantedText), "defghi    ");
    EXPECT_EQ(std::string(window->shadowRows[2]->wantedText), "jkl       ");
    // rowText returns the newline as part of the row, although drawing leaves it out.
    EXPECT_STREQ(t.rowText(2), "jkl\n");
    EXPECT_STREQ(t.rowText(3), "xy");
}

struct PercentCase {
    std::int16_t textCapacity;
    std::uint16_t rowCapacity;
    std::uint16_t length;
    std::int16_t rows;
    std::uint16_t expected;
};

// The larger of two shares counts, characters or rows. From a capacity of 100 upwards the share is
// the count divided by a whole hundredth of the capacity: 32767 gives 327 and 2047 gives 20, so
// 1500 rows are 75 percent. Below 100 that hundredth would be 0, so the share is worked out
// directly: 25 of 50 gives 50.
TEST_F(TextTest, PercentUsed) {
    const PercentCase cases[] = {
        {32767, 2047, 0, 0, 0},       {32767, 2047, 16383, 200, 50},  // 16383 / 327 against 200 / 20
        {32767, 2047, 100, 1500, 75},                                 // the rows decide
        {1600, 100, 1599, 1, 99},     {50, 3, 25, 0, 50},             // capacities below 100: exact shares
        {50, 3, 10, 3, 100},          {1, 0, 0, 1, 100},              // no room at all counts as full
    };
    for (const PercentCase& c : cases) {
        settings.textCapacity = c.textCapacity;
        settings.rowCapacity = c.rowCapacity;
        // Built after the settings, because the text takes its capacities from them.
        Text t(nullptr);
        t.length = c.length;
        t.rows.setCount(c.rows);
        EXPECT_EQ(t.percentUsed(), c.expected)
            << c.textCapacity << "/" << c.rowCapacity << " with " << c.length << " characters";
    }
}

TEST_F(TextTest, CursorPlacement) {
    Text& t = make(10, 3, "abc\nxy");
    t.setCursorOffset(2);
    EXPECT_EQ(t.cursor, 2);
    t.setCursorOffset(7);  // beyond the length
    // An offset beyond the length is ignored, not clamped: the cursor keeps its old place.
    EXPECT_EQ(t.cursor, 2);
    // The arguments are column, then row. A column beyond the row ends on the row's last position.
    t.placeInRow(9, 0);  // past the end of "abc\n": on its newline
    EXPECT_EQ(t.cursor, 3);
    t.placeInRow(1, 1);
    EXPECT_EQ(t.cursor, 5);
    t.placeInRow(9, 1);  // the last row ends after the text
    EXPECT_EQ(t.cursor, 6);
}

// Down the text and back up: the window follows both ways.
TEST_F(TextTest, SetCursorOffsetBringsTheWindowToTheCursor) {
    Text& t = make(10, 3);
    std::string s = numberedRows(20, "r");
    fill(t, s);
    for (int target : {12, 18, 5, 0, 19, 17}) {
        // The "r" and the newline make the match exact, so "r1" is not found inside "r12" nor "5"
        // inside "15". Adding 1 puts the cursor in column 1, behind the "r".
        std::uint16_t offset = static_cast<std::uint16_t>(s.find("r" + std::to_string(target) + "\n") + 1);
        t.setCursorOffset(offset);
        EXPECT_EQ(t.cursor, offset) << target;
        EXPECT_EQ(t.currentRow(), target);
        EXPECT_LE(t.topRow, target);
        EXPECT_GT(t.topRow + 3, target);
        EXPECT_EQ(t.cursorColumn, 1);
        EXPECT_EQ(t.topRow + t.cursorRowInWindow, target);
    }
}

TEST_F(TextTest, WordBeforeCursorAndCurrentParagraph) {
    Text& t = make(20, 3, "one two, three\n\nfour");
    t.setCursorOffset(6);  // after "tw"
    // The word is returned whole, although the cursor stands inside it.
    EXPECT_STREQ(t.wordBeforeCursor(), "two");
    t.setCursorOffset(9);  // after "two, "
    // The blank and the comma in front of the cursor are skipped to reach the word.
    EXPECT_STREQ(t.wordBeforeCursor(), "two");
    EXPECT_STREQ(t.currentParagraph(), "one two, three");
    t.setCursorOffset(14);  // on the newline ending the paragraph
    EXPECT_STREQ(t.currentParagraph(), "one two, three");
    t.setCursorOffset(18);
    EXPECT_STREQ(t.currentParagraph(), "four");
    t.setCursorOffset(0);
    EXPECT_STREQ(t.wordBeforeCursor(), "");
}

// Files

struct RecordingSink : StatusSink {
    std::vector<std::string> messages;
    void showMessage(const char* text) override { messages.emplace_back(text); }
};

struct TextFileTest : TextFixture {
    fs::path dir;
    RecordingSink sink;

    TextFileTest() {
        dir = freshDir("text_file_test_");
        std::ofstream lng(dir / "x.LNG", std::ios::binary);
        // Each text carries its own number, so a recorded message shows which entry was used.
        for (int i = 0; i < 28; ++i) lng << "text " << i << ";\r\n";
        // Closed first, so that the whole file is on disk when loadLanguage reads it.
        lng.close();
        settings.language.loadLanguage((dir.string() + "/").c_str(), "x");
    }
    ~TextFileTest() override { fs::remove_all(dir); }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the CR LF and control bytes exactly as the test gives them.
        std::ofstream f(dir / name, std::ios::binary);
        f << bytes;
        return (dir / name).string();
    }
    std::string readFile(const std::string& path) { return fileContents(path); }
};

TEST_F(TextFileTest, LoadsTextInsertingAtTheCursor) {
    Text& t = make(20, 5);
    t.statusSink = &sink;
    fill(t, "<>", 1);
    std::string path = writeFile("in.txt",
                                 "a\tb\r\nc\x1A"
                                 "after the end");
    // The CR is dropped and the 0x1A byte ends the file, which leaves "a\tb\nc", five characters.
    EXPECT_EQ(t.loadFile(path.c_str()), 5);
    EXPECT_EQ(content(t), "<a b\nc>");  // the wrap turned the tab into a blank
    // The cursor stays in front of the inserted text.
    EXPECT_EQ(t.cursor, 1);
    EXPECT_TRUE(t.needsRedraw);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(TextFileTest, RefusesAControlByteAndSaysSo) {
    Text& t = make(20, 5);
    t.statusSink = &sink;
    std::string path = writeFile("bin.dat",
                                 "ab\x01"
                                 "cd");
    // The file is refused as a whole: the "ab" in front of the control byte does not stay in the
    // text.
    EXPECT_EQ(t.loadFile(path.c_str()), 0);
    EXPECT_EQ(t.length, 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "text 14");

    EXPECT_EQ(t.loadFile((dir / "missing.txt").string().c_str()), 0);
    // A file that is not there also gives 0 but adds no message.
    EXPECT_EQ(sink.messages.size(), 1u);
}

// A text of 20 characters at most holding "123456789", the cursor at its
// end: 10 more fit. A file that does not fit goes in up to its last line
// end that does, and the status line says how many of its lines that is.
TEST_F(TextFileTest, CutsAFileThatDoesNotFitAtALineEndAndSaysSo) {
    // The room is 20 - 9 - 1 = 10, with one byte kept for the terminator, and is measured after CR
    // LF has become one character. For "cut inside the second line" the first ten characters are
    // "abcd\nefghi", which go back to the line end after "abcd". The unfinished "mn" still counts
    // as a line, hence 1 of 3.
    struct {
        const char* name;
        std::string file;  // as it is on disk
        std::string inserted;
        std::string message;  // none: ""
    } cases[] = {
        {"fits exactly", "abcd\r\nefgh\r\n", "abcd\nefgh\n", ""},
        {"fits without a last line end", "abcd\r\nefghi", "abcd\nefghi", ""},
        {"cut after the second line", "abcd\r\nefgh\r\nijkl\r\n", "abcd\nefgh\n", "Inserted 2 of 3 lines"},
        {"cut inside the second line", "abcd\r\nefghijkl\r\nmn", "abcd\n", "Inserted 1 of 3 lines"},
        {"first line too long", "abcdefghijklmnopqrstuvwxyz", "", "Inserted 0 of 1 lines"},
        {"line ends only", std::string(15, '\n'), std::string(10, '\n'), "Inserted 10 of 15 lines"},
    };
    settings.textCapacity = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Text& t = make(30, 5, "123456789", 9);
        t.statusSink = &sink;
        // The sink is shared by the cases, so messages of the previous one must go first.
        sink.messages.clear();
        std::string path = writeFile("long.txt", c.file);
        EXPECT_EQ(t.loadFile(path.c_str()), c.inserted.size());
        EXPECT_EQ(content(t), "123456789" + c.inserted);
        EXPECT_EQ(t.buffer[t.length], 0);
        if (c.message.empty()) {
            EXPECT_TRUE(sink.messages.empty());
        } else {
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0], c.message + ": the rest did not fit.");
        }
    }
}

// The file can be larger than the text buffer itself; its lines are counted
// to its end. One exactly as large as the room goes in whole.
TEST_F(TextFileTest, CountsTheLinesOfAFileLargerThanTheBuffer) {
    // Leaves room for 1599 characters. Lines of 21 fit 76 times, 1596 characters in all, and a
    // 77th would need 1617.
    settings.textCapacity = 1600;
    std::string line = "0123456789 abcdefghi\r\n";  // 21 characters in the text
    std::string file;
    for (int i = 0; i < 1000; ++i) file += line;
    struct {
        std::string file;
        std::uint16_t inserted;
        const char* message;
    } cases[] = {
        {file, 76 * 21, "Inserted 76 of 1000 lines: the rest did not fit."},
        {file + "tail", 76 * 21, "Inserted 76 of 1001 lines: the rest did not fit."},
        {std::string(1599, 'x'), 1599, nullptr},
        {std::string(1599, 'x') + "\r\n", 0, "Inserted 0 of 1 lines: the rest did not fit."},
    };
    for (const auto& c : cases) {
        Text& t = make(30, 5);
        t.statusSink = &sink;
        sink.messages.clear();
        std::string path = writeFile("big.txt", c.file);
        EXPECT_EQ(t.loadFile(path.c_str()), c.inserted) << c.file.size();
        EXPECT_EQ(t.length, c.inserted);
        if (c.message == nullptr) {
            EXPECT_TRUE(sink.messages.empty());
        } else {
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0], c.message);
        }
    }
}

TEST_F(TextFileTest, AFullTextTakesNothingAndSaysSo) {
    settings.textCapacity = 20;
    // 19 characters and the terminator fill the 20 bytes, so the room is 0. The files are read all
    // the same, to count the lines and to notice the control byte.
    Text& t = make(30, 5, std::string(19, 'a'), 19);
    t.statusSink = &sink;
    EXPECT_EQ(t.loadFile(writeFile("more.txt", "b\r\nc\r\n").c_str()), 0);
    EXPECT_EQ(t.loadFile(writeFile("bin.dat", "b\x01").c_str()), 0);
    EXPECT_EQ(content(t), std::string(19, 'a'));
    EXPECT_EQ(sink.messages,
              (std::vector<std::string>{"Inserted 0 of 2 lines: the rest did not fit.", "text 14"}));
}

TEST_F(TextFileTest, SavesNewlinesAsCrLfWithTheTrailer) {
    Text& t = make(10, 5, "abcdefghijkl mno\nx");  // wrapped rows are one line on disk
    std::string path = (dir / "out.txt").string();
    EXPECT_TRUE(t.saveFile(path.c_str(), "T"));
    // The trailer comes after a line end and an empty line and ends with its own CR LF. Without a
    // trailer nothing follows the text, not even a line end.
    EXPECT_EQ(readFile(path), "abcdefghijkl mno\r\nx\r\n\r\nT\r\n");
    EXPECT_TRUE(t.saveFile(path.c_str(), nullptr));
    EXPECT_EQ(readFile(path), "abcdefghijkl mno\r\nx");
}

TEST_F(TextFileTest, SaveReportsFailure) {
    Text& t = make(10, 5, "abc\n");
    EXPECT_FALSE(t.saveFile((dir / "no" / "such" / "dir.txt").string().c_str(), "T"));
    // Opening this device succeeds and writing to it fails, which tests the write error apart from
    // the failed open above. Systems without it skip the rest.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the write";
    EXPECT_FALSE(t.saveFile("/dev/full", "T"));
}

TEST_F(TextFileTest, MoreParagraphsThanRowsLoadsEditsAndSavesWhole) {
    settings.textCapacity = 1600;
    settings.rowCapacity = 100;
    Text& t = make(20, 10);
    std::string file;
    for (int i = 0; i < 300; ++i) file += std::to_string(i % 10) + "\r\n";
    std::string path = writeFile("many.txt", file);
    // 300 paragraphs of a digit and a newline are 600 characters and fit the text, but 100 index
    // entries cover just the first 100 rows.
    ASSERT_EQ(t.loadFile(path.c_str()), 600);

    type(t, "x");
    for (int i = 0; i < 100; ++i) t.handleKey(Key::pageDown);  // as far as it goes
    EXPECT_LE(t.rows.rowCount(), 100);
    EXPECT_EQ(t.currentRow(), t.rows.rowCount() - 1);
    // The cursor stops on the last indexed row, in front of the offset where the index was cut.
    EXPECT_LT(t.cursor, t.rows.cutOffset());
    // Each of these keys could carry the cursor across the cut; after all the rounds it must still
    // be on an indexed row.
    for (int i = 0; i < 30; ++i) {
        t.handleKey(Key::down);
        t.handleKey(Key::right);
        t.handleKey(Key::ctrlRight);
    }
    EXPECT_LT(t.cursor, t.rows.cutOffset());
    EXPECT_LT(t.currentRow(), 100);
    t.drawWindow();

    std::string out = (dir / "many.out").string();
    ASSERT_TRUE(t.saveFile(out.c_str(), nullptr));
    // The "x" typed at the start and the whole file are saved, including the paragraphs that had
    // no row.
    std::string expected = "x" + file;
    EXPECT_EQ(readFile(out), expected);
}

}  // namespace
