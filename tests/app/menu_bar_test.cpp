#include "app/menu_bar.h"

#include "app_fixture.h"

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

void PrintTo(const ItemsCase& c, std::ostream* os) { *os << c.name; }

class MenuItemsTest : public AppTest, public ::testing::WithParamInterface<ItemsCase> {};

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
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuColorsTest, DerivedFromTheMenuBarColour) {
    struct Case {
        TextAttr c, bracket, hotkey;
    };
    // Brackets drop blink and bright; the letter takes the background,
    // made bright, as its foreground, keeping blink.
    for (Case k : {Case{0x70, 0x70, 0x7F}, Case{0x1E, 0x16, 0x19}, Case{0x9E, 0x16, 0x99}, Case{0x0F, 0x07, 0x08},
                   Case{0xFF, 0x77, 0xFF}}) {
        MenuColors colors(k.c);
        EXPECT_EQ(colors.bracketColor, k.bracket) << int(k.c);
        EXPECT_EQ(colors.hotkeyColor, k.hotkey) << int(k.c);
        EXPECT_EQ(colors.textColor, k.c);
    }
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

// Keys typed at the open bar (after Ctrl-O) and what came of them.
struct ChoiceCase {
    const char* name;
    std::string keys;
    std::vector<KeyCode> extended;  // pressed before the keys
    bool ended;                     // the run ended by itself
    bool saved;                     // sys/MSGTMP written
    std::size_t headerDraws;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class MenuChoiceTest : public AppTest, public ::testing::WithParamInterface<ChoiceCase> {};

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
                      ChoiceCase{"ExtendedKeysIgnored", "\x0f", {0x4800, 0x1F00}, false, false, 1},
                      ChoiceCase{"UnknownKeyThenChoice", "xzs", {}, true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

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
