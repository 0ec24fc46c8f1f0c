// The first screen of a run with the shipped files and the demo node, read
// by a terminal emulator from the bytes that went to the caller: a new
// message (no message to answer: the status line) and a reply (the
// full-quote question), for ANSI and Avatar callers, with and without line
// codes. Each must show what the editor's console grid holds, cell by cell
// and the cursor, on a terminal whose own background is not the editor's
// black; and each must show the screen kept in tests/data/first_screen,
// taken from the editor that painted every row in full. The drivers differ
// in their bytes, never in the screen.
//
// After a deliberate change of the first screen, run the test with
// QUORVEX_FIRST_SCREEN_DUMPS=dir to write the screens it sees into dir,
// check them and copy them into tests/data/first_screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/ansi_colour.h"
#include "host/console.h"
#include "host/utf8_codec.h"
#include "tests/app/app_fixture.h"
#include "tests/e2e/caller_screen.h"

namespace {

using namespace apptest;

const std::string dist = std::string(QUORVEX_SOURCE_DIR) + "/dist/";
const std::string dumps = std::string(QUORVEX_SOURCE_DIR) + "/tests/data/first_screen/";

constexpr int rows = 25;
constexpr int shownCols = 79;  // column 79 is never written by the editor
constexpr std::int32_t lookTick = 100;

struct Case {
    const char* name;
    bool avatar;
    bool lineCodes;
    bool reply;
};

const Case cases[] = {
    {"AnsiNewMessage", false, false, false},          {"AnsiReply", false, false, true},
    {"AnsiLineCodesNewMessage", false, true, false},  {"AnsiLineCodesReply", false, true, true},
    {"AvatarNewMessage", true, false, false},         {"AvatarReply", true, false, true},
    {"AvatarLineCodesNewMessage", true, true, false}, {"AvatarLineCodesReply", true, true, true},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string cellText(std::uint8_t ch) {
    std::string s;
    Utf8Codec::appendCell(ch, s);
    return s;
}

// A PC attribute as the emulator's colour indexes: ANSI numbers, 8 for bright.
int ansiForeground(TextAttr a) { return AnsiColour::fromPc(a & 7) | (a & 8); }
int ansiBackground(TextAttr a) { return AnsiColour::fromPc((a >> 4) & 7); }

// A screen as kept in the data files: the cursor, then per row its text in
// UTF-8 and its attributes in hex, columns 0 to 78.
struct Dump {
    int cursorCol = -1, cursorRow = -1;
    std::vector<std::string> text;
    std::vector<std::vector<TextAttr>> attrs;

    static Dump of(const Console& c) {
        Dump d;
        d.cursorCol = c.cursorCol();
        d.cursorRow = c.cursorRow();
        for (int r = 0; r < rows; ++r) {
            std::string t;
            std::vector<TextAttr> a;
            for (int col = 0; col < shownCols; ++col) {
                t += cellText(c.cell(col, r).ch);
                a.push_back(c.cell(col, r).attr);
            }
            d.text.push_back(t);
            d.attrs.push_back(a);
        }
        return d;
    }

    std::string write() const {
        std::string s = "cursor " + std::to_string(cursorCol) + " " + std::to_string(cursorRow) + "\n";
        for (const std::string& t : text) s += t + "\n";
        for (const auto& row : attrs) {
            for (TextAttr a : row) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02X", a);
                s += hex;
            }
            s += "\n";
        }
        return s;
    }

    static Dump read(const std::string& bytes) {
        Dump d;
        std::istringstream in(bytes);
        std::string word, line;
        in >> word >> d.cursorCol >> d.cursorRow;
        std::getline(in, line);
        for (int r = 0; r < rows && std::getline(in, line); ++r) d.text.push_back(line);
        for (int r = 0; r < rows && std::getline(in, line); ++r) {
            std::vector<TextAttr> a;
            for (std::size_t i = 0; i + 1 < line.size(); i += 2)
                a.push_back(static_cast<TextAttr>(std::stoi(line.substr(i, 2), nullptr, 16)));
            d.attrs.push_back(a);
        }
        return d;
    }
};

class FirstScreen : public AppCaseTest<Case> {
protected:
    // Runs the editor to its first screen and feeds what went to the caller
    // to the emulator.
    void play(CallerScreen& caller) {
        const Case& c = GetParam();
        put("Quorvex.LNG", fileBytes(dist + "Quorvex.LNG"));
        put("Quorvex.HED", fileBytes(dist + "Quorvex.HED"));
        std::string settings = fileBytes(dist + "Quorvex.INI");
        const std::string shipped = "LINECODES = YES";
        std::size_t at = settings.find(shipped);
        ASSERT_NE(at, std::string::npos) << "the shipped INI sets LINECODES";
        settings.replace(at, shipped.size(), c.lineCodes ? "LINECODES = YES" : "LINECODES = NO");
        ini(settings);
        put("MSGINF", fileBytes(dist + "demo/node1/MSGINF"));
        if (c.reply) put("sys/MSGTMP", fileBytes(dist + "demo/node1/MSGTMP"));
        host.values.connectionSpeed = 38400;
        host.values.userFlags = c.avatar ? HostValues::flagAvatar : HostValues::flagAnsi;
        host.values.userName = "Demo User";
        atTick[lookTick] = [&] {
            caller.feed(host.wire.data(), host.wire.size());
            seen = Dump::of(host.console());
            looked = true;
        };
        holdUntil(lookTick + 10);
        runEditor();
        ASSERT_TRUE(looked);
    }

    Dump seen;
    bool looked = false;
};

// Blanks are compared by their background: their foreground never shows.
TEST_P(FirstScreen, ShowsWhatTheConsoleHoldsAndWhatAFullPaintShowed) {
    CallerScreen caller(GetParam().avatar ? CallerScreen::Kind::avatar437 : CallerScreen::Kind::ansi437);
    ASSERT_NO_FATAL_FAILURE(play(caller));
    const Console& console = host.console();
    ASSERT_NE(console.rowText(23), "") << "the bottom row is drawn by then";

    const char* env = std::getenv("QUORVEX_FIRST_SCREEN_DUMPS");
    std::string dumpName = GetParam().reply ? "reply.txt" : "new_message.txt";
    if (env != nullptr) {
        std::ofstream(std::string(env) + "/" + dumpName, std::ios::binary) << seen.write();
        GTEST_SKIP() << "wrote " << dumpName;
    }
    Dump before = Dump::read(fileBytes(dumps + dumpName));
    ASSERT_EQ(before.text.size(), static_cast<std::size_t>(rows)) << dumps + dumpName;
    ASSERT_EQ(before.attrs.size(), static_cast<std::size_t>(rows)) << dumps + dumpName;

    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(caller.text(r, 0, CallerScreen::cols),
                  seen.text[static_cast<std::size_t>(r)] + cellText(console.cell(shownCols, r).ch))
            << "row " << r << " against the console";
        EXPECT_EQ(caller.text(r, 0, shownCols), before.text[static_cast<std::size_t>(r)])
            << "row " << r << " against the full paint";
        for (int col = 0; col < CallerScreen::cols; ++col) {
            const Console::Cell& ours = console.cell(col, r);
            bool blank = ours.ch == ' ';
            std::string where = "row " + std::to_string(r) + " col " + std::to_string(col);
            ASSERT_EQ(caller.background(r, col), ansiBackground(ours.attr))
                << where << " against the console";
            if (!blank) {
                ASSERT_EQ(caller.foreground(r, col), ansiForeground(ours.attr)) << where;
            }
            if (col >= shownCols) continue;
            TextAttr full = before.attrs[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)];
            ASSERT_EQ(caller.background(r, col), ansiBackground(full)) << where << " against the full paint";
            if (!blank) {
                ASSERT_EQ(caller.foreground(r, col), ansiForeground(full)) << where;
            }
        }
    }
    EXPECT_EQ(caller.cursorCol(), console.cursorCol());
    EXPECT_EQ(caller.cursorRow(), console.cursorRow());
    EXPECT_EQ(caller.cursorCol(), before.cursorCol);
    EXPECT_EQ(caller.cursorRow(), before.cursorRow);
}

// The screen is cleared once, and after the header nothing is cleared
// again: the text window's rows, the question's and the status line's row
// are all black in the shipped colours, as the clear left them.
TEST_P(FirstScreen, ClearsOnceAndNothingTwice) {
    CallerScreen caller(GetParam().avatar ? CallerScreen::Kind::avatar437 : CallerScreen::Kind::ansi437);
    ASSERT_NO_FATAL_FAILURE(play(caller));
    const std::string& wire = host.wire;
    EXPECT_EQ(count(wire, "\x1b[2J"), 1u);
    std::size_t header = wire.find("Demo User");
    ASSERT_NE(header, std::string::npos);
    std::string after = wire.substr(header);
    EXPECT_EQ(count(after, GetParam().avatar ? "\x16\x07" : "\x1b[K"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Runs, FirstScreen, ::testing::ValuesIn(cases), CaseName());

}  // namespace
