// The whole editor as a caller's terminal shows it, read by a terminal
// emulator written elsewhere: after start-up and one-row scrolls the screen
// is the one the editor means (its console grid, the text's lines in the
// window), with and without line codes, on ANSI and Avatar; and on a
// terminal whose erase and line codes fill with its own default background,
// a window in a background other than black keeps that background in every
// cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/ansi_colour.h"
#include "host/host_values.h"
#include "tests/app/app_fixture.h"
#include "tests/e2e/caller_screen.h"

namespace {

using namespace apptest;

constexpr int windowTop = 2;  // [TEXTWINDOW] ROW of the INI
constexpr int windowBottom = 22;
constexpr int windowRows = windowBottom - windowTop + 1;
constexpr int statusRow = 23;
constexpr int windowColumns = 79;

struct TerminalCase {
    const char* name;
    std::uint16_t flags;
    bool lineCodes;
};

const TerminalCase terminals[] = {
    {"Ansi", HostValues::flagAnsi, false},
    {"AnsiLineCodes", HostValues::flagAnsi, true},
    {"Avatar", HostValues::flagAvatar, false},
    {"AvatarLineCodes", HostValues::flagAvatar, true},
};

std::string textLine(int i) {
    return "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 9), '=');
}

// One editor run for a caller on the terminal of the case; the caller's
// screen is fed what went out so far at each look.
class CallerView : public AppCaseTest<TerminalCase> {
protected:
    void SetUp() override {
        AppCaseTest<TerminalCase>::SetUp();
        host.values.connectionSpeed = 38400;
        host.values.userFlags = GetParam().flags;
        host.ticks = 0;
        host.console().write("\x1b[0m\x1b[2J");
    }

    void configure(const std::string& window) {
        ini("[TEXTWINDOW]\nROW = 2\n" + window +
            "[GENERAL]\nALLOWFULLQUOTE = YES\nSTOPBANNER = YES\nFASTSCROLL = NO\nRUBOUT = DELETE\n" +
            (GetParam().lineCodes ? "LINECODES = YES\n" : "LINECODES = NO\n"));
    }

    // A reply of 60 numbered lines, quoted whole, in a white-on-black window.
    void quoteSixtyLines() {
        std::string reply;
        for (int i = 0; i < 60; ++i) reply += textLine(i) + "\r\n";
        put("sys/MSGTMP", reply);
        configure("FOREGROUND = WHITE\nBACKGROUND = BLACK\n");
        host.typeCaller("y");
    }

    CallerScreen::Kind kind() const {
        return GetParam().flags == HostValues::flagAvatar ? CallerScreen::Kind::avatar437
                                                          : CallerScreen::Kind::ansi437;
    }

    // Keys at one tick each from `tick` on; `look` runs once their output is out.
    void keys(const std::string& key, int times, std::function<void()> look) {
        for (int i = 0; i < times; ++i, tick += 2) host.typeCaller(key, tick);
        atTick[tick + 10] = std::move(look);
        tick += 20;
    }

    void feed(CallerScreen& caller) {
        caller.feed(host.wire.data() + fed, host.wire.size() - fed);
        fed = host.wire.size();
    }

    std::int32_t tick = 20;
    std::size_t fed = 0;
};

// A cell's colours in ANSI numbers as the caller's terminal holds them,
// its own defaults taken as light grey on black.
int ansiColour(int pcColour) { return AnsiColour::fromPc(pcColour & 7) | (pcColour & 8); }

// Every cell of the editor's rows (blanks by their background only) and the
// cursor, against the console grid the drivers mean.
void expectSameScreen(const CallerScreen& caller, const Console& console, const std::string& where) {
    int wrong = 0;
    std::string first;
    for (int r = 0; r <= statusRow; ++r) {
        EXPECT_EQ(caller.row(r), console.rowText(r)) << where << ": row " << r;
        for (int c = 0; c < windowColumns; ++c) {
            const Console::Cell& ours = console.cell(c, r);
            int bg = caller.background(r, c) < 0 ? 0 : caller.background(r, c);
            int fg = caller.foreground(r, c) < 0 ? 7 : caller.foreground(r, c);
            bool same =
                bg == ansiColour((ours.attr >> 4) & 7) && (ours.ch == ' ' || fg == ansiColour(ours.attr));
            if (!same && wrong++ == 0) first = std::to_string(r) + ":" + std::to_string(c);
        }
    }
    EXPECT_EQ(wrong, 0) << where << ": " << wrong << " cells in another colour, the first at " << first;
    EXPECT_EQ(caller.cursorRow(), console.cursorRow()) << where;
    EXPECT_EQ(caller.cursorCol(), console.cursorCol()) << where;
}

// The window shows the text from line `top` on.
void expectTextFrom(const Console& console, int top, const std::string& where) {
    for (int k = 0; k < windowRows; ++k)
        EXPECT_EQ(console.rowText(windowTop + k), textLine(top + k)) << where << ": window row " << k;
}

class StartUp : public CallerView {};

TEST_P(StartUp, ShowsTheScreenTheEditorMeans) {
    quoteSixtyLines();
    CallerScreen caller(kind());
    keys("", 0, [&] {
        feed(caller);
        expectTextFrom(host.console(), 0, "start-up");
        expectSameScreen(caller, host.console(), "start-up");
    });
    host.typeCaller("\x1a", tick);
    EXPECT_TRUE(runEditor());
}

INSTANTIATE_TEST_SUITE_P(Terminals, StartUp, ::testing::ValuesIn(terminals), CaseName());

class OneRowScrolls : public CallerView {};

TEST_P(OneRowScrolls, ShowTheScreenTheEditorMeans) {
    quoteSixtyLines();
    CallerScreen caller(kind());
    int looks = 0;
    auto look = [&](int top, const char* where) {
        return [&, top, where] {
            feed(caller);
            expectTextFrom(host.console(), top, where);
            expectSameScreen(caller, host.console(), where);
            ++looks;
        };
    };
    keys("\x1b[B", windowRows - 1, look(0, "on the window's last row"));
    keys("\x1b[B", 1, look(1, "one row down"));
    keys("\x1b[A", windowRows - 1, look(1, "on the window's first row"));
    keys("\x1b[A", 1, look(0, "one row up"));
    host.typeCaller("\x1a", tick);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(looks, 4);
}

INSTANTIATE_TEST_SUITE_P(Terminals, OneRowScrolls, ::testing::ValuesIn(terminals), CaseName());

// A blue window typed full and past its end, scrolled row by row, rows cut
// and restored, a row split and joined: no cell of the window ever shows
// the terminal's own background.
class WithoutBackgroundErase : public CallerView {};

TEST_P(WithoutBackgroundErase, EveryWindowCellKeepsTheWindowsBackground) {
    configure("FOREGROUND = +WHITE\nBACKGROUND = BLUE\n");
    CallerScreen caller(kind());
    caller.eraseInDefaultBackground();
    int looks = 0;
    auto look = [&](const char* where) {
        return [&, where] {
            feed(caller);
            int wrong = 0;
            std::string first;
            for (int r = windowTop; r <= windowBottom; ++r)
                for (int c = 0; c < windowColumns; ++c)
                    if (caller.background(r, c) != AnsiColour::fromPc(1) && wrong++ == 0)
                        first = std::to_string(r) + ":" + std::to_string(c);
            EXPECT_EQ(wrong, 0) << where << ": " << wrong << " window cells not blue, the first at " << first
                                << "\n"
                                << caller.dump();
            ++looks;
        };
    };
    std::string typed;
    for (int i = 0; i < 25; ++i) typed += "Typed row " + std::to_string(i) + " of the caller's text\r";
    keys(typed, 1, look("25 rows typed"));
    keys("\x1b[A", 25, look("scrolled up row by row"));
    keys("\x1b[B", 5, look("down again"));
    keys("\x19", 3, look("three rows cut"));
    keys("\x15", 3, look("and restored"));
    keys("\x1b[B\x1b[C\x1b[C\x1b[C\r", 1, look("a row split"));
    keys("\x08", 1, look("and joined again"));
    keys("\x1b[B", 30, look("down past the end"));
    host.typeCaller("\x1a", tick);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(looks, 8);
}

INSTANTIATE_TEST_SUITE_P(Terminals, WithoutBackgroundErase, ::testing::ValuesIn(terminals), CaseName());

}  // namespace
