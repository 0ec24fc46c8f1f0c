/*
 * Checks how Screen picks a driver and row count from the host's values, then draws through that
 * driver and on the local console together. Values are set before the Screen is built, because its
 * constructor reads them. Tests call clearOutput just before the step under test, so that the
 * recorded output holds that step's bytes alone; the console's cells show what the local side made
 * of it.
 */
#include "terminal/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "host/scripted/scripted_host.h"
#include "terminal/ansi.h"
#include "terminal/avatar.h"

namespace {

struct ScreenFixture : ::testing::Test {
    ScriptedHost host;
    // The global pointer outlives a test, but the Screens are locals of the test bodies and are
    // gone by now; null leaves nothing dangling for the next test.
    void TearDown() override { theScreen = nullptr; }
};

TEST_F(ScreenFixture, ChoosesTheDriverFromSpeedAndFlags) {
    struct {
        std::int32_t speed;
        std::uint16_t flags;
        std::uint8_t kind;
        // Differs from flags in one case: 0x0100 at speed 2400 gets the Ansi driver and comes back
        // as 0x0102, with bit 0x0002 added. At speed 0 or -1 the driver is Avatar and the flags
        // stay untouched.
        std::uint16_t flagsAfter;
    } cases[] = {
        {2400, 0x2000, Screen::kindAvatar, 0x2000}, {2400, 0x4002, Screen::kindAvatar, 0x4002},
        {2400, 0x0002, Screen::kindAnsi, 0x0002},   {2400, 0x0100, Screen::kindAnsi, 0x0102},
        {0, 0x0002, Screen::kindAvatar, 0x0002},    {-1, 0, Screen::kindAvatar, 0},
    };
    for (auto c : cases) {
        host.values.connectionSpeed = c.speed;
        host.values.userFlags = c.flags;
        Screen screen;
        EXPECT_EQ(screen.terminalKind, c.kind) << c.speed << " " << c.flags;
        EXPECT_EQ(host.values.userFlags, c.flagsAfter);
        bool isAvatar = dynamic_cast<Avatar*>(screen.terminal.get()) != nullptr;
        EXPECT_EQ(isAvatar, c.kind == Screen::kindAvatar);
        // Holds for both kinds, since Avatar is an Ansi too; only the cast to Avatar tells them
        // apart.
        EXPECT_NE(dynamic_cast<Ansi*>(screen.terminal.get()), nullptr);
        EXPECT_EQ(screen.width, 80);
    }
}

TEST(ScreenRows, FollowTheUserWithinTheDisplay) {
    struct {
        int display;
        std::uint16_t length;
        // The caller's length, raised to at least 8, then held to one row less than the display.
        // The display wins: 0 on 25 gives 8, but 20 on 6 gives 5.
        std::uint8_t rows;
    } cases[] = {
        {25, 30, 24}, {25, 20, 20}, {25, 24, 24}, {25, 0, 8}, {25, 1, 8}, {50, 49, 49}, {6, 20, 5},
    };
    for (auto c : cases) {
        ScriptedHost host(c.display);
        host.values.screenLength = c.length;
        Screen screen;
        EXPECT_EQ(screen.rows(), c.rows) << c.display << " " << c.length;
    }
}

TEST_F(ScreenFixture, AnsiScrollMovesNothing) {
    host.values.connectionSpeed = 2400;
    host.values.userFlags = 0x0002;
    Screen screen;
    host.console().write("\x1b[3;1Htop\x1b[4;1Hnext");
    host.clearOutput();
    // False tells the caller that no row moved, so it has to send the rows itself.
    EXPECT_FALSE(screen.scrollUp(2, 10, 1));
    EXPECT_EQ(host.wire, "");
    EXPECT_EQ(host.console().rowText(2), "top");
    EXPECT_EQ(host.console().rowText(3), "next");
}

TEST_F(ScreenFixture, AvatarScrollMovesTheConsoleAndSendsRawOnlyToACaller) {
    for (std::int32_t speed : {0, 9600}) {
        host.values.connectionSpeed = speed;
        host.values.userFlags = 0x2000;
        Screen screen;
        host.console().write("\x0c\x1b[3;1Htop\x1b[4;1Hnext");
        screen.setColor(0x1E);
        host.clearOutput();
        EXPECT_TRUE(screen.scrollUp(2, 10, 1));
        EXPECT_EQ(host.printed, "");
        // Rows 2 and 10 go out counted from one, as \x03 and \x0b, and the columns as 1 to \x50,
        // which is 80. At speed 0 nothing is sent, yet the console scrolls all the same.
        EXPECT_EQ(host.raw, speed > 0 ? std::string("\x16\x0a\x01\x03\x01\x0b\x50") : std::string());
        EXPECT_EQ(host.console().rowText(2), "next");
        EXPECT_EQ(host.console().cell(0, 10).attr, 0x1E) << "freed row in the current colour";
        EXPECT_TRUE(screen.scrollDown(2, 10, 1));
        EXPECT_EQ(host.console().rowText(3), "next");
        EXPECT_EQ(host.console().rowText(2), "");
    }
}

TEST_F(ScreenFixture, SameColourSendsNothingButSetsTheLocalColour) {
    Screen screen;
    screen.setColor(0x1E);
    // Puts the local colour out of step with the terminal's, so the repeated setColor has
    // something to mend although it prints nothing.
    screen.local->setColor(0x07);
    host.clearOutput();
    screen.setColor(0x1E);
    EXPECT_EQ(host.printed, "");
    EXPECT_EQ(screen.getColor(), 0x1E);
}

TEST_F(ScreenFixture, ClearScreenClearsInTheCurrentColour) {
    host.values.connectionSpeed = 2400;
    host.values.userFlags = 0x0002;
    Screen screen;
    host.console().write("\x1b[5;5Hjunk");
    screen.setColor(0x1F);
    screen.terminal->setColor(0);  // the terminal forgot; clearScreen sends the colour again
    host.clearOutput();
    screen.clearScreen();
    // 0x1F splits into bright (1), foreground 7 (37) and background 1 (44). The colour has to
    // precede the clear, which fills the screen with the background in force.
    EXPECT_EQ(host.printed, "\x1b[0;1;37;44m\x1b[2J\x1b[H");
    EXPECT_EQ(host.console().cell(40, 12).attr, 0x1F);
    EXPECT_EQ(host.console().rowText(4), "");
    EXPECT_EQ(host.console().cursorCol(), 0);
}

TEST_F(ScreenFixture, PrintWritesTheFinishedTextUnchanged) {
    Screen screen;
    screen.gotoXY(0, 3);
    // The %s inside the argument must come out as text; formatting the result a second time would
    // look for an argument that was never passed.
    screen.print("%s and %d%%", "100%s", 5);
    EXPECT_EQ(host.console().rowText(3), "100%s and 5%");
}

TEST_F(ScreenFixture, PrintCutsAnOverlongText) {
    Screen screen;
    std::string longText(600, 'y');
    screen.gotoXY(0, 0);
    screen.print("%s\n%s", longText.c_str(), "after");
    // 255 characters fit; the newline and what follows were cut away.
    EXPECT_EQ(host.console().rowText(0), std::string(79, 'y'));
    EXPECT_EQ(host.console().rowText(1), "");
}

TEST_F(ScreenFixture, PrintCenteredRestoresColourAndCursor) {
    host.values.connectionSpeed = 2400;
    host.values.userFlags = 0x0002;
    Screen screen;
    screen.setColor(0x07);
    screen.gotoXY(12, 4);
    // Ten characters on 80 columns start at (80 - 10) / 2 = 35.
    screen.printCentered(23, 0x4F, "%s", "0123456789");
    EXPECT_EQ(host.console().rowText(23), std::string(35, ' ') + "0123456789");
    EXPECT_EQ(host.console().cell(35, 23).attr, 0x4F);
    EXPECT_EQ(host.console().cell(0, 23).attr, 0x4F) << "row cleared in the given colour";
    EXPECT_EQ(screen.getColor(), 0x07);
    EXPECT_EQ(host.console().attr(), 0x07);
    EXPECT_EQ(host.console().cursorCol(), 12);
    EXPECT_EQ(host.console().cursorRow(), 4);
}

TEST_F(ScreenFixture, PrintCenteredOfALongTextStartsAtZeroAndSparesTheLastColumn) {
    Screen screen;
    // 90 characters are wider than the screen, so centring would give a negative column; the start
    // is held at 0 and the text cut after column 78.
    screen.printCentered(23, 0x1E, "%s", std::string(90, 'w').c_str());
    EXPECT_EQ(host.console().rowText(23), std::string(79, 'w'));
    EXPECT_EQ(host.console().rowText(24), "") << "nothing wrapped";
}

TEST_F(ScreenFixture, CursorShapeIsRestoredAsFound) {
    // Set before the Screen is built, which notes the shape it finds as the one showCursor puts
    // back.
    host.console().setCursorShape(0x0D0E);
    Screen screen;
    screen.hideCursor();
    EXPECT_EQ(host.console().cursorShape(), 0x2000);
    screen.showCursor();
    EXPECT_EQ(host.console().cursorShape(), 0x0D0E);
}

TEST_F(ScreenFixture, WithoutADriverDrawsOnTheConsole) {
    Screen screen;
    // With no driver the same calls fall through to the local screen, and scrollUp still reports
    // success because the console can move its rows.
    screen.terminal.reset();
    screen.setColor(0x1E);
    screen.gotoXY(3, 2);
    screen.putString("hey");
    screen.gotoXY(0, 5);
    screen.print("a\tb");
    EXPECT_EQ(host.printed, "");
    EXPECT_EQ(host.console().rowText(2), "   hey");
    EXPECT_EQ(host.console().cell(3, 2).attr, 0x1E);
    EXPECT_EQ(host.console().rowText(5), "a       b");
    EXPECT_TRUE(screen.scrollUp(2, 5, 1));
    EXPECT_EQ(host.console().rowText(4), "a       b");
}

// The host's count of size changes, followed: each new size that fits is
// the layout (and a repaint); one too low keeps the layout and the console
// rows it draws on, and the size that fits next repaints even when it
// gives the same layout; no change counted, nothing to follow.
TEST_F(ScreenFixture, FollowsTheHostsSizesAndKeepsTheLastThatFitted) {
    struct Step {
        int length;  // the caller's screen; the console a row more
        bool repaint;
        int rows, consoleRows;
        bool squeezed;
    };
    // Lengths 6 and 7 are below the 8 rows needed, so the 40-row layout stays and the console goes
    // back to 41 rows. The second 40 in a row changes nothing and needs no repaint; the 40 after
    // the squeeze does.
    const Step steps[] = {
        {40, true, 40, 41, false}, {40, false, 40, 41, false}, {6, false, 40, 41, true},
        {7, false, 40, 41, true},  {40, true, 40, 41, false},  {8, true, 8, 9, false},
        {7, false, 8, 9, true},    {30, true, 30, 31, false},
    };
    host.values.screenLength = 24;
    host.console().resize(25);
    Screen screen;  // no settings: the window from row 0, so 8 rows fit
    EXPECT_FALSE(screen.followHost()) << "no change counted";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.length);
        host.values.screenLength = static_cast<std::uint16_t>(s.length);
        host.console().resize(s.length + 1);
        // Counts the change that sizeChanged reports. followHost uses it up even when the new size
        // is too low to adopt.
        host.screenResized();
        EXPECT_TRUE(screen.sizeChanged());
        EXPECT_EQ(screen.followHost(), s.repaint);
        EXPECT_FALSE(screen.sizeChanged());
        EXPECT_EQ(screen.rows(), s.rows);
        EXPECT_EQ(host.console().rows(), s.consoleRows);
        EXPECT_EQ(screen.squeezedOut(), s.squeezed);
    }
}

}  // namespace
