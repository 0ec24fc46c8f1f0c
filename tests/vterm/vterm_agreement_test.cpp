// Feeds what the ANSI driver sends to a terminal emulator written elsewhere
// and to our console, and checks that a caller would see the same screen on
// both: every cell's character and colour, and the cursor.
#include <gtest/gtest.h>
#include <vterm.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "host/console.h"
#include "host/host_services.h"
#include "host/scripted/scripted_host.h"
#include "terminal/screen.h"
#include "terminal/shadow_window.h"
#include "tests/app/app_fixture.h"

namespace {

constexpr int rows = 25;
constexpr int cols = 80;
// ANSI colour number -> PC colour number (the map is its own inverse).
constexpr int pcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Emulator {
    VTerm* vt = vterm_new(rows, cols);
    VTermScreen* screen = nullptr;

    Emulator() {
        vterm_set_utf8(vt, 0);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
    }
    ~Emulator() { vterm_free(vt); }

    void write(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

    static int colour(const VTermColor& c, int fallback) {
        if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return fallback;
        if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
        return pcColour[c.indexed.idx & 7] | (c.indexed.idx & 8);
    }

    // The cell as a PC cell; blanks carry only their background.
    Console::Cell cell(int col, int row, bool& blankOut) const {
        VTermScreenCell c;
        vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
        std::uint8_t ch = c.chars[0] == 0 ? ' ' : static_cast<std::uint8_t>(c.chars[0]);
        int fg = colour(c.fg, 7) | (c.attrs.bold ? 8 : 0);
        int bg = colour(c.bg, 0);
        blankOut = ch == ' ';
        return Console::Cell{ch, static_cast<TextAttr>(fg | (bg << 4) | (c.attrs.blink ? 0x80 : 0))};
    }

    VTermPos cursor() const {
        VTermPos p;
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
        return p;
    }
};

struct Scene {
    const char* name;
    std::function<void(Screen&)> draw;
    bool lineCodes = false;  // the caller's terminal has insert and delete line
};

// Rows 0..24 labelled in colours, so that a row out of place shows.
void labelRows(Screen& s) {
    const TextAttr colours[] = {0x07, 0x1E, 0x2F, 0x4E, 0x70};
    for (std::uint8_t r = 0; r < rows; ++r) {
        s.setColor(colours[r % 5]);
        s.gotoXY(0, r);
        s.putString(("row " + std::to_string(r) + " in colour").c_str());
    }
}

const Scene scenes[] = {
    {"ColoursAndText",
     [](Screen& s) {
         const TextAttr colours[] = {0x07, 0x1E, 0x9F, 0x4F, 0x70, 0x2A, 0x13, 0x8C};
         for (int i = 0; i < 8; ++i) {
             s.setColor(colours[i]);
             s.gotoXY(static_cast<std::uint8_t>(i * 9), static_cast<std::uint8_t>(i + 1));
             s.putString("Colour!");
         }
     }},
    {"RelativeMoves",
     [](Screen& s) {
         s.setColor(0x1E);
         s.gotoXY(10, 5);
         s.putString("a");
         s.gotoXY(10, 2);
         s.putString("b");
         s.gotoXY(4, 2);
         s.putString("c");
         s.gotoXY(4, 9);
         s.putString("d");
         s.gotoXY(30, 9);
         s.putString("e");
     }},
    // Carriage returns, line feeds to the next row's start, home, the row
    // alone, a carriage return and a cell sent again: the short routes.
    {"ShortestRoutes",
     [](Screen& s) {
         s.setColor(0x1E);
         s.gotoXY(10, 3);
         s.putString("abcdef");
         s.gotoXY(0, 3);  // CR
         s.putString("x");
         s.gotoXY(0, 4);  // CR LF
         s.putString("y");
         s.gotoXY(0, 4);  // CR
         s.gotoXY(0, 5);  // LF
         s.putString("z");
         s.gotoXY(0, 6);
         s.putString("pq");
         s.gotoXY(20, 6);
         s.putString("r");
         s.gotoXY(1, 6);  // CR and the "p" again
         s.putString("Q");
         s.gotoXY(0, 0);  // home
         s.putString("h");
         s.gotoXY(0, 15);  // the row alone
         s.putString("fifteen");
         s.gotoXY(5, 22);
         s.putString("22");
         s.gotoXY(0, 23);  // CR LF onto the last row the editor uses
         s.putString("23");
         s.gotoXY(0, 23);
         s.gotoXY(0, 24);  // below the editor's rows: a move down, no line feed
         s.putString("24");
         const std::pair<int, const char*> expected[] = {
             {0, "h"},        {3, "x         abcdef"}, {4, "y"},   {5, "z"},  {6, "pQ                  r"},
             {15, "fifteen"}, {22, "     22"},         {23, "23"}, {24, "24"}};
         for (const auto& [r, text] : expected) EXPECT_EQ(HostConsole().rowText(r), text) << "row " << r;
     }},
    {"ClearScreenThenRelativeMove",
     [](Screen& s) {
         s.gotoXY(40, 12);
         s.putString("gone");
         s.setColor(0x17);
         s.clearScreen();
         s.gotoXY(5, 0);
         s.putString("after the clear");
     }},
    {"LongTextStopsBeforeTheLastColumn",
     [](Screen& s) {
         s.setColor(0x1F);
         s.gotoXY(0, 3);
         s.putString(std::string(100, 'x').c_str());
         s.gotoXY(5, 3);
         s.putString("5");
         s.gotoXY(0, 4);
         s.print("%s", std::string(90, 'p').c_str());
         s.gotoXY(7, 4);
         s.putString("7");
     }},
    {"ClearToEndOfLine",
     [](Screen& s) {
         s.setColor(0x07);
         s.gotoXY(0, 6);
         s.putString(std::string(70, 'k').c_str());
         s.setColor(0x4E);
         s.gotoXY(20, 6);
         s.clearToEol();
         s.putString("red");
     }},
    {"PrintAndCentredLine",
     [](Screen& s) {
         s.setColor(0x0A);
         s.gotoXY(2, 2);
         s.print("line one\nline two\r\nline %d", 3);
         s.printCentered(23, 0x70, "Press %s to save", "Ctrl-Z");
         s.printCentered(22, 0x1F, "%s", std::string(85, 'c').c_str());
         s.putString("!");
     }},
    {"ShadowWindowEdits",
     [](Screen& s) {
         ShadowWindow w(0, 2, 79, 20, 0x1F);
         theScreen = &s;
         s.setColor(0x1F);
         s.clearScreen();
         for (std::uint8_t r = 0; r < 19; ++r) w.setRow(r, std::string(r * 5u, char('A' + r)).c_str(), 0x1F);
         w.update();
         w.setRow(3, "changed", 0x1E);
         w.setRow(4, "", 0x1F);
         w.setRow(7, "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGxGGGGGGG", 0x1F);
         w.update();
         w.scrollUp(0, 19);  // not possible with ANSI: the update sends the rows
         w.setRow(18, "bottom", 0x2F);
         w.update();
         s.clearScreen();
         w.redraw();
         theScreen = nullptr;
     }},
    {"LineCodesScrollABandUpAndDown",
     [](Screen& s) {
         labelRows(s);
         s.setColor(0x17);
         EXPECT_TRUE(s.scrollUp(5, 22, 3));
         s.setColor(0x4F);
         EXPECT_TRUE(s.scrollDown(2, 10, 2));
         // what the band and the rows around it hold now
         const std::pair<int, const char*> expected[] = {{1, "row 1 in colour"},
                                                         {2, ""},
                                                         {3, ""},
                                                         {4, "row 2 in colour"},
                                                         {7, "row 8 in colour"},
                                                         {10, "row 11 in colour"},
                                                         {11, "row 14 in colour"},
                                                         {19, "row 22 in colour"},
                                                         {20, ""},
                                                         {22, ""},
                                                         {23, "row 23 in colour"},
                                                         {24, "row 24 in colour"}};
         for (const auto& [r, text] : expected) EXPECT_EQ(HostConsole().rowText(r), text) << "row " << r;
         s.setColor(0x07);
         EXPECT_TRUE(s.scrollDown(10, 10, 1));
         EXPECT_TRUE(s.scrollUp(0, 24, 1));  // the whole screen
         s.gotoXY(3, 23);
         s.putString("status");
     },
     true},
    {"LineCodesShadowWindowScrolls",
     [](Screen& s) {
         labelRows(s);
         ShadowWindow w(0, 5, 78, 22, 0x07);
         theScreen = &s;
         for (std::uint8_t r = 0; r < 18; ++r) w.setRow(r, ("text row " + std::to_string(r)).c_str(), 0x07);
         w.update();
         for (std::uint8_t from : std::initializer_list<std::uint8_t>{0, 4, 17}) {
             w.scrollUp(from, static_cast<std::uint8_t>(18 - from));
             w.setRow(17, "came in at the bottom", 0x1F);
             w.update();
             w.scrollDown(from, static_cast<std::uint8_t>(18 - from));
             w.setRow(from, "came in at the top", 0x07);
             w.update();
         }
         w.gotoXY(4, 3);
         theScreen = nullptr;
     },
     true},
    {"RewritesInPlaceOfMovesRight",
     [](Screen& s) {
         s.setColor(0x1E);
         s.gotoXY(10, 4);
         s.putString("abc def");
         s.setColor(0x2F);
         s.putString("ghi");
         s.setColor(0x1E);
         // a b c _ d e f in 1E from column 10, g h i in 2F from 17: some moves
         // cross only cells in the colour in force, some cross others
         const std::pair<std::uint8_t, std::uint8_t> moves[] = {{10, 11}, {10, 13}, {12, 14}, {13, 16},
                                                                {16, 18}, {17, 19}, {19, 20}};
         for (const auto& [from, to] : moves) {
             s.gotoXY(from, 4);
             s.gotoXY(to, 4);
             s.putString("!");
         }
         EXPECT_EQ(HostConsole().rowText(4), std::string(10, ' ') + "a!c!!e!g!!!");
         EXPECT_EQ(HostConsole().cell(17, 4).attr, 0x2F) << "crossed, never rewritten in another colour";
     }},
};

void PrintTo(const Scene& scene, std::ostream* os) { *os << scene.name; }

// Every cell (blanks by their background only) and the cursor of the
// emulator that read `bytes` against the console.
void expectSameScreen(Emulator& emulator, const Console& console, const char* where) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            bool blank = false;
            Console::Cell theirs = emulator.cell(c, r, blank);
            const Console::Cell& ours = console.cell(c, r);
            ASSERT_EQ(ours.ch, theirs.ch) << where << ": col " << c << " row " << r;
            if (blank)
                ASSERT_EQ(ours.attr & 0x70, theirs.attr & 0x70)
                    << where << ": background, col " << c << " row " << r;
            else
                ASSERT_EQ(ours.attr, theirs.attr) << where << ": col " << c << " row " << r;
        }
        EXPECT_EQ(console.cell(79, r).ch, ' ') << where << ": last column never written, row " << r;
    }
    VTermPos cursor = emulator.cursor();
    EXPECT_EQ(console.cursorCol(), cursor.col) << where;
    EXPECT_EQ(console.cursorRow(), cursor.row) << where;
}

class Agreement : public ::testing::TestWithParam<Scene> {};

TEST_P(Agreement, SameScreenAsAnIndependentEmulator) {
    ScriptedHost host(rows);
    host.values.connectionSpeed = 9600;
    host.values.userFlags = 0x0002;
    Settings settings;
    settings.lineCodes = GetParam().lineCodes;
    theSettings = &settings;
    Screen screen;
    theSettings = nullptr;
    host.console().write("\x1b[0m\x1b[2J");  // both start blank, light grey on black
    Emulator emulator;
    GetParam().draw(screen);
    emulator.write(host.printed);
    EXPECT_EQ(host.raw, "");
    expectSameScreen(emulator, host.console(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Agreement, ::testing::ValuesIn(scenes),
                         [](const auto& test) { return std::string(test.param.name); });

// The whole editor for an ANSI caller, with and without line codes: cut and
// restore ten rows, then move down past the window's bottom and back up past
// its top row by row. At each stop the emulator, fed all that went to the
// caller, shows what the console shows, and both runs show the same.
class EditorAgreement : public apptest::AppTest {
protected:
    struct Stop {
        std::vector<std::string> rows;
        std::size_t wireBytes;
    };

    std::vector<Stop> play(bool lineCodes) {
        std::string reply;
        for (int i = 0; i < 60; ++i)
            reply += (i % 4 == 3 ? "> quoted " : "line ") + std::to_string(i) +
                     std::string(static_cast<std::size_t>(i % 7), '=') + "\r\n";
        put("sys/MSGTMP", reply);
        ini(std::string(
                "[TEXTWINDOW]\nROW = 2\nFOREGROUND = WHITE\nBACKGROUND = BLACK\nQFOREGROUND = +CYAN\n"
                "QBACKGROUND = BLUE\n[GENERAL]\nALLOWFULLQUOTE = YES\nSTOPBANNER = YES\nFASTSCROLL = NO\n"
                // No terminal query: all that goes raw would be a scroll code.
                "RUBOUT = DELETE\n") +
            (lineCodes ? "LINECODES = YES\n" : "LINECODES = NO\n"));
        host.values.connectionSpeed = 38400;
        host.values.userFlags = 0x0002;
        host.ticks = 0;
        host.console().write("\x1b[0m\x1b[2J");
        host.typeCaller("y");
        std::vector<Stop> stops;
        Emulator emulator;
        std::size_t fed = 0;
        std::int32_t tick = 20;
        auto keys = [&](const std::string& key, int times) {
            for (int i = 0; i < times; ++i, tick += 2) host.typeCaller(key, tick);
            atTick[tick + 10] = [&, lineCodes] {
                emulator.write(host.wire.substr(fed));
                fed = host.wire.size();
                std::string where = std::string(lineCodes ? "with" : "without") + " line codes, stop " +
                                    std::to_string(stops.size());
                expectSameScreen(emulator, host.console(), where.c_str());
                Stop stop{{}, host.wire.size()};
                for (int r = 0; r < rows; ++r) stop.rows.push_back(row(r));
                stops.push_back(stop);
            };
            tick += 20;
        };
        keys("\x1b[B", 3);
        keys("\x19", 10);       // Ctrl-Y: cut
        keys("\x15", 10);       // Ctrl-U: restore
        keys("\x1b[B", 40);     // down past the bottom
        keys("\x1b[A", 40);     // and back past the top
        keys("\x1b[B\x19", 6);  // cut rows from the middle of the window
        host.typeCaller("\x1a", tick);
        EXPECT_TRUE(runEditor());
        EXPECT_EQ(host.printed.find("\x1b[M") != std::string::npos, lineCodes);
        EXPECT_EQ(host.raw, "");
        return stops;
    }
};

TEST_F(EditorAgreement, LineCodesShowTheSameScreenForFewerBytes) {
    std::vector<Stop> without = play(false);
    host.clearOutput();
    atTick.clear();
    std::vector<Stop> with = play(true);
    ASSERT_EQ(without.size(), 6u);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) EXPECT_EQ(with[i].rows, without[i].rows) << "stop " << i;
    EXPECT_NE(with[1].rows, with[0].rows) << "the cut changed the screen";
    EXPECT_EQ(with[2].rows, with[0].rows) << "the restore put it back";
    // cut and restore of ten rows: two line codes and one row a key
    EXPECT_LT(with[2].wireBytes - with[0].wireBytes, 2000u);
    EXPECT_LT(with[2].wireBytes - with[0].wireBytes, (without[2].wireBytes - without[0].wireBytes) / 4);
}

}  // namespace
