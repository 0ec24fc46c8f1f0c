// Feeds what the ANSI driver sends to a terminal emulator written elsewhere
// and to our console, and checks that a caller would see the same screen on
// both: every cell's character and colour, and the cursor.
#include <gtest/gtest.h>
#include <vterm.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "host/console.h"
#include "host/scripted/scripted_host.h"
#include "terminal/screen.h"
#include "terminal/shadow_window.h"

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
};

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
};

void PrintTo(const Scene& scene, std::ostream* os) { *os << scene.name; }

class Agreement : public ::testing::TestWithParam<Scene> {};

TEST_P(Agreement, SameScreenAsAnIndependentEmulator) {
    ScriptedHost host(rows);
    host.values.connectionSpeed = 9600;
    host.values.userFlags = 0x0002;
    Screen screen;
    host.console().write("\x1b[0m\x1b[2J");  // both start blank, light grey on black
    Emulator emulator;
    GetParam().draw(screen);
    emulator.write(host.printed);

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            bool blank = false;
            Console::Cell theirs = emulator.cell(c, r, blank);
            const Console::Cell& ours = host.console().cell(c, r);
            ASSERT_EQ(ours.ch, theirs.ch) << "col " << c << " row " << r;
            if (blank)
                ASSERT_EQ(ours.attr & 0x70, theirs.attr & 0x70) << "background, col " << c << " row " << r;
            else
                ASSERT_EQ(ours.attr, theirs.attr) << "col " << c << " row " << r;
        }
        EXPECT_EQ(host.console().cell(79, r).ch, ' ') << "last column never written, row " << r;
    }
    VTermPos cursor = emulator.cursor();
    EXPECT_EQ(host.console().cursorCol(), cursor.col);
    EXPECT_EQ(host.console().cursorRow(), cursor.row);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Agreement, ::testing::ValuesIn(scenes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
