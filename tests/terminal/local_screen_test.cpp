/*
 * Checks drawing on the local console, mostly by reading cells back from it. The ScriptedHost is
 * built first because CursorPos takes its start, and LocalScreen its row count, from that host's
 * console. Writes, clears and scrolls use the colour set last.
 */
#include "terminal/local_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "host/scripted/scripted_host.h"

namespace {

TEST(CursorPos, StepsStopAtTheEdges) {
    ScriptedHost host(25);
    host.console().setCursor(75, 20);
    CursorPos p;
    EXPECT_EQ(p.col, 75);
    EXPECT_TRUE(p.right(4));
    EXPECT_FALSE(p.right(1));
    EXPECT_EQ(p.col, 79);
    // A step cut short still moves as far as it can: 20 + 10 passes the last row, so the cursor
    // ends on 24 and the result is false.
    EXPECT_FALSE(p.down(10));
    EXPECT_EQ(p.row, 24);
    p.set(3, 4);
    EXPECT_EQ(host.console().cursorCol(), 3);
    EXPECT_EQ(host.console().cursorRow(), 4);
}

TEST(LocalScreen, DisplayRowsComeFromTheConsole) {
    for (int rows : {25, 50}) {
        ScriptedHost host(rows);
        LocalScreen local;
        EXPECT_EQ(local.displayRows, rows);
        EXPECT_EQ(local.screenWidth, 80);
        EXPECT_EQ(local.attr, 0);
    }
}

TEST(LocalScreen, PrintWritesCellsWithoutMovingTheConsoleCursor) {
    ScriptedHost host;
    LocalScreen local;
    local.gotoXY(5, 3);
    local.setColor(0x1E);
    local.print("ab\ncd");
    EXPECT_EQ(host.console().rowText(3), "     ab");
    EXPECT_EQ(host.console().rowText(4), "cd");
    EXPECT_EQ(host.console().cell(1, 4).attr, 0x1E);
    // The newline took the console cursor to column 0 of row 4; writing "cd" left it there, while
    // local.col counted on to 2.
    EXPECT_EQ(host.console().cursorCol(), 0);
    EXPECT_EQ(host.console().cursorRow(), 4);
    EXPECT_EQ(local.col, 2);
}

TEST(LocalScreen, NewlineOnTheLastRowStays) {
    ScriptedHost host;
    LocalScreen local;
    local.gotoXY(0, 24);
    local.print("x\ny");
    EXPECT_EQ(host.console().rowText(24), "y");
    EXPECT_EQ(host.console().rowText(23), "");
}

TEST(LocalScreen, WritesAndClearsSpareTheLastColumn) {
    ScriptedHost host;
    host.console().write("\x1b[1;80H#\x1b[2;80H#");
    LocalScreen local;
    local.setColor(0x30);
    local.gotoXY(70, 0);
    // Nine characters fill columns 70 to 78; "9AB" is dropped, so the # in column 79 survives.
    local.putString("0123456789AB");
    EXPECT_EQ(host.console().rowText(0), std::string(70, ' ') + "012345678#");
    EXPECT_EQ(host.console().rowText(1), std::string(79, ' ') + "#") << "no wrap into the next row";
    local.gotoXY(0, 1);
    local.clearToEol();
    EXPECT_EQ(host.console().cell(78, 1).attr, 0x30);
    EXPECT_EQ(host.console().cell(79, 1).ch, '#');
}

TEST(LocalScreen, ScrollFillsWithTheCurrentColour) {
    ScriptedHost host;
    for (int r = 0; r < 12; ++r) host.console().setCell(0, r, {static_cast<std::uint8_t>('a' + r), 0x07});
    LocalScreen local;
    local.setColor(0x2F);
    // Both bounds take part: row 3's "d" replaces row 2, row 10's "k" moves to 9, and rows 1 and
    // 11 stay.
    local.scrollUp(2, 10, 1);
    EXPECT_EQ(host.console().rowText(1), "b");
    EXPECT_EQ(host.console().rowText(2), "d");
    EXPECT_EQ(host.console().rowText(9), "k");
    EXPECT_EQ(host.console().rowText(10), "");
    EXPECT_EQ(host.console().cell(5, 10).attr, 0x2F);
    EXPECT_EQ(host.console().rowText(11), "l");
    local.clearScreen();
    EXPECT_EQ(host.console().rowText(11), "");
    EXPECT_EQ(host.console().cell(0, 24).attr, 0x2F);
}

}  // namespace
