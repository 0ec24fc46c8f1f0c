#include "host/ansi_colour.h"

#include <gtest/gtest.h>

namespace {

// ANSI's order is red, green, yellow, blue, magenta, cyan, white after
// black; the PC's is blue, green, cyan, red, magenta, brown, grey.
TEST(AnsiColour, PcColoursInAnsiOrderAndBack) {
    struct Case {
        const char* name;
        int pc;
        int ansi;
    } cases[] = {
        {"black", 0, 0}, {"blue", 1, 4},    {"green", 2, 2}, {"cyan", 3, 6},
        {"red", 4, 1},   {"magenta", 5, 5}, {"brown", 6, 3}, {"grey", 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiColour::fromPc(c.pc), c.ansi) << c.name;
        EXPECT_EQ(AnsiColour::toPc(c.ansi), c.pc) << c.name;
    }
}

}  // namespace
