// The bytes the ANSI and Avatar drivers send: these are the contract with
// the caller's terminal, so they are checked exactly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/console.h"
#include "host/host_services.h"
#include "host/scripted/scripted_host.h"
#include "terminal/ansi.h"
#include "terminal/avatar.h"

namespace {

using namespace std::string_literals;

// The first two kinds build the same class. The second passes true to its constructor, which lets
// it scroll a band of rows with insert and delete line codes where the plain driver refuses.
enum class Kind { ansi, ansiLineCodes, avatar };

// One row of the table: the cursor is put at col, row, act runs once on a fresh driver, and both
// output strings are compared afterwards. An empty string is an expectation as well, so bytes that
// leave by the wrong path fail the case.
struct DriverCase {
    const char* name;
    Kind kind;
    // Both count from 0, while the absolute ANSI position counts from 1 and names the row first:
    // gotoXY(30, 15) is expected as 16;31H.
    int col, row;  // where the console cursor stands before
    // The action may hold expectations of its own. The scroll cases check the returned bool there,
    // since the byte strings don't show it.
    std::function<void(Terminal&)> act;
    std::string printed;
    // The Avatar scrolls come out here instead of in printed, with rows and columns counted from
    // 1. For scrollUp(2, 21, 1) the bytes after the two-byte command are the count 1, top row 3,
    // left column 1, bottom row 0x16 (22) and right column 0x50 (80).
    std::string raw;
};

// A kind that is neither of the two ANSI ones falls through to Avatar, so a new kind needs its own
// line before the last return.
std::unique_ptr<Terminal> makeDriver(Kind kind) {
    if (kind == Kind::ansi) return std::make_unique<Ansi>();
    if (kind == Kind::ansiLineCodes) return std::make_unique<Ansi>(true);
    return std::make_unique<Avatar>();
}

// A colour byte keeps the foreground in its low four bits (8 is bright), the background in the
// next three and blink in the top bit. ANSI numbers the colours with red and blue swapped, so
// 0x61, blue on brown, becomes 34 and 43. Moves are chosen by length: from (10, 5) to (0, 12) the
// relative form ESC[7B plus a return and the absolute ESC[13H are both five bytes, and the tie
// goes to the relative one.
const DriverCase driverCases[] = {
    {"AnsiColourBrightOnBlue", Kind::ansi, 0, 0, [](Terminal& t) { t.setColor(0x1E); }, "\x1b[0;1;33;44m",
     ""},
    {"AnsiColourBlinkBright", Kind::ansi, 0, 0, [](Terminal& t) { t.setColor(0x9F); }, "\x1b[0;5;1;37;44m",
     ""},
    {"AnsiColourPlain", Kind::ansi, 0, 0, [](Terminal& t) { t.setColor(0x47); }, "\x1b[0;37;41m", ""},
    {"AnsiColourMapping", Kind::ansi, 0, 0, [](Terminal& t) { t.setColor(0x61); }, "\x1b[0;34;43m", ""},
    {"AnsiSameColourOnce", Kind::ansi, 0, 0,
     [](Terminal& t) {
         // The first call sends the full colour because none is in force yet; the repeat must add
         // nothing to it.
         t.setColor(0x1E);
         t.setColor(0x1E);
     },
     "\x1b[0;1;33;44m", ""},
    {"AnsiZeroThenSameColourAgain", Kind::ansi, 0, 0,
     [](Terminal& t) {
         // Colour 0 sends no bytes but makes the driver forget the colour in force. The third call
         // therefore sends the whole sequence again, reset included, although the terminal has
         // been given no other colour in between.
         t.setColor(0x07);
         t.setColor(0);
         t.setColor(0x07);
     },
     "\x1b[0;37;40m\x1b[0;37;40m", ""},
    {"AnsiZeroSendsNothing", Kind::ansi, 0, 0, [](Terminal& t) { t.setColor(0); }, "", ""},
    {"AnsiUp", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(10, 2); }, "\x1b[3A", ""},
    {"AnsiDown", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(10, 9); }, "\x1b[4B", ""},
    {"AnsiLeft", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(1, 5); }, "\x1b[9D", ""},
    {"AnsiRight", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(11, 5); }, "\x1b[C", ""},
    // Each coordinate its own relative move when that is shorter than the
    // absolute position; the absolute one with a column 1 or home leaves
    // out what defaults.
    {"AnsiDiagonalRelative", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(11, 6); }, "\x1b[B\x1b[C", ""},
    {"AnsiAbsolute", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(30, 15); }, "\x1b[16;31H", ""},
    {"AnsiAbsoluteColumnOne", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(0, 15); }, "\x1b[16H", ""},
    {"AnsiHome", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(0, 0); }, "\x1b[H", ""},
    {"AnsiTieGoesRelative", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(0, 12); }, "\x1b[7B\r", ""},
    {"AnsiCarriageReturn", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(0, 5); }, "\r", ""},
    {"AnsiReturnThenRight", Kind::ansi, 20, 5, [](Terminal& t) { t.gotoXY(1, 5); }, "\r\x1b[C", ""},
    // A line feed only for the start of the next row, and only while that
    // row is on the screen: from its last row it would scroll.
    {"AnsiLineFeedFromColumnZero", Kind::ansi, 0, 5,
     [](Terminal& t) {
         // Row 6 is below 24, so the one-byte line feed may stand in for the three bytes of ESC[B.
         // Without screenRows the driver keeps to the escape sequence, as a later case shows.
         t.screenRows = 24;
         t.gotoXY(0, 6);
     },
     "\n", ""},
    {"AnsiReturnAndLineFeed", Kind::ansi, 10, 5,
     [](Terminal& t) {
         // From column 10 the return has to be sent as well, and the pair is still shorter than
         // ESC[7H.
         t.screenRows = 24;
         t.gotoXY(0, 6);
     },
     "\r\n", ""},
    {"AnsiNoLineFeedOffTheScreen", Kind::ansi, 0, 23,
     [](Terminal& t) {
         // With 24 rows the last one is row 23, where the cursor stands. Row 24 is not below
         // screenRows, so the driver must send ESC[B, which does not scroll.
         t.screenRows = 24;
         t.gotoXY(0, 24);
     },
     "\x1b[B", ""},
    {"AnsiNoLineFeedForTwoRows", Kind::ansi, 0, 5,
     [](Terminal& t) {
         // Two line feeds would be shorter than ESC[2B, but the line feed is kept for a step of
         // exactly one row.
         t.screenRows = 24;
         t.gotoXY(0, 7);
     },
     "\x1b[2B", ""},
    {"AnsiNoLineFeedWithoutScreenRows", Kind::ansi, 0, 5, [](Terminal& t) { t.gotoXY(0, 6); }, "\x1b[B", ""},
    {"AnsiSamePlace", Kind::ansi, 10, 5, [](Terminal& t) { t.gotoXY(10, 5); }, "", ""},
    {"AnsiClearToEol", Kind::ansi, 3, 3, [](Terminal& t) { t.clearToEol(); }, "\x1b[K", ""},
    {"AnsiClearScreenHomes", Kind::ansi, 3, 3, [](Terminal& t) { t.clearScreen(); }, "\x1b[2J\x1b[H", ""},
    {"AnsiScrollRefused", Kind::ansi, 0, 0,
     [](Terminal& t) {
         // Without line codes a scroll in either direction returns false and leaves both outputs
         // empty.
         EXPECT_FALSE(t.scrollUp(2, 10, 1));
         EXPECT_FALSE(t.scrollDown(2, 10, 1));
     },
     "", ""},
    // Delete line at the band's first row and insert line at its last (or
    // the reverse): the rows below the band come back where they were.
    {"LineCodesScrollUp", Kind::ansiLineCodes, 0, 0, [](Terminal& t) { EXPECT_TRUE(t.scrollUp(5, 22, 1)); },
     "\x1b[5B\x1b[M\x1b[17B\x1b[L", ""},
    {"LineCodesScrollDown", Kind::ansiLineCodes, 10, 3,
     [](Terminal& t) { EXPECT_TRUE(t.scrollDown(5, 22, 1)); }, "\x1b[23H\x1b[M\x1b[6H\x1b[L", ""},
    {"LineCodesScrollUpTwoFromTheBandTop", Kind::ansiLineCodes, 0, 2,
     [](Terminal& t) { EXPECT_TRUE(t.scrollUp(2, 10, 2)); }, "\x1b[2M\x1b[7B\x1b[2L", ""},
    {"LineCodesScrollOfOneRow", Kind::ansiLineCodes, 0, 7,
     [](Terminal& t) { EXPECT_TRUE(t.scrollDown(7, 7, 1)); }, "\x1b[M\x1b[L", ""},
    {"LineCodesRefuseWhatIsNoBand", Kind::ansiLineCodes, 0, 0,
     [](Terminal& t) {
         // Rows 2 to 10 are a band of nine rows, both ends included. A count of 0, a count of 10
         // that exceeds the band, and a top row below the bottom row must each be refused before
         // any byte goes out.
         EXPECT_FALSE(t.scrollUp(2, 10, 0));
         EXPECT_FALSE(t.scrollUp(2, 10, 10));
         EXPECT_FALSE(t.scrollDown(10, 2, 1));
     },
     "", ""},
    {"LineCodesLeaveTheRestAsItWas", Kind::ansiLineCodes, 10, 5,
     [](Terminal& t) {
         // Line codes affect scrolling; the colour, the move and the clear here give the same
         // bytes as the plain driver.
         t.setColor(0x1E);
         t.gotoXY(11, 5);
         t.clearToEol();
     },
     "\x1b[0;1;33;44m\x1b[C\x1b[K", ""},
    {"AvatarColour", Kind::avatar, 0, 0, [](Terminal& t) { t.setColor(0x1E); }, "\x16\x01\x1e", ""},
    {"AvatarColourWithBlink", Kind::avatar, 0, 0, [](Terminal& t) { t.setColor(0x9F); },
     "\x16\x01\x1f\x16\x02", ""},
    {"AvatarSameColourOnce", Kind::avatar, 0, 0,
     [](Terminal& t) {
         t.setColor(0x1E);
         t.setColor(0x1E);
     },
     "\x16\x01\x1e", ""},
    {"AvatarZeroThenSameColourAgain", Kind::avatar, 0, 0,
     [](Terminal& t) {
         // As with ANSI, colour 0 is silent and drops the remembered colour, so the same three
         // bytes are sent twice.
         t.setColor(0x1E);
         t.setColor(0);
         t.setColor(0x1E);
     },
     "\x16\x01\x1e\x16\x01\x1e", ""},
    {"AvatarStepDownRight", Kind::avatar, 10, 5, [](Terminal& t) { t.gotoXY(11, 6); }, "\x16\x04\x16\x06",
     ""},
    {"AvatarStepUpLeft", Kind::avatar, 10, 5, [](Terminal& t) { t.gotoXY(9, 4); }, "\x16\x03\x16\x05", ""},
    {"AvatarTwoRightIsAbsolute", Kind::avatar, 10, 5, [](Terminal& t) { t.gotoXY(12, 5); },
     "\x16\x08\x06\x0d", ""},
    {"AvatarCarriageReturn", Kind::avatar, 10, 5, [](Terminal& t) { t.gotoXY(0, 5); }, "\r", ""},
    {"AvatarReturnAndStepDown", Kind::avatar, 10, 5, [](Terminal& t) { t.gotoXY(0, 6); }, "\x16\x04\r", ""},
    {"AvatarReturnAndLineFeed", Kind::avatar, 10, 5,
     [](Terminal& t) {
         // Known screen rows turn the three bytes of AvatarReturnAndStepDown, a step down and a
         // return, into the two bytes of return and line feed.
         t.screenRows = 24;
         t.gotoXY(0, 6);
     },
     "\r\n", ""},
    {"AvatarLineFeedFromColumnZero", Kind::avatar, 0, 5,
     [](Terminal& t) {
         t.screenRows = 24;
         t.gotoXY(0, 6);
     },
     "\n", ""},
    {"AvatarSamePlace", Kind::avatar, 10, 5, [](Terminal& t) { t.gotoXY(10, 5); }, "", ""},
    {"AvatarClearToEol", Kind::avatar, 3, 3, [](Terminal& t) { t.clearToEol(); }, "\x16\x07", ""},
    {"AvatarClearScreenIsAnsi", Kind::avatar, 3, 3, [](Terminal& t) { t.clearScreen(); }, "\x1b[2J\x1b[H",
     ""},
    {"AvatarScrollUpRaw", Kind::avatar, 0, 0, [](Terminal& t) { EXPECT_TRUE(t.scrollUp(2, 21, 1)); }, "",
     "\x16\x0a\x01\x03\x01\x16\x50"},
    {"AvatarScrollDownRaw", Kind::avatar, 0, 0, [](Terminal& t) { EXPECT_TRUE(t.scrollDown(0, 23, 2)); }, "",
     "\x16\x0b\x02\x01\x01\x18\x50"},
};

// The fixture adds no state; each case builds its own host and driver in the test body.
class DriverBytes : public ::testing::TestWithParam<DriverCase> {};

// The host is declared before the driver, so it exists when the driver is built and is still there
// when the driver is destroyed.
TEST_P(DriverBytes, SendsExactly) {
    const DriverCase& c = GetParam();
    ScriptedHost host;
    // The raw Avatar scrolls need a caller on the line: with a speed of 0 or -1 they send nothing.
    host.values.connectionSpeed = 38400;
    // The cursor is placed on the console directly, which adds nothing to printed. The driver
    // works out its moves from this position.
    host.console().setCursor(c.col, c.row);
    auto driver = makeDriver(c.kind);
    c.act(*driver);
    EXPECT_EQ(host.printed, c.printed);
    EXPECT_EQ(host.raw, c.raw);
}

// The case name becomes part of the test name, so it has to be unique within the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverBytes, ::testing::ValuesIn(driverCases),
                         [](const auto& test) { return std::string(test.param.name); });

// From a colour in force the ANSI driver sends what changes; what turns
// bright or blink off starts again from a reset with both colours.
TEST(DriverColour, AnsiSendsTheChangeFromTheColourInForce) {
    // Going from 0x07 to 0x1E adds bright, yellow and blue, hence 1;33;44 without a reset. Going
    // from 0x1F to 0x17 takes bright away, so the reset comes first and white and blue are sent
    // again although neither changed.
    struct Case {
        TextAttr from, to;
        std::string sent;
    } const cases[] = {
        {0x07, 0x0F, "\x1b[1m"},       {0x1F, 0x1E, "\x1b[33m"},        {0x1E, 0x2E, "\x1b[42m"},
        {0x07, 0x1E, "\x1b[1;33;44m"}, {0x17, 0x97, "\x1b[5m"},         {0x07, 0x9F, "\x1b[5;1;44m"},
        {0x1F, 0x17, "\x1b[0;37;44m"}, {0x9F, 0x1F, "\x1b[0;1;37;44m"}, {0x8E, 0x07, "\x1b[0;37;40m"},
        {0x1C, 0x30, "\x1b[0;30;46m"},
    };
    for (const Case& c : cases) {
        // A fresh host and driver for each pair keep the colour of the last pair from shortening
        // what is sent.
        ScriptedHost host;
        Ansi driver;
        driver.setColor(c.from);
        // This drops the bytes of the first colour, while the driver still remembers it as the one
        // in force.
        host.clearOutput();
        driver.setColor(c.to);
        EXPECT_EQ(host.printed, c.sent) << std::hex << int(c.from) << " to " << int(c.to);
    }
}

// Every change between colours of each kind leaves the terminal drawing in
// the colour asked for, whatever it drew in before.
TEST(DriverColour, AnsiChangesEndInTheColourAskedFor) {
    // Twelve colours make 144 ordered pairs, including each colour to itself. They mix plain,
    // bright and blinking ones, so both the additive change and the reset are reached.
    const TextAttr colours[] = {0x07, 0x0F, 0x1E, 0x1F, 0x17, 0x30, 0x4E, 0x70, 0x8C, 0x9F, 0xF0, 0x01};
    for (TextAttr from : colours) {
        for (TextAttr to : colours) {
            ScriptedHost host;
            Ansi driver;
            driver.setColor(from);
            host.console().write("x");  // the console reads what was sent
            driver.setColor(to);
            // The colour is read from the console rather than compared as bytes, so any sequence
            // with the right effect passes.
            EXPECT_EQ(host.console().attr(), to) << std::hex << int(from) << " to " << int(to);
        }
    }
}

// A move right over cells that already show what a rewrite would put there,
// in the colour in force, goes out as those cells when that is shorter.
struct MoveCase {
    const char* name;
    Kind kind;
    TextAttr cells;   // colour of "hello world" at columns 10..20 of row 5
    int oddCol;       // one cell in another colour (-1: none)
    TextAttr colour;  // the colour in force (0: none set yet)
    int col, row;     // where to from (10, 5)
    std::string printed;
};

// Rewriting costs one byte a cell. Three cells, "hel", beat the four bytes of ESC[3C, but four
// cells only tie with ESC[4C and the move wins. The same limit holds for Avatar, whose absolute
// position also takes four bytes. To reach column 2, a return and two blanks take three bytes
// against four for ESC[8D.
const MoveCase moveCases[] = {
    {"AnsiOneRightRewrites", Kind::ansi, 0x1E, -1, 0x1E, 11, 5, "h"},
    {"AnsiThreeRightRewrite", Kind::ansi, 0x1E, -1, 0x1E, 13, 5, "hel"},
    {"AnsiSevenRightMove", Kind::ansi, 0x1E, -1, 0x1E, 17, 5, "\x1b[7C"},
    {"AnsiFourRightMove", Kind::ansi, 0x1E, -1, 0x1E, 14, 5, "\x1b[4C"},
    {"AnsiOtherColourMoves", Kind::ansi, 0x1E, -1, 0x17, 11, 5, "\x1b[C"},
    {"AnsiOneCellInAnotherColourMoves", Kind::ansi, 0x1E, 12, 0x1E, 13, 5, "\x1b[3C"},
    {"AnsiNoColourYetMoves", Kind::ansi, 0x07, -1, 0, 11, 5, "\x1b[C"},
    {"AnsiLeftMoves", Kind::ansi, 0x1E, -1, 0x1E, 8, 5, "\x1b[2D"},
    {"AnsiDownMoves", Kind::ansi, 0x1E, -1, 0x1E, 10, 6, "\x1b[B"},
    {"AnsiDiagonalMoves", Kind::ansi, 0x1E, -1, 0x1E, 11, 6, "\x1b[B\x1b[C"},
    // The blanks before the text are the console's light grey on black.
    {"AnsiReturnThenRewrite", Kind::ansi, 0x1E, -1, 0x07, 2, 5, "\r  "},
    {"AnsiReturnThenOtherColourMoves", Kind::ansi, 0x1E, -1, 0x1E, 2, 5, "\x1b[8D"},
    {"AnsiDownThenRewrite", Kind::ansi, 0x1E, -1, 0x07, 12, 6, "\x1b[B  "},
    {"AvatarOneRightRewrites", Kind::avatar, 0x1E, -1, 0x1E, 11, 5, "h"},
    {"AvatarThreeRightRewrite", Kind::avatar, 0x1E, -1, 0x1E, 13, 5, "hel"},
    {"AvatarFourRightAbsolute", Kind::avatar, 0x1E, -1, 0x1E, 14, 5, "\x16\x08\x06\x0f"},
    {"AvatarOtherColourSteps", Kind::avatar, 0x1E, -1, 0x9E, 11, 5, "\x16\x06"},
    {"AvatarDiagonalSteps", Kind::avatar, 0x1E, -1, 0x1E, 11, 6, "\x16\x04\x16\x06"},
};

class CheapestMove : public ::testing::TestWithParam<MoveCase> {};

// Besides the bytes, the test checks that the cursor arrives and that a rewrite leaves the text
// and the colour of a cell as they were.
TEST_P(CheapestMove, SendsTheShorterOfMoveAndRewrite) {
    const MoveCase& c = GetParam();
    ScriptedHost host;
    host.values.connectionSpeed = 38400;
    const std::string text = "hello world";
    // An oddCol of -1 matches no column, so all eleven cells then get the same colour. Otherwise
    // the one at oddCol gets 0x70, which a rewrite in the colour in force would spoil.
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
        host.console().setCell(10 + i, 5,
                               Console::Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]),
                                             10 + i == c.oddCol ? TextAttr(0x70) : c.cells});
    auto driver = makeDriver(c.kind);
    // The colour must be set before the output is cleared, so that printed holds the move alone. A
    // colour of 0 leaves none in force, and the driver then can't rewrite.
    driver->setColor(c.colour);
    host.console().setCursor(10, 5);
    host.clearOutput();
    driver->gotoXY(static_cast<std::uint8_t>(c.col), static_cast<std::uint8_t>(c.row));
    EXPECT_EQ(host.printed, c.printed);
    EXPECT_EQ(host.console().cursorCol(), c.col);
    EXPECT_EQ(host.console().cursorRow(), c.row);
    EXPECT_EQ(host.console().rowText(5), std::string(10, ' ') + text);
    // Column 12 is the third letter and the one the odd-colour case changes. It has to keep its
    // colour after the move.
    EXPECT_EQ(host.console().cell(12, 5).attr, c.oddCol == 12 ? 0x70 : c.cells);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CheapestMove, ::testing::ValuesIn(moveCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The scroll reports success even when there is nobody to send it to: no positive speed, or remote
// output switched off.
TEST(DriverRaw, AvatarScrollSendsNothingWithoutACallerOnALine) {
    struct {
        std::int32_t speed;
        bool remoteOn;
    } cases[] = {{0, true}, {-1, true}, {2400, false}};
    for (auto c : cases) {
        ScriptedHost host;
        host.values.connectionSpeed = c.speed;
        host.remoteOutput = c.remoteOn;
        Avatar avatar;
        EXPECT_TRUE(avatar.scrollUp(2, 10, 1));
        EXPECT_EQ(host.wire, "") << c.speed;
    }
}

TEST(DriverRaw, AvatarScrollOfNoLinesIsRefused) {
    ScriptedHost host;
    // A caller is on the line here, so the empty wire comes from the refusal and not from a
    // missing caller.
    host.values.connectionSpeed = 2400;
    Avatar avatar;
    EXPECT_FALSE(avatar.scrollUp(2, 10, 0));
    EXPECT_EQ(host.wire, "");
}

TEST(DriverRaw, SendRawKeepsZeroBytesAndStaysWithinItsBuffer) {
    ScriptedHost host;
    host.values.connectionSpeed = 2400;
    Terminal t;
    // The %c with 0 puts a zero byte in the middle. Sending by string length would stop after the
    // first letter.
    t.sendRaw("%c%c%c", 'a', 0, 'b');
    // The s suffix makes a std::string that keeps the zero byte; a plain literal would be compared
    // as just "a".
    EXPECT_EQ(host.raw, "a\0b"s);
    host.clearOutput();
    t.sendRaw("%s", std::string(500, 'x').c_str());
    // Text of 500 characters is cut to 127, without running past the buffer or dropping the whole
    // text.
    EXPECT_EQ(host.raw, std::string(127, 'x'));
    EXPECT_EQ(host.printed, "");
    EXPECT_EQ(host.console().rowText(0), "");
}

TEST(DriverCursor, PositioningFollowsTheConsoleCursor) {
    // Text written since the last move moved the caller's cursor too; the
    // driver reads it back before it positions.
    ScriptedHost host;
    Ansi ansi;
    ansi.gotoXY(10, 5);
    // Three characters take the console cursor from column 10 to column 13 without the driver
    // being told.
    HostPrintf("abc");
    host.clearOutput();
    // Column 13 is where the cursor already stands, so one step up is enough. A driver relying on
    // its own last position, (10, 5), would add a move to the right.
    ansi.gotoXY(13, 4);
    EXPECT_EQ(host.printed, "\x1b[A");
}

// A move of 128 rows or more on a tall screen: the caller's terminal (the
// console) ends on the row asked for, down and back up.
class LongMove : public ::testing::TestWithParam<Kind> {};

// Distances of 200 and 254 rows don't fit a signed byte, which ends at 127. A row difference kept
// in one would turn negative and send the cursor the wrong way.
TEST_P(LongMove, GoesTheWholeWayOnA255RowScreen) {
    ScriptedHost host(255);
    host.values.connectionSpeed = 38400;
    auto driver = makeDriver(GetParam());
    driver->gotoXY(0, 200);
    EXPECT_EQ(host.console().cursorRow(), 200);
    driver->gotoXY(0, 0);
    EXPECT_EQ(host.console().cursorRow(), 0);
    // The last row is tried together with a column change, so both parts of a long move are
    // checked.
    driver->gotoXY(3, 254);
    EXPECT_EQ(host.console().cursorRow(), 254);
    EXPECT_EQ(host.console().cursorCol(), 3);
}

INSTANTIATE_TEST_SUITE_P(Drivers, LongMove, ::testing::Values(Kind::ansi, Kind::avatar),
                         [](const auto& test) {
                             // Whatever is not Kind::ansi is named Avatar. Adding a third kind to
                             // the list needs a name of its own here, as test names must not
                             // repeat.
                             return std::string(test.param == Kind::ansi ? "Ansi" : "Avatar");
                         });

}  // namespace
