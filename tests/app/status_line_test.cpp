/*
 * Runs the whole editor against a scripted clock and scripted keys and compares the bottom row of
 * the screen, taken at chosen ticks, with the text due at that moment. Each test first writes its
 * INI and text files and books keys and snapshots by tick; runEditor then plays the run, and the
 * rows collected in snaps are compared afterwards. The first cases cover the rotation of the texts
 * and short messages. The later ones shrink the free memory so that a small text reaches the
 * warning and the lock, and also check what is saved.
 */
#include "app/status_line.h"

#include <algorithm>

#include "app_fixture.h"

namespace apptest {
namespace {

// The texts the row rotates through; the banner joins only when BANNERTEXT is set. The product is
// 13 characters long, so centred puts (80 - 13) / 2 = 33 blanks before it and none after it.
const std::string product = "Quorvex v2.11";
const std::string description = "Advanced full screen message editor";
const std::string banner = "Welcome to the board";

// The bottom row as the console shows a text centred on 80 columns.
std::string centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

struct TimelineCase {
    const char* name;
    std::string iniText;
    std::vector<std::pair<std::int32_t, KeyCode>> presses;    // local keys at ticks
    // The ticks lie close to both sides of an expected change: 495 and 505 enclose the one at 500.
    std::vector<std::pair<std::int32_t, std::string>> shown;  // bottom row at ticks
};

using StatusTimelineTest = AppCaseTest<TimelineCase>;

TEST_P(StatusTimelineTest, ShowsWhatTheClockAndKeysCallFor) {
    const TimelineCase& c = GetParam();
    ini(c.iniText);
    // The control character 0x02 is what makes the import of this file end in "Not a text file".
    put("bad.txt", "binary\x02stuff");
    std::int32_t last = 0;
    pressAt(c.presses);
    for (const auto& [tick, text] : c.shown) {
        snapBottomAt(tick);
        last = std::max(last, tick);
    }
    // The run must outlast the latest snapshot, or that row would not be taken. The largest tick
    // is used, so a case need not list its ticks in order.
    holdUntil(last + 5);
    runEditor();
    for (const auto& [tick, text] : c.shown) EXPECT_EQ(snaps[tick], centred(text)) << "at tick " << tick;
}

// Alt-F1 imports the file that is not text, and Alt-P prints to a directory the test does not
// create, so each key brings up its own message. The string ends inside [GENERAL], which lets a
// case append STOPBANNER to it.
const std::string imports = "[IMPORTFILES]\nALT-F1 = bad.txt\n[GENERAL]\nPRINTER = nodir/printer\n";

// A text stays for 500 ticks and Alt-B starts that interval again: pressed at 40, it moves the
// next change to 540, between the snapshots at 535 and 545. A message stays for 60 ticks, counted
// from the latest one, so a second message at 140 lasts until 200. When it goes, the rotation
// shows the next text, not the one the message covered. With STOPBANNER on, neither change comes
// by the clock.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusTimelineTest,
    ::testing::Values(
        TimelineCase{
            "RotatesTwoLines",
            "",
            {},
            {{10, product}, {495, product}, {505, description}, {995, description}, {1005, product}}},
        TimelineCase{"RotatesThreeLinesWithBanner",
                     "[GENERAL]\nBANNERTEXT = " + banner + "\n",
                     {},
                     {{505, description}, {1005, banner}, {1505, product}}},
        TimelineCase{"AltBStepsAndRestartsTheInterval",
                     "",
                     {{20, Key::altB}, {40, Key::altB}},
                     {{30, description}, {50, product}, {535, product}, {545, description}}},
        TimelineCase{"AltBThroughTheBanner",
                     "[GENERAL]\nBANNERTEXT = " + banner + "\n",
                     {{20, Key::altB}, {40, Key::altB}, {60, Key::altB}},
                     {{30, description}, {50, banner}, {70, product}}},
        TimelineCase{"ShortMessageForSixtyTicks",
                     imports,
                     {{100, Key::altF1}},
                     {{150, "Not a text file"}, {155, "Not a text file"}, {165, description}}},
        TimelineCase{"SecondMessageReplacesAndRestarts",
                     imports,
                     {{100, Key::altF1}, {140, Key::altP}},
                     {{120, "Not a text file"},
                      {150, "Could not print the message!"},
                      {195, "Could not print the message!"},
                      {205, description}}},
        TimelineCase{"StopBannerKeepsTheRow",
                     "[GENERAL]\nSTOPBANNER = ON\n",
                     {{600, Key::altB}},
                     {{550, product}, {610, description}}},
        // Ctrl-L after the message's 60 ticks draws the row again without it.
        TimelineCase{
            "StopBannerMessageExpires",
            imports + "STOPBANNER = ON\n",
            {{100, Key::altF1}, {200, Key::ctrlL}, {300, Key::altB}},
            {{150, "Not a text file"}, {190, "Not a text file"}, {210, product}, {310, description}}}),
    CaseName());

TEST_F(AppTest, StatusRowIsClearedInItsColour) {
    ini("[MENUBAR]\nFOREGROUND = BLACK\nBACKGROUND = WHITE\n");
    holdUntil(20);
    runEditor();
    // 0x70 is white (7) as background and black (0) as foreground. The product covers columns 33
    // to 45, so these three columns hold no text and show the colour of the cleared row.
    for (int col : {0, 30, 78}) EXPECT_EQ(host.console().cell(col, 23).attr, 0x70) << "column " << col;
}

// A text buffer of 1600 characters, filled with the load file.
struct FillCase {
    const char* name;
    int words;           // "abcd " words loaded
    // Tick 30 lies between the two snapshots, so before shows the effect of loading alone and
    // after that of the keys.
    std::string keys;    // typed by the caller at tick 30
    std::string before;  // bottom row at tick 20
    std::string after;   // bottom row at tick 100
};

using FillTest = AppCaseTest<FillCase>;

// Each word is five characters with its blank, so n words fill 5n characters of the buffer.
std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "abcd ";
    return s;
}

TEST_P(FillTest, WarnsAtNinetyAndLocksAtNinetyNine) {
    const FillCase& c = GetParam();
    // The capacity is half of what is free above 60000 bytes, here 1600 characters.
    host.freeBytes = 60000 + 2 * 1600;
    ini("[GENERAL]\nALLOWFULLQUOTE = ON\n");
    put("load.txt", words(c.words));
    host.typeCaller(c.keys, 30);
    snapBottomAt(20);
    snapBottomAt(100);
    holdUntil(105);
    runEditor({"-L", path("load.txt")});
    EXPECT_EQ(snaps[20], centred(c.before));
    EXPECT_EQ(snaps[100], centred(c.after));
}

// Of 1600 characters, 90 per cent is 1440 and 99 per cent is 1584. 287 words are 1435 characters,
// just below the warning, and ten typed letters make 1445. 290 words are 1450 and warn at once;
// 318 words are 1590 and lock at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillTest,
    ::testing::Values(FillCase{"BelowNinety", 287, "", product, product},
                      FillCase{"TypingReachesNinety", 287, "abcdefghij", product, "Nearly full"},
                      FillCase{"LoadedAtNinety", 290, "", "Nearly full", "Nearly full"},
                      FillCase{"CutBelowNinety", 290, "\x19", "Nearly full", product},
                      FillCase{"NinetyNine", 318, "", "Text full! Locked", "Text full! Locked"},
                      FillCase{"LockedTextIgnoresTyping", 318, "xyz", "Text full! Locked",
                               "Text full! Locked"}),
    CaseName());

TEST_F(AppTest, LockEndsWhenDrainedBelowNinety) {
    host.freeBytes = 60000 + 2 * 1600;
    ini("[GENERAL]\nALLOWFULLQUOTE = ON\nADDTAG = OFF\n");
    const std::string loaded = words(318);
    put("load.txt", loaded);
    // Forty words are 200 characters, which takes the text from 1590 to 1390, below the 1440 at
    // which the lock ends.
    host.typeCaller(std::string(40, '\x14'), 30);  // Ctrl-T deletes words even when locked
    snapBottomAt(100);
    // The x shows that typing works again. The saved file holds everything after the x, so what
    // \x19 cuts has to come back with \x15.
    host.typeCaller("x\x19\x15", 110);
    host.typeCaller("\x1a", 130);
    EXPECT_TRUE(runEditor({"-L", path("load.txt"), "-S", path("out.txt")}));
    EXPECT_EQ(snaps[100], centred(product));
    EXPECT_EQ(read("out.txt").value_or(""), "x" + loaded.substr(200)) << "the first words went, then x came";
}

// A burst of keys (a fast typist, a paste) runs into the lock on the key
// that reaches 99 per cent, with or without the rotation running, and what
// was typed up to there is saved in order.
struct BurstCase {
    const char* name;
    std::uint32_t freeBytes;
    std::string iniText;
    int wordsLoaded;
    std::string typed;
    std::size_t kept;  // characters of typed that are saved
};

using BurstTest = AppCaseTest<BurstCase>;

// Short lines make the rows run out first: all 130 lines with "abc" are 545 characters, far from
// 2000. The first 98 lines are 9 * 3 + 89 * 4 = 383 characters, which is the part kept.
std::string numberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "R" + std::to_string(i) + "\r";
    return s;
}

std::string withoutCarriageReturns(std::string s) {
    std::erase(s, '\r');
    return s;
}

TEST_P(BurstTest, LocksOnTheKeyAndKeepsTheOrder) {
    const BurstCase& c = GetParam();
    host.freeBytes = c.freeBytes;
    ini("[GENERAL]\nALLOWFULLQUOTE = ON\nADDTAG = OFF\n" + c.iniText);
    std::vector<std::string> args = {"-S", path("out.txt")};
    if (c.wordsLoaded > 0) {
        put("load.txt", words(c.wordsLoaded));
        args.insert(args.begin(), {"-L", path("load.txt")});
    }
    host.typeCaller(c.typed, 30);
    // Tick 300 is long after the 60 ticks of a short message, so the lock text is seen to stay.
    snapBottomAt(300);
    host.typeCaller("\x1a", 310);
    EXPECT_TRUE(runEditor(args));
    EXPECT_EQ(snaps[300], centred("Text full! Locked"));
    // The cursor starts at the top of the loaded text, so the typed characters are saved before
    // the loaded words. In the first case 1500 loaded characters leave room for 84 up to 1584.
    std::string expected = c.typed.substr(0, c.kept);
    std::replace(expected.begin(), expected.end(), '\r', '\n');  // Enter
    expected += words(c.wordsLoaded);
    EXPECT_EQ(withoutCarriageReturns(read("out.txt").value_or("")), expected);
}

// Has no section line of its own, as the test appends it to its [GENERAL] settings.
const std::string stopBanner = "STOPBANNER = ON\n";

// 1600 characters lock at 1584; 2000 characters and 125 rows lock at 99
// rows, that is after the 98th line end.
INSTANTIATE_TEST_SUITE_P(Cases, BurstTest,
                         ::testing::Values(BurstCase{"Characters", 63200, "", 300, std::string(100, 'x'), 84},
                                           BurstCase{"CharactersWithStopBanner", 63200, stopBanner, 300,
                                                     std::string(100, 'x'), 84},
                                           BurstCase{"Rows", 64000, "", 0, numberedLines(130) + "abc",
                                                     numberedLines(98).size()},
                                           BurstCase{"RowsWithStopBanner", 64000, stopBanner, 0,
                                                     numberedLines(130) + "abc", numberedLines(98).size()}),
                         CaseName());

}  // namespace
}  // namespace apptest
