#include "terminal/layout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    int screenLength, consoleRows, top;
    int rows, windowTop, windowBottom, paneRow, paneHeight;
};

// The bottom row is the last, the window ends above it and keeps three rows
// however low its top is put, the pane takes the lower third of it.
TEST(Layout, PlacesWindowPaneAndBottomRow) {
    const LayoutCase cases[] = {
        {24, 25, 5, 24, 5, 22, 12, 6},       {30, 25, 5, 24, 5, 22, 12, 6},
        {20, 25, 0, 20, 0, 18, 12, 7},       {24, 25, 21, 24, 20, 22, 2, 1},
        {1, 25, 5, 8, 4, 6, 2, 1},           {254, 255, 5, 254, 5, 252, 164, 84},
        {255, 256, 1, 255, 1, 253, 168, 85}, {20, 6, 0, 5, 0, 3, 2, 2},
    };
    for (const LayoutCase& c : cases) {
        Layout l(c.screenLength, c.consoleRows, c.top);
        SCOPED_TRACE(testing::Message() << c.screenLength << " on " << c.consoleRows << ", top " << c.top);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.bottomRow, c.rows - 1);
        EXPECT_EQ(l.windowTop, c.windowTop);
        EXPECT_EQ(l.windowBottom, c.windowBottom);
        EXPECT_EQ(l.windowLeft, 0);
        EXPECT_EQ(l.windowRight, 78);
        EXPECT_EQ(l.paneRow, c.paneRow);
        EXPECT_EQ(l.paneHeight, c.paneHeight);
    }
}

// Cramped: the caller's screen, within the console's rows above its last,
// is lower than the window's top, three text rows and the bottom row, or
// than the least the layout has.
TEST(Layout, CrampedWhenTheScreenIsLowerThanTheLayoutNeeds) {
    struct Case {
        int screenLength, consoleRows, top;
        bool cramped;
    };
    const Case cases[] = {
        {9, 10, 5, false}, {8, 10, 5, true},   {24, 9, 5, true},  {24, 10, 5, false},   {8, 25, 0, false},
        {7, 25, 0, true},  {12, 25, 8, false}, {11, 25, 8, true}, {255, 256, 5, false}, {1, 25, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenLength << " on " << c.consoleRows << ", top " << c.top);
        EXPECT_EQ(Layout(c.screenLength, c.consoleRows, c.top).cramped, c.cramped);
    }
}

}  // namespace
