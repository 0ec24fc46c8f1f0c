#include "app/menu_bar.h"

#include <algorithm>
#include <cmath>

#include "app_fixture.h"
#include "tests/support/file_contents.h"

namespace apptest {
namespace {

const std::string always = "  [S]ave  [A]bort  [H]elp  [R]edraw";

struct ItemsCase {
    const char* name;
    std::int32_t speed;
    bool sysop;
    bool quotes;
    bool quoteFocus;
    std::string bar;
};

using MenuItemsTest = AppCaseTest<ItemsCase>;

TEST_P(MenuItemsTest, OffersTheItemsThisCallerMayUse) {
    const ItemsCase& c = GetParam();
    host.values.connectionSpeed = c.speed;
    if (c.speed > 0) host.values.userFlags = HostValues::flagAnsi;
    if (c.sysop) host.values.userName = host.values.sysopName;
    if (c.quotes) put("sys/MSGTMP", "A line to quote\n");
    if (c.quoteFocus) host.typeLocal("\x11", 5);
    host.typeLocal("\x0f", 10);
    snapBottomAt(30);
    host.typeLocal("\x0f", 40);
    snapBottomAt(50);
    holdUntil(55);
    runEditor();
    EXPECT_EQ(snaps[30], c.bar);
    EXPECT_EQ(snaps[50], std::string(33, ' ') + "Quorvex v2.11") << "the status line is back";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuItemsTest,
    ::testing::Values(ItemsCase{"LocalCaller", 0, false, false, false, always},
                      ItemsCase{"RemoteCaller", 38400, false, false, false, always + "  Re[C]v"},
                      ItemsCase{"LocalSysop", 0, true, false, false, always + "  [I]mp  [W]rite"},
                      ItemsCase{"RemoteSysopWithQuotes", 38400, true, true, false,
                                always + "  Re[C]v  [I]mp  [W]rite  [Q]uote"},
                      ItemsCase{"QuotePaneHasTheKeys", 0, false, true, true, always + "  [T]ext"}),
    CaseName());

TEST(MenuColorsTest, DerivedFromTheMenuBarColour) {
    struct Case {
        TextAttr c, bracket, hotkey;
    };
    // Brackets drop blink and bright; the letter takes the background,
    // made bright, as its foreground, keeping blink.
    for (Case k : {Case{0x70, 0x70, 0x7F}, Case{0x1E, 0x16, 0x19}, Case{0x9E, 0x16, 0x99},
                   Case{0x0F, 0x07, 0x08}, Case{0xFF, 0x77, 0xFF}}) {
        MenuColors colors(k.c);
        EXPECT_EQ(colors.bracketColor, k.bracket) << int(k.c);
        EXPECT_EQ(colors.hotkeyColor, k.hotkey) << int(k.c);
        EXPECT_EQ(colors.textColor, k.c);
    }
    // With HFOREGROUND the letter takes that colour on the bar's background.
    EXPECT_EQ(MenuColors(0x0E, 0x0F).hotkeyColor, 0x0F);
    EXPECT_EQ(MenuColors(0x9E, 0x0C).hotkeyColor, 0x9C);
}

TEST_F(AppTest, HotLettersTakeTheirColourFromTheMenuBarSection) {
    ini("[MENUBAR]\nFOREGROUND = +BROWN\nBACKGROUND = BLACK\nHFOREGROUND = +CYAN\n");
    host.typeLocal("\x0f", 10);
    holdUntil(30);
    runEditor();
    ASSERT_EQ(bottomRow(), always);
    EXPECT_EQ(host.console().cell(3, 23).attr, 0x0B);  // S
    EXPECT_EQ(host.console().cell(5, 23).attr, 0x0E);  // ave
    EXPECT_TRUE(logLinesWith("unknown").empty());
}

TEST_F(AppTest, MenuHotKeyStandsOutInItsColours) {
    ini("[MENUBAR]\nFOREGROUND = BLACK\nBACKGROUND = WHITE\n");
    host.typeLocal("\x0f", 10);
    holdUntil(30);
    runEditor();
    ASSERT_EQ(bottomRow(), always);
    const Console& console = host.console();
    EXPECT_EQ(console.cell(2, 23).attr, 0x70);  // [
    EXPECT_EQ(console.cell(3, 23).attr, 0x7F);  // S
    EXPECT_EQ(console.cell(4, 23).attr, 0x70);  // ]
    EXPECT_EQ(console.cell(5, 23).attr, 0x70);  // ave
}

// The 16 colours of two common terminal palettes, as 0xRRGGBB.
const std::uint32_t xtermPalette[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                        0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                        0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
// The VGA text palette, as SyncTERM shows it.
const std::uint32_t vgaPalette[16] = {0x000000, 0xaa0000, 0x00aa00, 0xaa5500, 0x0000aa, 0xaa00aa,
                                      0x00aaaa, 0xaaaaaa, 0x555555, 0xff5555, 0x55ff55, 0xffff55,
                                      0x5555ff, 0xff55ff, 0x55ffff, 0xffffff};
const std::uint32_t puttyPalette[16] = {0x000000, 0xbb0000, 0x00bb00, 0xbbbb00, 0x0000bb, 0xbb00bb,
                                        0x00bbbb, 0xbbbbbb, 0x555555, 0xff5555, 0x55ff55, 0xffff55,
                                        0x5555ff, 0xff55ff, 0x55ffff, 0xffffff};

// Contrast of two colours as the web accessibility guidelines count it:
// 1 for the same colour, 21 for black and white.
double contrast(std::uint32_t a, std::uint32_t b) {
    auto luminance = [](std::uint32_t rgb) {
        double sum = 0;
        const double weight[3] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i) {
            double c = ((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
            sum += weight[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The shipped colours on a terminal (PC colour order to ANSI order: the
// palettes above are in ANSI order, red before blue).
double shownContrast(const std::uint32_t* palette, TextAttr attr) {
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int fg = ansi[attr & 0x07] + ((attr & 0x08) ? 8 : 0);
    int bg = ansi[(attr >> 4) & 0x07];
    return contrast(palette[fg], palette[bg]);
}

// With the shipped settings the bar's hot letters can be read on an ANSI
// terminal in each common palette (4.5:1, the guidelines' bar for text),
// and so can its texts.
TEST_F(AppTest, ShippedMenuBarIsReadableInCommonPalettes) {
    ini(fileContents(QUORVEX_SOURCE_DIR "/dist/Quorvex.INI"));
    host.typeLocal("\x0f", 10);
    holdUntil(30);
    runEditor();
    ASSERT_EQ(bottomRow(), always);
    TextAttr letter = host.console().cell(3, 23).attr;  // S
    TextAttr text = host.console().cell(5, 23).attr;    // ave
    for (const std::uint32_t* palette : {xtermPalette, puttyPalette, vgaPalette}) {
        SCOPED_TRACE(palette == xtermPalette ? "xterm" : palette == vgaPalette ? "VGA" : "PuTTY");
        EXPECT_GE(shownContrast(palette, letter), 4.5);
        EXPECT_GE(shownContrast(palette, text), 7.0);
    }
}

// Keys typed at the open bar (after Ctrl-O) and what came of them.
struct ChoiceCase {
    const char* name;
    std::string keys;
    std::vector<KeyCode> extended;  // pressed before the keys
    bool ended;                     // the run ended by itself
    bool saved;                     // sys/MSGTMP written
    std::size_t headerDraws;
};

using MenuChoiceTest = AppCaseTest<ChoiceCase>;

TEST_P(MenuChoiceTest, CarriesOutTheChosenItemOnly) {
    const ChoiceCase& c = GetParam();
    host.typeLocal("\x0f", 10);
    for (KeyCode k : c.extended) host.pressLocal(k, 20);
    host.typeLocal(c.keys, 20);
    holdUntil(60);
    EXPECT_EQ(runEditor(), c.ended);
    EXPECT_EQ(exists("sys/MSGTMP"), c.saved);
    EXPECT_EQ(host.displayedFiles.size(), 2 * c.headerDraws) << "each header draw looks for two templates";
    EXPECT_TRUE(host.menuCalls.empty());
    EXPECT_EQ(host.printed.find("File name:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuChoiceTest,
    ::testing::Values(ChoiceCase{"SaveLowerCase", "s", {}, true, true, 1},
                      ChoiceCase{"AbortUpperCase", "A", {}, true, false, 1},
                      ChoiceCase{"Redraw", "r", {}, false, false, 2},
                      ChoiceCase{"EscCloses", "\x1b", {}, false, false, 1},
                      ChoiceCase{"CtrlOCloses", "\x0f", {}, false, false, 1},
                      ChoiceCase{"HiddenItemsIgnored", "ciwqt\x0f", {}, false, false, 1},
                      ChoiceCase{"ExtendedKeysIgnored", "\x0f", {Key::up, Key::altS}, false, false, 1},
                      ChoiceCase{"UnknownKeyThenChoice", "xzs", {}, true, true, 1}),
    CaseName());

TEST_F(AppTest, MenuItemTextsAsWritten) {
    std::vector<std::string> texts = languageTexts();
    texts[20] = "[S]top";  // the same letter as the save item
    texts[21] = "Plain";   // no hot key
    texts[22] = "[rx";     // the character after the letter stands for "]"
    std::string file;
    for (const auto& t : texts) file += t + ";\n";
    put("Quorvex.LNG", file);
    host.typeLocal("\x0f", 10);
    snapBottomAt(30);
    host.typeLocal("ps", 40);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(snaps[30], "  [S]ave  [S]top  Plain  [R]");
    EXPECT_TRUE(exists("sys/MSGTMP")) << "the lower slot wins a shared letter";
}

}  // namespace
}  // namespace apptest
