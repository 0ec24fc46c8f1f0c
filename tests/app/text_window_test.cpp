// The text window as the caller sees it after a jump through the text.
#include "app_fixture.h"

namespace apptest {
namespace {

// [TEXTWINDOW] ROW = 5 on a 24-row screen: the window is rows 5 to 22.
constexpr int firstRow = 5, lastRow = 22, windowRows = lastRow - firstRow + 1;

// "Line 1" to "Line n", typed by the caller, the last one without Enter.
std::string typedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "Line " + std::to_string(i) + (i < n ? "\r" : "");
    return s;
}

struct JumpCase {
    const char* name;
    int lines;                  // typed
    std::string first, second;  // the caller's keys, as the terminal sends them
    int topLine;                // the line on the window's first row after the jumps (0: none)
    int cursorLine;
};

using JumpTest = AppCaseTest<JumpCase>;

const std::string ctrlHome = "\x1b[1;5H", ctrlEnd = "\x1b[1;5F", down = "\x1b[B";

// The window after the jumps, row by row, and the cursor; then again after
// Ctrl-L; a letter typed then lands where the cursor was shown.
TEST_P(JumpTest, LeavesTheWindowFullAndTheCursorOnIt) {
    const JumpCase& c = GetParam();
    ini("[TEXTWINDOW]\nROW = 5\n[GENERAL]\nADDTAG = OFF\n");
    host.typeCaller(typedLines(c.lines), 5);
    host.typeCaller(c.first, 20);
    host.typeCaller(c.second, 30);
    std::string shown[2];
    int cursorCol[2] = {}, cursorRow[2] = {};
    auto snap = [&](int i) {
        for (int r = firstRow; r <= lastRow; ++r) shown[i] += row(r) + "\n";
        cursorCol[i] = host.console().cursorCol();
        cursorRow[i] = host.console().cursorRow();
    };
    atTick[40] = [&] { snap(0); };
    host.typeCaller("\x0c", 50);
    atTick[60] = [&] { snap(1); };
    host.typeCaller("X\x1a", 70);
    EXPECT_TRUE(runEditor());

    std::string expected;
    for (int r = 0; r < windowRows; ++r) {
        int line = c.topLine + r;
        expected += (line <= c.lines ? "Line " + std::to_string(line) : "") + "\n";
    }
    std::string cursorText = "Line " + std::to_string(c.cursorLine);
    bool atEnd = c.cursorLine == c.lines;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i], expected) << (i == 0 ? "after the jumps" : "after Ctrl-L");
        EXPECT_EQ(cursorRow[i], firstRow + c.cursorLine - c.topLine) << i;
        EXPECT_EQ(cursorCol[i], atEnd ? static_cast<int>(cursorText.size()) : 0) << i;
    }
    std::string saved = typedLines(c.lines);
    std::replace(saved.begin(), saved.end(), '\r', '\n');
    std::size_t at = atEnd ? saved.size() : saved.find(cursorText);
    saved.insert(at, "X");
    std::string dos;
    for (char ch : saved) dos += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(read("sys/MSGTMP"), dos);
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpTest,
                         ::testing::Values(JumpCase{"ShortTextEnd", 3, ctrlHome, ctrlEnd, 1, 3},
                                           JumpCase{"LongTextEnd", 40, ctrlHome, ctrlEnd, 40 - windowRows + 1,
                                                    40},
                                           JumpCase{"LongTextEndFromTheThirdRow", 40, ctrlHome + down + down,
                                                    ctrlEnd, 40 - windowRows + 1, 40},
                                           JumpCase{"LongTextHome", 40, ctrlEnd, ctrlHome, 1, 1}),
                         CaseName());

}  // namespace
}  // namespace apptest
