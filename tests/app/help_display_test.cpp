#include "app/help_display.h"

#include "app_fixture.h"

namespace apptest {
namespace {

struct HelpCase {
    const char* name;
    bool english;
    bool program;
    std::string trigger;    // Ctrl-N, or the menu's help item
    std::string shownText;  // what the help file put on the screen, or ""
    std::size_t headerDraws;
    std::string saved;      // the key after the help is typed, or thrown away
    bool byCaller = false;  // the trigger comes from the caller's terminal
};

using HelpTest = AppCaseTest<HelpCase>;

TEST_P(HelpTest, ShowsTheHelpFileOrSaysThereIsNone) {
    const HelpCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\n");
    if (c.english) put("English.HLP", "English help text");
    if (c.program) put("Quorvex.HLP", "Program help text");
    if (c.byCaller)
        host.typeCaller(c.trigger, 10);
    else
        host.typeLocal(c.trigger, 10);
    snapBottomAt(20);
    host.typeLocal("x", 30);
    host.typeLocal("\x1a", 40);
    EXPECT_TRUE(runEditor());
    if (c.shownText.empty()) {
        EXPECT_EQ(snaps[20], std::string(31, ' ') + "No help available");
    } else {
        EXPECT_NE(host.printed.find(c.shownText), std::string::npos);
    }
    std::size_t helpLookups = 0;
    for (const auto& f : host.displayedFiles) helpLookups += f.ends_with(".HLP");
    EXPECT_EQ(helpLookups, c.english ? 1u : 2u);
    EXPECT_EQ(host.displayedFiles.size() - helpLookups, 2 * c.headerDraws)
        << "repainted only after a help file";
    EXPECT_EQ(read("sys/MSGTMP"), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpTest,
    ::testing::Values(HelpCase{"LanguageFileFirst", true, true, "\x0e", "English help text", 2, "x"},
                      HelpCase{"ProgramFile", false, true, "\x0e", "Program help text", 2, "x"},
                      HelpCase{"NoneOneKeyThrownAway", false, false, "\x0e", "", 1, ""},
                      HelpCase{"CallersF1", false, true, "\x1bOP", "Program help text", 2, "x", true},
                      HelpCase{"CallersVtF1", false, true, "\x1b[11~", "Program help text", 2, "x", true},
                      HelpCase{"MenuItem", false, true, "\x0fh", "Program help text", 2, "x"},
                      HelpCase{"MenuItemNone", false, false, "\x0fh", "", 1, ""}),
    CaseName());

// The help's "press any key" sleeps until the key comes, as every other
// wait does: no wake-up a tick.
TEST_F(AppTest, HelpsPauseSleepsUntilTheKey) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    put("Quorvex.HLP", "Program help text\x01\x1a");
    host.idleJumps = true;
    host.typeLocal("\x0e", 10);
    host.typeLocal("x", 5000);
    host.typeLocal("\x1a", 5010);
    EXPECT_TRUE(runEditor());
    long paused = 0;
    for (const auto& w : host.idleWaits)
        if (w.at >= 10 && w.at < 5000) ++paused;
    EXPECT_LE(paused, 2) << "woken again and again while the help waited";
    EXPECT_LT(host.releases, 10);
    EXPECT_EQ(read("sys/MSGTMP"), "");
}

// The help screen is the host's display, drawn for the screen it was shown
// on: a new size while it waits leaves it as it is, and once a key ends it
// the editor's screen comes back laid out at the new size.
TEST_F(AppTest, ResizeDuringTheHelpIsFollowedWhenItCloses) {
    ini("[GENERAL]\nADDTAG = OFF\nSTOPBANNER = ON\n");
    put("Quorvex.HLP", "Program help text\x01\x1a");
    host.typeLocal("ab\x0e", 10);
    host.resize(40, 20);
    auto shown = [this] {
        std::string all;
        for (int r = 0; r < host.console().rows(); ++r) all += row(r) + "\n";
        return all;
    };
    std::string during, after, lastRow;
    atTick[30] = [&] { during = shown(); };
    host.typeLocal("x", 40);
    atTick[60] = [&] {
        after = shown();
        lastRow = row(39);
    };
    host.typeLocal("c\x1a", 70);
    EXPECT_TRUE(runEditor());
    EXPECT_NE(during.find("Program help text"), std::string::npos) << during;
    EXPECT_EQ(after.find("Program help text"), std::string::npos) << after;
    EXPECT_NE(lastRow.find("Quorvex v2.11"), std::string::npos) << after;
    EXPECT_EQ(read("sys/MSGTMP"), "abc");
}

}  // namespace
}  // namespace apptest
