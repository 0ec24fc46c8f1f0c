/*
 * Checks that a view of a Console turns screen changes into the escape text that shows them on a
 * terminal. The view remembers what it sent last, and update returns just the difference. The
 * order of update calls therefore matters: the first paints the screen, and later expectations
 * build on it.
 */
#include "host/linux/local_view.h"

#include <gtest/gtest.h>

namespace {

int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(LocalView, AttributesBecomeSgrColours) {
    struct Case {
        TextAttr attr;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[0;37;40m"}, {0x0F, "\x1b[0;97;40m"},   {0x1E, "\x1b[0;93;44m"}, {0x4A, "\x1b[0;92;41m"},
        {0x70, "\x1b[0;30;47m"}, {0x9C, "\x1b[0;91;44;5m"}, {0x31, "\x1b[0;34;46m"}, {0x65, "\x1b[0;35;43m"},
    };
    // The low four bits pick the text colour and bits 4 to 6 the background, with red and blue
    // swapped between PC and ANSI order: 0x4A gives 92 (bright green) on 41 (red). Bit 7 adds the
    // blink, so 0x9C keeps background 1, sent as 44, and gains the 5.
    for (const Case& c : cases) EXPECT_EQ(LocalView::sgr(c.attr), c.sgr) << int(c.attr);
}

TEST(LocalView, SendsOnlyWhatChanged) {
    Console console(25);
    LocalView view(25);
    view.begin();
    std::string first = view.update(console, -1, "");
    EXPECT_EQ(count(first, " "), 80 * 25);  // every cell once

    EXPECT_EQ(view.update(console, -1, ""), "");  // nothing changed, nothing sent

    console.setCell(10, 3, {0xC9, 0x1F});  // ╔ bright white on blue
    std::string one = view.update(console, -1, "");
    // Console cells count from 0 and terminal positions from 1, so column 10, row 3 becomes 4;11.
    EXPECT_EQ(one, "\x1b[4;11H" + LocalView::sgr(0x1F) + "╔" + "\x1b[1;1H");

    view.invalidate();
    EXPECT_EQ(count(view.update(console, -1, ""), " "), 80 * 25 - 1);
}

TEST(LocalView, CursorFollowsTheConsoleAndItsShape) {
    Console console(25);
    LocalView view(25);
    view.update(console, -1, "");
    console.setCursor(5, 7);
    EXPECT_EQ(view.update(console, -1, ""), "\x1b[8;6H");
    console.setCursorShape(Console::hiddenCursorShape);
    EXPECT_EQ(view.update(console, -1, ""), "\x1b[?25l");
    console.setCursorShape(Console::defaultCursorShape);
    EXPECT_EQ(view.update(console, -1, ""), "\x1b[?25h");
}

TEST(LocalView, StatusBarTakesItsRow) {
    Console console(25);
    console.write("\x1b[25;1Hhidden");  // the console's own row under the bar
    LocalView view(25);
    std::string out = view.update(console, 24, " Ann  local  ANSI");
    EXPECT_EQ(out.find("hidden"), std::string::npos);
    EXPECT_NE(out.find("\x1b[25;1H" + LocalView::sgr(LocalView::statusAttr) + " Ann  local  ANSI"),
              std::string::npos);
    // Only the changed part of the bar is sent again.
    std::string next = view.update(console, 24, " Ann  local  TTY ");
    EXPECT_EQ(next,
              "\x1b[25;14HTTY "
              "\x1b[25;7H");  // the cursor back after "hidden"
}

}  // namespace
