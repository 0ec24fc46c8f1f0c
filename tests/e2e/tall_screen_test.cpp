// Callers whose screens are taller than 25 rows get all of them: the
// bottom row on their last row, the text window down to it, and long
// moves between the two that land where they should.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/e2e/scenario.h"

namespace {

using namespace scenario;

struct Tall {
    const char* name;
    int rows;
};

void PrintTo(const Tall& t, std::ostream* os) { *os << t.name; }

class TallScreen : public ::testing::TestWithParam<Tall> {};

TEST_P(TallScreen, UsesEveryRow) {
    const int rows = GetParam().rows;
    const int bottom = rows - 1;
    EditorSession s(CallerScreen::Kind::ansi437, rows);
    ASSERT_TRUE(s.start({"--screen-length", std::to_string(rows), "--emulation", "ansi"}));
    ASSERT_TRUE(s.waitForText(bottom, languageText(9))) << s.dump();
    s.send(languageText(2).substr(0, 1));  // no: the message goes to the pane
    ASSERT_TRUE(s.waitFor([&](const CallerScreen& c) {
        return c.row(bottom).find("Quorvex v2.11") != std::string::npos;
    })) << s.dump();
    // The pane's title stands in the lower third of a window that reaches
    // down to the row above the bottom row.
    int title = -1;
    for (int r = firstTextRow; r < bottom; ++r)
        if (s.screen().row(r).find(languageText(13)) != std::string::npos) title = r;
    EXPECT_GT(title, firstTextRow + (bottom - firstTextRow) / 2) << s.dump();
    // Down to the bottom row and back: the status line, then the text.
    s.send("first");
    ASSERT_TRUE(s.waitForText(firstTextRow, "first")) << s.dump();
    s.send("\x0f");  // the menu bar, on the last row
    ASSERT_TRUE(s.waitFor([&](const CallerScreen& c) {
        return c.row(bottom).find("[S]ave") != std::string::npos;
    })) << s.dump();
    s.send("\x1b");  // closed: the cursor goes back up to the text
    s.settle();
    s.send(" words");
    ASSERT_TRUE(s.waitForText(firstTextRow, "first words")) << s.dump();
    EXPECT_EQ(s.screen().cursorRow(), firstTextRow);
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(4000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s)) << s.exitStatus();
    EXPECT_EQ(s.fileBytes("MSGTMP"), "first words" + tagBlock);
}

INSTANTIATE_TEST_SUITE_P(Callers, TallScreen,
                         ::testing::Values(Tall{"FiftyRows", 50}, Tall{"TwoHundredRows", 200}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
