/*
 * Feeds byte strings to a console and checks the cells, cursor, attribute and bell they leave. A
 * table covers short ANSI and Avatar sequences, with a fresh console for each entry; separate
 * tests take scrolling, partial areas, cut-off or oversized sequences and random bytes. The
 * sequences count rows and columns from 1 while the console's own calls count from 0, so row 6 in
 * a string is row 5 in a check. Attributes are PC bytes: blink in bit 7, background in bits 4 to
 * 6, brightness in bit 3, foreground below.
 */
#include "host/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;

struct Expect {
    int col, row;   // cursor afterwards
    TextAttr attr;  // drawing attribute afterwards
};

// One byte string and what it must leave behind. In SGRBrightOnBlue, 33 is ANSI yellow, PC colour
// 6, brightness adds 8, and 44 is blue, PC colour 1 in the high half: 0x1E. In AvatarGoto the
// operands are row 6 and column 13, hence (12, 5). Cases that only move the cursor look at cell
// (0, 0), which must still be a blank in 07.
struct SequenceCase {
    const char* name;
    std::string bytes;
    Expect after;
    int cellCol, cellRow;  // one cell to check
    char ch;
    TextAttr cellAttr;
};

// Each starts from a console with the cursor at (10, 5) and attribute 07.
const SequenceCase sequenceCases[] = {
    {"CUP", "\x1b[3;7H", {6, 2, 0x07}, 0, 0, ' ', 0x07},
    {"CUPf", "\x1b[3;7f", {6, 2, 0x07}, 0, 0, ' ', 0x07},
    {"CUPHome", "\x1b[H", {0, 0, 0x07}, 0, 0, ' ', 0x07},
    {"CUPRowOnly", "\x1b[4H", {0, 3, 0x07}, 0, 0, ' ', 0x07},
    {"CUPClamped", "\x1b[99;200H", {79, 24, 0x07}, 0, 0, ' ', 0x07},
    {"CUU", "\x1b[3A", {10, 2, 0x07}, 0, 0, ' ', 0x07},
    {"CUUDefault", "\x1b[A", {10, 4, 0x07}, 0, 0, ' ', 0x07},
    {"CUUClamped", "\x1b[40A", {10, 0, 0x07}, 0, 0, ' ', 0x07},
    {"CUD", "\x1b[2B", {10, 7, 0x07}, 0, 0, ' ', 0x07},
    {"CUDDefault", "\x1b[B", {10, 6, 0x07}, 0, 0, ' ', 0x07},
    {"CUFDefault", "\x1b[C", {11, 5, 0x07}, 0, 0, ' ', 0x07},
    {"CUBDefault", "\x1b[D", {9, 5, 0x07}, 0, 0, ' ', 0x07},
    {"CUF", "\x1b[5C", {15, 5, 0x07}, 0, 0, ' ', 0x07},
    {"CUFClamped", "\x1b[500C", {79, 5, 0x07}, 0, 0, ' ', 0x07},
    {"CUB", "\x1b[4D", {6, 5, 0x07}, 0, 0, ' ', 0x07},
    {"CUBZeroMeansOne", "\x1b[0D", {9, 5, 0x07}, 0, 0, ' ', 0x07},
    {"SGRBrightOnBlue", "\x1b[0;1;33;44m", {10, 5, 0x1E}, 0, 0, ' ', 0x07},
    {"SGRBlink", "\x1b[0;5;1;37;44m", {10, 5, 0x9F}, 0, 0, ' ', 0x07},
    {"SGRMapsColours", "\x1b[0;31;42m", {10, 5, 0x24}, 0, 0, ' ', 0x07},
    {"SGREmptyResets", "\x1b[1;44m\x1b[m", {10, 5, 0x07}, 0, 0, ' ', 0x07},
    {"SGROffCodes", "\x1b[0;5;1;33;44m\x1b[22;25;39;49m", {10, 5, 0x07}, 0, 0, ' ', 0x07},
    {"SGRUnknownIgnored", "\x1b[1;4;7;38;33m", {10, 5, 0x0E}, 0, 0, ' ', 0x07},
    {"PrintWithSgr", "\x1b[0;1;33;44mA", {11, 5, 0x1E}, 10, 5, 'A', 0x1E},
    {"EDClearsInAttrAndHomes", "\x1b[0;32;41m\x1b[2J", {0, 0, 0x42}, 40, 20, ' ', 0x42},
    {"ELToEnd", "X\x1b[1;37;44m\x1b[1D\x1b[K", {10, 5, 0x1F}, 79, 5, ' ', 0x1F},
    {"ELKeepsLeft", "\x1b[9;1HL\x1b[9;40HR\x1b[K", {40, 8, 0x07}, 0, 8, 'L', 0x07},
    {"ELFromStart", "\x1b[1K", {10, 5, 0x07}, 10, 5, ' ', 0x07},
    {"ELWholeLine", "\x1b[2K", {10, 5, 0x07}, 79, 5, ' ', 0x07},
    {"UnknownFinalIgnored", "\x1b[5;5zQ", {11, 5, 0x07}, 10, 5, 'Q', 0x07},
    {"PrivateIgnored", "\x1b[?25lQ", {11, 5, 0x07}, 10, 5, 'Q', 0x07},
    {"OtherEscapeIgnored",
     "\x1b"
     "7Q",
     {11, 5, 0x07},
     10,
     5,
     'Q',
     0x07},
    {"AvatarAttr",
     "\x16\x01\x1e"
     "B",
     {11, 5, 0x1E},
     10,
     5,
     'B',
     0x1E},
    {"AvatarBlink", "\x16\x01\x1f\x16\x02", {10, 5, 0x9F}, 0, 0, ' ', 0x07},
    {"AvatarUp", "\x16\x03", {10, 4, 0x07}, 0, 0, ' ', 0x07},
    {"AvatarDown", "\x16\x04", {10, 6, 0x07}, 0, 0, ' ', 0x07},
    {"AvatarLeft", "\x16\x05", {9, 5, 0x07}, 0, 0, ' ', 0x07},
    {"AvatarRight", "\x16\x06", {11, 5, 0x07}, 0, 0, ' ', 0x07},
    {"AvatarGoto", "\x16\x08\x06\x0d", {12, 5, 0x07}, 0, 0, ' ', 0x07},
    {"AvatarClearToEol", "X\x16\x05\x16\x01\x30\x16\x07", {10, 5, 0x30}, 60, 5, ' ', 0x30},
    {"FormFeedClears", "X\x16\x01\x17\x0c", {0, 0, 0x17}, 10, 5, ' ', 0x17},
    {"CarriageReturn", "\r", {0, 5, 0x07}, 0, 0, ' ', 0x07},
    {"LineFeedKeepsColumn", "\n", {10, 6, 0x07}, 0, 0, ' ', 0x07},
    {"ReturnAndLineFeed", "\r\n", {0, 6, 0x07}, 0, 0, ' ', 0x07},
    {"BackspaceDoesNotErase", "AB\b", {11, 5, 0x07}, 11, 5, 'B', 0x07},
    {"OtherControlsIgnored", "\x01\x07\x09\x1aQ", {11, 5, 0x07}, 10, 5, 'Q', 0x07},
    {"HighBytesPrint", "\xdb\xb0", {12, 5, 0x07}, 10, 5, '\xdb', 0x07},
    {"WrapAtOnce", "\x1b[6;80HZ", {0, 6, 0x07}, 79, 5, 'Z', 0x07},
};

class ConsoleSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ConsoleSequence, Interprets) {
    const SequenceCase& c = GetParam();
    Console console(25);
    // Away from every edge, so that a move of one in any direction shows and is not hidden by
    // clamping.
    console.setCursor(10, 5);
    console.write(c.bytes);
    EXPECT_EQ(console.cursorCol(), c.after.col);
    EXPECT_EQ(console.cursorRow(), c.after.row);
    EXPECT_EQ(console.attr(), c.after.attr);
    // The cast turns '\xdb' into 0xDB whether or not char is signed.
    EXPECT_EQ(console.cell(c.cellCol, c.cellRow),
              (Console::Cell{static_cast<std::uint8_t>(c.ch), c.cellAttr}));
}

// GoogleTest makes test names from these, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Codes, ConsoleSequence, ::testing::ValuesIn(sequenceCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A BEL changes no cell; the console keeps it for whoever shows it, once.
// Avatar's ^V^G is clear to the end of the row, no bell.
TEST(Console, KeepsABellForWhoeverShowsIt) {
    Console c(3);
    c.write("ab");
    EXPECT_FALSE(c.takeBell());
    c.write("\x16\x07");
    EXPECT_FALSE(c.takeBell());
    // Two BELs before the next take count as one: the first takeBell() clears both. Neither moves
    // the cursor, which is why it ends at column 4.
    c.write("\acd\a");
    EXPECT_TRUE(c.takeBell());
    EXPECT_FALSE(c.takeBell());
    EXPECT_EQ(c.rowText(0), "abcd");
    EXPECT_EQ(c.cursorCol(), 4);
}

TEST(Console, ClearsOnlyWhatTheCodesSay) {
    Console console(25);
    console.write("\x1b[6;1H" + std::string(79, 'x'));
    // Column 20 is index 19 and the cursor's own cell is cleared too, so 19 of the 79 stay.
    console.write("\x1b[6;20H\x1b[K");
    EXPECT_EQ(console.rowText(5), std::string(19, 'x'));
    console.write("\x1b[6;1H" + std::string(30, 'y') + "\x1b[6;10H\x16\x07");
    EXPECT_EQ(console.rowText(5), std::string(9, 'y'));
    // Clearing from the start includes the cursor's cell as well: indices 0 to 9 go blank and 20
    // of the 30 remain.
    console.write("\x1b[6;1H" + std::string(30, 'z') + "\x1b[6;10H\x1b[1K");
    EXPECT_EQ(console.rowText(5), std::string(10, ' ') + std::string(20, 'z'));
}

TEST(Console, LineFeedAndWrapScrollOnTheLastRow) {
    Console console(25);
    // The line feed on row 24 moves everything up one: "top" drops off, "bottom" lands on row 23
    // and the cursor stays on the last row.
    console.write("\x1b[1;1Htop\x1b[25;1Hbottom\n");
    EXPECT_EQ(console.rowText(0), "");
    EXPECT_EQ(console.rowText(23), "bottom");
    EXPECT_EQ(console.cursorRow(), 24);
    // The c fills column 79 and wraps at once, which scrolls a second time; the text is therefore
    // found on row 23, with the cursor at the start of an empty row 24.
    console.write("\x1b[25;78Habc");
    EXPECT_EQ(console.rowText(23), std::string(77, ' ') + "abc");
    EXPECT_EQ(console.rowText(24), "");
    EXPECT_EQ(console.cursorCol(), 0);
}

TEST(Console, AvatarScrollsTheArea) {
    for (bool up : {true, false}) {
        Console console(25);
        for (int r = 0; r < 12; ++r) console.write("\x1b[" + std::to_string(r + 1) + ";1H" + char('a' + r));
        // Set before the scroll, because the line that comes in takes the attribute in force at
        // that moment.
        console.write("\x16\x01\x1e");
        // lines 1, rows 3..11 (1-based), columns 1..80
        console.write(std::string("\x16") + (up ? '\x0a' : '\x0b') + "\x01\x03\x01\x0b\x50");
        // The area is rows 2 to 10 counted from 0, labelled c to k. Upwards c is lost and row 10
        // comes in blank; downwards k is lost and row 2 does. Rows 1 and 11 lie just outside and
        // must keep b and l.
        if (up) {
            EXPECT_EQ(console.rowText(2), "d");
            EXPECT_EQ(console.rowText(9), "k");
            EXPECT_EQ(console.rowText(10), "");
        } else {
            EXPECT_EQ(console.rowText(2), "");
            EXPECT_EQ(console.rowText(3), "c");
            EXPECT_EQ(console.rowText(10), "j");
        }
        EXPECT_EQ(console.rowText(1), "b");
        EXPECT_EQ(console.rowText(11), "l");
        EXPECT_EQ(console.cell(40, up ? 10 : 2).attr, 0x1E);
    }
}

TEST(Console, AvatarScrollOfAPartialAreaKeepsTheOtherColumns) {
    Console console(25);
    console.write("\x1b[1;1Habcdef\x1b[2;1Hghijkl");
    // The operands are count, top, left, bottom, right. Only "hi" moves up over "bc", and blanks
    // fill the place it left.
    console.write("\x16\x0a\x01\x01\x02\x02\x03");  // rows 1..2, columns 2..3
    EXPECT_EQ(console.rowText(0), "ahidef");
    EXPECT_EQ(console.rowText(1), "g  jkl");
}

TEST(Console, ParametersAreCappedAndTheSequenceStillEnds) {
    Console console(25);
    std::string many = "\x1b[";
    // Each 1 only sets brightness, so attribute 07 becomes 0F; had the 44 counted, it would be 1F.
    for (int i = 0; i < 100; ++i) many += "1;";
    many += "44mQ";
    console.write(many);
    // the first sixteen count; the 44 beyond them does not
    EXPECT_EQ(console.cell(0, 0), (Console::Cell{'Q', 0x0F}));
    // Numbers far too long for an int must clamp to the last row and column instead of
    // overflowing.
    console.write("\x1b[" + std::string(5000, '9') + ";" + std::string(300, '9') + "HR");
    EXPECT_EQ(console.cell(79, 23).ch, 'R') << "written at the corner, then wrapped and scrolled";
}

TEST(Console, TruncatedSequencesSwallowOnlyThemselves) {
    struct {
        std::string bytes;
        std::string row;
    } cases[] = {
        {"\x1b[12", ""},      {"\x1b[12\x18ok", "ok"},  {"\x1b[3\x1b[1;1Hok", "ok"}, {"\x16", ""},
        {"\x16\x08\x01", ""}, {"\x16\x0a\x01\x02", ""}, {"\x16\x7fok", "ok"},        {"\x1b[1;2\xffok", "ok"},
    };
    // Each case gets its own console, since a sequence cut short leaves the interpreter waiting
    // for the rest and would swallow the start of the next case.
    for (auto& c : cases) {
        Console console(25);
        console.write(c.bytes);
        EXPECT_EQ(console.rowText(0), c.row);
    }
}

TEST(Console, RandomBytesNeverBreakIt) {
    // A fixed seed makes a failure repeatable; it runs on from round to round, so the rounds get
    // different bytes.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        Console console(round % 2 ? 25 : 3);
        std::string junk;
        for (int i = 0; i < 2000; ++i) {
            // The byte comes from the top, as the low bits of such a generator repeat soonest. The
            // lowest three run through eight values in turn, so one byte in eight is drawn from
            // the table below instead; 23 is the table's length without its closing null.
            seed = seed * 1664525u + 1013904223u;
            std::uint8_t b = static_cast<std::uint8_t>(seed >> 24);
            // lean towards the interesting bytes
            if ((seed & 7) == 0)
                b = static_cast<std::uint8_t>("\x1b[;0123456789\x16\x08\x0a\x0bHJKmLM"[(seed >> 8) % 23]);
            junk.push_back(static_cast<char>(b));
        }
        console.write(junk);
        EXPECT_GE(console.cursorCol(), 0);
        EXPECT_LT(console.cursorCol(), Console::width);
        EXPECT_GE(console.cursorRow(), 0);
        EXPECT_LT(console.cursorRow(), console.rows());
        // whatever state it was left in, it comes back to plain text
        console.write("\x18\x1b[1;1H\x16\x01\x07okay");
        console.write("\x1b[1;1Hokay");
        EXPECT_EQ(console.rowText(0).substr(0, 4), "okay");
    }
}

TEST(Console, BandScrollFillsWithTheGivenColour) {
    Console console(25);
    console.write("\x1b[3;1Hthree\x1b[4;1Hfour");
    // The band is rows 2 to 10 counted from 0, both included: "four" moves up over "three" and row
    // 10 is filled.
    console.scrollUp(2, 10, 1, 0x1E);
    EXPECT_EQ(console.rowText(2), "four");
    EXPECT_EQ(console.cell(0, 10).attr, 0x1E);
    // A count of 0 blanks the whole band; it does not mean that nothing is done.
    console.scrollDown(2, 10, 0, 0x17);
    EXPECT_EQ(console.rowText(2), "");
    EXPECT_EQ(console.cell(5, 6).attr, 0x17);
}

}  // namespace

// Insert and delete line act from the cursor row to the bottom of the
// screen; the lines that come in take the colour in force.
TEST(Console, InsertAndDeleteLine) {
    struct Case {
        const char* name;
        std::string bytes;  // after the rows are labelled a, b, c, ...
        const char* rows;   // the first character of rows 0..24 afterwards
    } cases[] = {
        {"DeleteTwo", "\x1b[3;1H\x1b[2M", "abefghijklmnopqrstuvwxy  "},
        {"InsertTwo", "\x1b[3;1H\x1b[2L", "ab  cdefghijklmnopqrstuvw"},
        {"CountDefaultsToOne", "\x1b[3;1H\x1b[M", "abdefghijklmnopqrstuvwxy "},
        {"ZeroMeansOne", "\x1b[3;1H\x1b[0L", "ab cdefghijklmnopqrstuvwx"},
        {"InsertCountDefaultsToOne", "\x1b[3H\x1b[L", "ab cdefghijklmnopqrstuvwx"},
        {"HostileCountBlanksTheRest", "\x1b[23;1H\x1b[9999M", "abcdefghijklmnopqrstuv   "},
        {"HostileInsertOnTheLastRow", "\x1b[25;1H\x1b[99999999L", "abcdefghijklmnopqrstuvwx "},
        // a band of rows 2..9 scrolled up by one, the rows below put back
        {"DeleteAtTopInsertAtBottom", "\x1b[3;1H\x1b[1M\x1b[10;1H\x1b[1L", "abdefghij klmnopqrstuvwxy"},
        {"DeleteAtBottomInsertAtTop", "\x1b[10;1H\x1b[1M\x1b[3;1H\x1b[1L", "ab cdefghiklmnopqrstuvwxy"},
        // the same band as the drivers send it, every default left out
        {"ShortestBandScroll", "\x1b[3H\x1b[M\x1b[10H\x1b[L", "abdefghij klmnopqrstuvwxy"},
    };
    for (const auto& c : cases) {
        Console console(25);
        for (int r = 0; r < 25; ++r) console.write("\x1b[" + std::to_string(r + 1) + ";1H" + char('a' + r));
        // Yellow on blue gives 0x16. It is set after the labels are written, so that colour shows
        // up only in lines the sequence brought in.
        console.write("\x1b[0;33;44m" + c.bytes);
        std::string firsts;
        for (int r = 0; r < 25; ++r) firsts += static_cast<char>(console.cell(0, r).ch);
        EXPECT_EQ(firsts, c.rows) << c.name;
        for (int r = 0; r < 25; ++r) {
            if (c.rows[r] == ' ') {
                // Column 40 lies far from the label, so this shows that the colour fills the line
                // and not just its start.
                EXPECT_EQ(console.cell(40, r).attr, 0x16) << c.name << " row " << r;
            }
        }
        EXPECT_EQ(console.cursorCol(), 0) << c.name;
    }
}
