// A terminal whose own background is white (a stock xterm) shows every cell
// the editor leaves in the terminal's default colours as white: the editor's
// screen, the menu bar and the help screen paint every cell they cover
// (column 79, which nothing writes, aside).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/scenario.h"

namespace {

using namespace scenario;

// Each cell of rows [first, last] in columns 0 to 78 whose background is the
// terminal's own, as "row:col".
std::string unpainted(const CallerScreen& s, int first, int last) {
    std::string cells;
    int count = 0;
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < 79; ++c)
            if (s.background(r, c) < 0 && count++ < 8)
                cells += std::to_string(r) + ":" + std::to_string(c) + " ";
    return count == 0 ? std::string() : std::to_string(count) + " cells, first " + cells;
}

TEST(PaintedCells, EditorMenuBarAndHelpLeaveNoCellInTheTerminalsColours) {
    EditorSession s;
    std::filesystem::remove(s.path("MSGTMP"));
    ASSERT_TRUE(s.start({"--user", "Demo User", "--emulation", "ansi"}));
    ASSERT_TRUE(s.waitForText(statusRow, "Quorvex v2.11")) << s.dump();
    s.send("A line of the caller's own.");
    ASSERT_TRUE(s.waitForText(firstTextRow, "A line of the caller's own.")) << s.dump();
    s.settle();
    EXPECT_EQ(unpainted(s.screen(), 0, statusRow), "") << "the editor's screen\n" << s.dump();

    s.send("\x0f");
    ASSERT_TRUE(s.waitFor([](const CallerScreen& c) {
        return c.row(statusRow).find("[S]ave") != std::string::npos;
    })) << s.dump();
    s.settle();
    EXPECT_EQ(unpainted(s.screen(), statusRow, statusRow), "") << "the menu bar\n" << s.dump();
    s.send("\x1b");
    s.settle(800);

    s.send("\x0e");
    ASSERT_TRUE(s.waitForAnyRow("Press any key to return to your message.")) << s.dump();
    s.settle();
    int last = 0;
    for (int r = 0; r < CallerScreen::defaultRows; ++r)
        if (s.screen().row(r).find("Press any key") != std::string::npos) last = r;
    EXPECT_EQ(unpainted(s.screen(), 0, last), "") << "the help screen\n" << s.dump();
    s.send("x");
    s.settle();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(4000)) << s.dump();
}

}  // namespace
