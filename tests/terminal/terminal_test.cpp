/*
 * Checks the plain Terminal's limits and how Ansi prints control characters, using a ScriptedHost
 * that records the output and keeps a console grid. Each test that depends on a start position
 * sets the console cursor before constructing the terminal, whose own cursor is expected to
 * continue from there. Text must stop short of column 79, so that a full row never wraps.
 */
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "host/scripted/scripted_host.h"
#include "terminal/ansi.h"

namespace {

TEST(Terminal, CannotDoTheScreenOperations) {
    ScriptedHost host;
    host.values.connectionSpeed = 2400;
    Terminal t;
    EXPECT_FALSE(t.clearScreen());
    EXPECT_FALSE(t.gotoXY(3, 3));
    EXPECT_FALSE(t.setColor(0x1E));
    // A refused colour must not be remembered either.
    EXPECT_EQ(t.color, 0);
    EXPECT_FALSE(t.clearToEol());
    EXPECT_FALSE(t.scrollUp(0, 5, 1));
    EXPECT_FALSE(t.scrollDown(0, 5, 1));
    EXPECT_EQ(host.wire, "");
}

TEST(Terminal, PutStringNeverReachesTheLastColumn) {
    struct {
        int startCol;
        std::size_t length;
        // Room left before column 79, at most 79 - startCol: from 70, ten characters send 9; from
        // 79, none.
        std::size_t sent;
    } cases[] = {
        {0, 100, 79}, {70, 5, 5}, {70, 9, 9}, {70, 10, 9}, {78, 3, 1}, {79, 3, 0},
    };
    for (auto c : cases) {
        ScriptedHost host;
        host.console().setCursor(c.startCol, 2);
        Terminal t;
        t.putString(std::string(c.length, 'x').c_str());
        EXPECT_EQ(host.printed, std::string(c.sent, 'x')) << c.startCol << "+" << c.length;
        EXPECT_EQ(t.cursor.col, std::min<std::size_t>(static_cast<std::size_t>(c.startCol) + c.length, 79));
        EXPECT_EQ(host.console().cell(79, 2).ch, ' ');
        EXPECT_EQ(host.console().cursorRow(), 2) << "no wrap onto the next row";
    }
}

TEST(Terminal, PutCharStopsBeforeTheLastColumn) {
    ScriptedHost host;
    host.console().setCursor(77, 0);
    Terminal t;
    // a and b fill columns 77 and 78; c and d are dropped.
    for (char ch : std::string("abcd")) t.putChar(ch);
    EXPECT_EQ(host.printed, "ab");
    EXPECT_EQ(t.cursor.col, 79);
}

TEST(Terminal, PrintPositionsOnNewlineAndSkipsTabs) {
    ScriptedHost host;
    host.console().setCursor(4, 2);
    Ansi t;
    t.print("ab\tc\x01\nd\re");
    // The tab only moves the remembered column; the caller's cursor stays.
    // Without a screen's rows known no line feed goes out for the newline.
    EXPECT_EQ(host.printed, "abc\x1b[B\rd\re");
    EXPECT_EQ(host.console().rowText(2), "    abc");
    // The carriage return goes back to column 0, so e overwrites d.
    EXPECT_EQ(host.console().rowText(3), "e");
}

}  // namespace
