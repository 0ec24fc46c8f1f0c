#include "terminal/shadow_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "config/settings.h"
#include "host/console.h"
#include "host/scripted/scripted_host.h"
#include "terminal/screen.h"

namespace {

using namespace std::string_literals;

// A screen for a caller with the given flags, cleared, with a window on
// rows 2..(2 + height - 1), columns 0..78.
struct Window {
    ScriptedHost host;
    Settings settings;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<ShadowWindow> window;

    explicit Window(std::uint16_t flags, std::uint8_t height = 20, std::int32_t speed = 9600,
                    bool lineCodes = false) {
        host.values.connectionSpeed = speed;
        host.values.userFlags = flags;
        settings.lineCodes = lineCodes;
        theSettings = &settings;
        screen = std::make_unique<Screen>();
        theSettings = nullptr;
        theScreen = screen.get();
        screen->setColor(0x07);
        screen->clearScreen();
        window = std::make_unique<ShadowWindow>(0, 2, 78, static_cast<std::uint8_t>(1 + height), 0x07);
    }
    ~Window() { theScreen = nullptr; }

    void show(std::uint8_t row, const char* text, TextAttr attr = 0x07) {
        window->setRow(row, text, attr);
        window->update();
    }
};

constexpr std::uint16_t ansi = 0x0002;
constexpr std::uint16_t avatar = 0x2000;

TEST(ShadowWindow, ClampsToColumn78) {
    Window w(ansi);
    ShadowWindow wide(0, 0, 79, 3, 0x07);
    EXPECT_EQ(wide.x2, 78);
    EXPECT_EQ(wide.width, 79);
    EXPECT_EQ(wide.height, 4);
    EXPECT_EQ(wide.shadowRows.size(), 4u);
}

TEST(ShadowWindow, UpdateSendsOnlyWhatChanged) {
    struct Case {
        const char* name;
        const char* before;
        TextAttr beforeAttr;
        const char* after;
        TextAttr afterAttr;
        std::string sent;  // after the cursor stood behind the first text
    };
    const Case cases[] = {
        {"same text again", "hello world", 0x07, "hello world", 0x07, ""},
        {"one character", "hello world", 0x07, "hello World", 0x07, "\x1b[5DW"},
        {"first and last", "hello world", 0x07, "Hello worlD", 0x07, "\rHello worlD"},
        // Blanks that end the row: a clear once it is shorter than they are.
        {"shorter", "hello world", 0x07, "hello", 0x07, "\x1b[5D\x1b[K"},
        {"shorter by three", "hello world", 0x07, "hello wo", 0x07, "\x1b[3D   "},
        // back to column 1: a carriage return and the "h" again
        {"blanks inside", "hello world", 0x07, "h         d", 0x07, "\rh         "},
        {"emptied", "hello world", 0x07, "", 0x07, "\r\x1b[K"},
        // On black a clear and the text; on another background every cell,
        // for terminals whose clear fills with their own background.
        {"colour on black", "hello world", 0x07, "hello world", 0x0F, "\x1b[1m\r\x1b[Khello world"},
        {"colour to empty on black", "hello world", 0x07, "", 0x0F, "\x1b[1m\r\x1b[K"},
        {"colour", "hello world", 0x07, "hello world", 0x1E,
         "\x1b[1;33;44m\r"
         "hello world" +
             std::string(68, ' ')},
        {"colour to empty", "hello world", 0x07, "", 0x1E, "\x1b[1;33;44m\r" + std::string(79, ' ')},
        {"emptied on blue", "hello world", 0x1E, "", 0x1E, "\r" + std::string(11, ' ')},
        // blanks in another foreground on the same background show the same
        {"empty, same background", "", 0x07, "", 0x0F, ""},
    };
    for (const Case& c : cases) {
        Window w(ansi);
        w.show(0, c.before, c.beforeAttr);
        w.host.clearOutput();
        w.show(0, c.after, c.afterAttr);
        EXPECT_EQ(w.host.wire, c.sent) << c.name;
    }
}

TEST(ShadowWindow, AnsiCannotScrollSoTheUpdateSendsTheRows) {
    Window w(ansi, 3);
    w.show(0, "one");
    w.show(1, "two");
    w.show(2, "three");
    w.host.clearOutput();
    w.window->scrollUp(0, 3);
    EXPECT_EQ(w.host.wire, "");
    w.window->setRow(0, "two", 0x07);
    w.window->setRow(1, "three", 0x07);
    w.window->setRow(2, "four", 0x07);
    w.window->update();
    EXPECT_EQ(w.host.raw, "");
    for (const char* text : {"two", "hree", "four"}) EXPECT_NE(w.host.printed.find(text), std::string::npos);
    EXPECT_EQ(w.host.console().rowText(2), "two");
    EXPECT_EQ(w.host.console().rowText(3), "three");
    EXPECT_EQ(w.host.console().rowText(4), "four");
}

TEST(ShadowWindow, AvatarScrollSendsTheCodeAndTheNewRowOnly) {
    Window w(avatar, 4);
    const char* lines[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    for (std::uint8_t r = 0; r < 4; ++r) w.window->setRow(r, lines[r], 0x07);
    w.window->update();
    w.host.clearOutput();
    w.window->scrollUp(0, 4);
    for (std::uint8_t r = 0; r < 4; ++r) w.window->setRow(r, lines[r + 1], 0x07);
    w.window->update();
    EXPECT_EQ(w.host.raw, "\x16\x0a\x01\x03\x01\x06\x50");
    // The cursor stood at the end of "delta", on the row that the new one
    // now takes: a carriage return reaches its start.
    EXPECT_EQ(w.host.printed, "\repsilon");
    EXPECT_EQ(w.host.wire, w.host.raw + w.host.printed);
}

// Delete line at the band's top, insert line at its bottom: the rows below
// the band (row 6 here) stay, and only the new row goes out.
TEST(ShadowWindow, LineCodesScrollSendsTheCodesAndTheNewRowOnly) {
    Window w(ansi, 4, 9600, true);
    const char* lines[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    for (std::uint8_t r = 0; r < 4; ++r) w.window->setRow(r, lines[r], 0x07);
    w.window->update();
    w.screen->gotoXY(0, 6);
    w.screen->putString("below");
    w.host.clearOutput();
    w.window->scrollUp(0, 4);
    for (std::uint8_t r = 0; r < 4; ++r) w.window->setRow(r, lines[r + 1], 0x07);
    w.window->update();
    EXPECT_EQ(w.host.printed,
              "\x1b[3H\x1b[M\x1b[3B\x1b[L"
              "epsilon");
    EXPECT_EQ(w.host.raw, "");
    for (std::uint8_t r = 0; r < 4; ++r) EXPECT_EQ(w.host.console().rowText(2 + r), lines[r + 1]);
    EXPECT_EQ(w.host.console().rowText(6), "below");

    w.host.clearOutput();
    w.window->scrollDown(1, 3);
    w.window->setRow(1, "new", 0x07);
    for (std::uint8_t r = 2; r < 4; ++r) w.window->setRow(r, lines[r], 0x07);
    w.window->update();
    EXPECT_EQ(w.host.printed,
              "\r\x1b[M\x1b[2A\x1b[L"
              "new");
    EXPECT_EQ(w.host.console().rowText(3), "new");
    EXPECT_EQ(w.host.console().rowText(5), "delta");
    EXPECT_EQ(w.host.console().rowText(6), "below");
}

TEST(ShadowWindow, AvatarScrollDownSendsTheNewTopRowOnly) {
    Window w(avatar, 3);
    for (std::uint8_t r = 0; r < 3; ++r) w.window->setRow(r, "xyz", 0x07);
    w.window->setRow(0, "top", 0x07);
    w.window->update();
    w.host.clearOutput();
    w.window->scrollDown(0, 3);
    w.window->setRow(0, "new", 0x07);
    w.window->setRow(1, "top", 0x07);
    w.window->update();
    EXPECT_EQ(w.host.raw, "\x16\x0b\x01\x03\x01\x05\x50");
    EXPECT_EQ(w.host.printed,
              "\x16\x08\x03\x01"
              "new");
    EXPECT_EQ(w.host.console().rowText(3), "top");
    EXPECT_EQ(w.host.console().rowText(4), "xyz");
}

TEST(ShadowWindow, RowFreedByAScrollInAnotherColourIsRepainted) {
    Window w(avatar, 3);
    w.show(0, "a");
    w.show(1, "b");
    w.show(2, "c", 0x1E);  // the last colour set, and so the scroll's fill
    w.window->scrollUp(0, 3);
    w.window->setRow(0, "b", 0x07);
    w.window->setRow(1, "c", 0x1E);
    w.window->setRow(2, "d", 0x07);
    w.host.clearOutput();
    w.window->update();
    EXPECT_NE(w.host.printed.find("\x16\x07"), std::string::npos) << "new row cleared in its own colour";
    for (int c = 0; c < 79; ++c) EXPECT_EQ(w.host.console().cell(c, 4).attr, 0x07) << c;
}

TEST(ShadowWindow, RedrawWritesASpaceRowAsNothingAfterTheClear) {
    Window w(ansi, 3);
    w.window->setRow(0, "first  ", 0x07);
    w.window->setRow(1, "   ", 0x07);
    w.window->setRow(2, "third", 0x1E);
    w.screen->setColor(0);
    w.host.clearOutput();
    w.window->redraw();
    // The cleared rows need no clear of their own, the blank one nothing at
    // all; only the row in another background is cleared in it.
    EXPECT_EQ(w.host.printed,
              "\x1b[2B\x1b[0;37;40m"
              "first"
              "\x1b[5H"  // the blank row between left alone
              "\x1b[1;33;44m"
              "third" +
                  std::string(74, ' '));  // blue: every cell written, none cleared
    w.host.clearOutput();
    w.window->update();
    EXPECT_EQ(w.host.wire, "") << "after redraw every row counts as shown";
}

// Over a screen that was not cleared, a redraw clears each row that shows
// something else than blanks in its background, and only those.
TEST(ShadowWindow, RedrawClearsWhatTheScreenStillShows) {
    for (std::uint16_t flags : {ansi, avatar}) {
        Window w(flags, 4);
        Screen& s = *w.screen;
        s.gotoXY(0, 2);
        s.putString("stale text");
        s.setColor(0x1F);
        s.gotoXY(0, 3);
        s.clearToEol();
        s.setColor(0x07);
        s.gotoXY(70, 5);
        s.putString("old");
        w.window->setRow(0, "new", 0x07);
        w.window->setRow(1, "", 0x07);
        w.window->setRow(2, "", 0x07);
        w.window->setRow(3, "x", 0x07);
        w.host.clearOutput();
        w.window->redraw();
        const char* shown[] = {"new", "", "", "x"};
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(w.host.console().rowText(2 + r), shown[r]) << "row " << r;
            for (int c = 0; c < 80; ++c)
                EXPECT_EQ(w.host.console().cell(c, 2 + r).attr & 0xF0, 0) << "row " << r << " col " << c;
        }
        const std::string clear = flags == ansi ? "\x1b[K" : "\x16\x07";
        std::size_t clears = 0;
        for (std::size_t at = w.host.printed.find(clear); at != std::string::npos;
             at = w.host.printed.find(clear, at + 1))
            ++clears;
        EXPECT_EQ(clears, 3u) << "the row already blank is left alone";
    }
}

TEST(ShadowWindow, CursorIsVisibleAfterUpdateAndRedraw) {
    Window w(ansi, 2);
    w.host.console().setCursorShape(0x0B0C);
    Screen screen;  // takes the shape now on the console as the one to restore
    theScreen = &screen;
    screen.hideCursor();
    w.window->setRow(0, "x", 0x07);
    w.window->update();
    EXPECT_EQ(w.host.console().cursorShape(), 0x0B0C);
    screen.hideCursor();
    w.window->redraw();
    EXPECT_EQ(w.host.console().cursorShape(), 0x0B0C);
    theScreen = w.screen.get();
}

// Replays every step on the caller's side (all that went over the wire, raw
// scroll codes included) and on the local console, and checks that both show
// exactly the wanted rows after each update.
struct EffectCase {
    const char* name;
    std::uint16_t flags;
    bool lineCodes;
};

class ShadowEffect : public ::testing::TestWithParam<EffectCase> {};

std::string sampleText(std::uint32_t& seed) {
    static const char* words[] = {"quote", "the", "message", "\x01", "BBS", "\xb0\xb1", "tab\there", "a"};
    seed = seed * 1103515245u + 12345u;
    std::string s;
    int count = static_cast<int>((seed >> 16) % 16);
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        s += words[(seed >> 16) % 8];
        s += ' ';
    }
    if (count % 5 == 1) s = std::string(95, 'L');  // longer than the window
    return s;
}

TEST_P(ShadowEffect, CallerAndConsoleShowTheWantedRows) {
    const std::uint8_t height = 10;
    Window w(GetParam().flags, height, 9600, GetParam().lineCodes);
    w.screen->gotoXY(0, 2 + height);
    w.screen->putString("below the window");
    Console caller(25);
    std::size_t replayed = 0;
    const TextAttr colours[] = {0x07, 0x1E, 0x17, 0x70};
    std::uint32_t seed = 7;
    for (int step = 0; step < 300; ++step) {
        seed = seed * 1103515245u + 12345u;
        unsigned pick = (seed >> 16) % 10;
        auto row = static_cast<std::uint8_t>((seed >> 8) % height);
        if (pick == 0) {
            w.window->scrollUp(row, static_cast<std::uint8_t>(height - row));
        } else if (pick == 1) {
            w.window->scrollDown(row, static_cast<std::uint8_t>(height - row));
        } else if (pick == 2) {
            w.screen->setColor(colours[(seed >> 4) % 4]);  // someone drew elsewhere
        } else {
            w.window->setRow(row, sampleText(seed).c_str(), colours[(seed >> 20) % 4]);
        }
        w.window->update();
        caller.write(w.host.wire.substr(replayed));
        replayed = w.host.wire.size();
        for (std::uint8_t r = 0; r < height; ++r) {
            const ShadowRow& want = *w.window->shadowRows[r];
            for (int c = 0; c < 79; ++c) {
                Console::Cell expected{static_cast<std::uint8_t>(want.wantedText[c]), want.wantedAttr};
                ASSERT_EQ(caller.cell(c, 2 + r), expected)
                    << "step " << step << " row " << int(r) << " col " << c;
                ASSERT_EQ(w.host.console().cell(c, 2 + r), expected) << "local, step " << step;
            }
            ASSERT_EQ(caller.cell(79, 2 + r).ch, ' ');
        }
        ASSERT_EQ(caller.rowText(2 + height), "below the window") << "step " << step;
        ASSERT_EQ(w.host.console().rowText(2 + height), "below the window") << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ShadowEffect,
                         ::testing::Values(EffectCase{"Ansi", ansi, false},
                                           EffectCase{"AnsiLineCodes", ansi, true},
                                           EffectCase{"Avatar", avatar, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
