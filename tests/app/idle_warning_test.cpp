#include "app/idle_warning.h"

#include "app_fixture.h"

namespace apptest {
namespace {

const std::string warningText = "No key for a while: the session ends in %u seconds unless you type.";
const std::string draftWarningText =
    "No key: the session ends in %u seconds unless you type. Your text is kept.";
const std::string productLine = "Quorvex v2.11";

std::string withSeconds(std::string text, const std::string& seconds) {
    return text.replace(text.find("%u"), 2, seconds);
}

// The scripted host sleeps as a real one does and ends the session after
// its idle time-out; each wait is kept with what the caller sees meanwhile.
class IdleTest : public AppTest {
protected:
    struct Seen {
        std::int32_t at;
        std::int32_t ticks;
        std::string bottom;
        std::vector<Console::Cell> cells;  // the bottom row
        int cursorCol, cursorRow;
        std::size_t bells;  // waits so far with a BEL before them
        std::string screen;
    };

    void SetUp() override {
        AppTest::SetUp();
        host.idleJumps = true;
        host.onRelease = [this](ScriptedHost& h) {
            if (seen.size() >= h.idleWaits.size()) return;
            if (h.console().takeBell()) ++bells;
            Seen s{h.idleWaits.back().at,   h.idleWaits.back().ticks, bottomRow(), {},
                   h.console().cursorCol(), h.console().cursorRow(),  bells,       {}};
            for (int c = 0; c < Console::width; ++c) s.cells.push_back(h.console().cell(c, 23));
            for (int r = 0; r < 24; ++r) s.screen += row(r) + "\n";
            seen.push_back(s);
        };
    }

    // The first wait from tick on.
    const Seen* waitFrom(std::int32_t tick) const {
        for (const Seen& s : seen)
            if (s.at >= tick) return &s;
        return nullptr;
    }
    // The first wait with the warning on the bottom row.
    const Seen* firstWarned() const {
        for (const Seen& s : seen)
            if (s.bottom.find("the session ends in") != std::string::npos) return &s;
        return nullptr;
    }

    std::vector<Seen> seen;
    std::size_t bells = 0;
};

// --- when it falls due ----------------------------------------------------------

struct TimingCase {
    const char* name;
    std::int32_t timeOut;  // ticks
    std::string iniText;
    bool drafts;
    std::int32_t warnAt;
    std::string seconds;  // as the warning says them
};

class IdleTimingTest : public IdleTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(IdleTimingTest, WarnsWithTheBellAheadOfTheEndAndSleepsUntilThen) {
    const TimingCase& c = GetParam();
    ini(c.iniText);
    host.sessionIdleTicks = c.timeOut;
    host.values.keepDrafts = c.drafts;
    EXPECT_FALSE(runEditor());
    EXPECT_TRUE(host.idledOut);
    EXPECT_EQ(host.ticks, c.timeOut + 1) << "the host ends the session at its time-out";

    const Seen* warned = firstWarned();
    ASSERT_NE(warned, nullptr) << "no warning before the end";
    EXPECT_EQ(warned->at, c.warnAt);
    std::string text = withSeconds(c.drafts ? draftWarningText : warningText, c.seconds);
    EXPECT_EQ(warned->bottom, std::string((80 - text.size()) / 2, ' ') + text);
    EXPECT_EQ(warned->cells[40].attr, 0x4E) << "in the warning colour";
    EXPECT_EQ(warned->bells, 1u);
    for (const Seen& s : seen) {
        if (s.at < c.warnAt) {
            EXPECT_EQ(s.bells, 0u) << "at " << s.at;
            EXPECT_LE(s.at + s.ticks, c.warnAt) << "a wait at " << s.at << " sleeps past the warning";
            EXPECT_GE(s.ticks, 0) << "a wait at " << s.at << " without end would miss the warning";
        } else {
            EXPECT_EQ(s.ticks, -1) << "after the warning only a key or the host's end is due: at " << s.at;
        }
    }
    EXPECT_EQ(seen[seen.size() - 2].at + seen[seen.size() - 2].ticks, c.warnAt)
        << "the wait before the warning ends just as it falls due";
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleTimingTest,
                         ::testing::Values(
                             // 200 s: a minute before the end; the status line's rotation comes
                             // and goes before it.
                             TimingCase{"LongTimeOut", 3640, "", false, 3641 - 1092, "60"},
                             TimingCase{"ThreeMinutes", 3276, "", false, 3277 - 1092, "60"},
                             // Shorter: at two thirds of it.
                             TimingCase{"TwoMinutes", 2184, "", false, 2185 - 728, "40"},
                             TimingCase{"FourSeconds", 72, "", false, 73 - 24, "1"},
                             TimingCase{"FourSecondsWithDrafts", 72, "", true, 73 - 24, "1"},
                             // The status line stands still; the warning still comes.
                             TimingCase{"StopBanner", 72, "[GENERAL]\nSTOPBANNER = ON\n", false, 73 - 24,
                                        "1"}),
                         CaseName());

TEST(IdleWarningLead, AMinuteOrAThirdOfAShorterTimeOut) {
    struct {
        std::int32_t limit, lead;
    } cases[] = {{0, 0},       {18, 6},      {72, 24},     {2184, 728},
                 {3275, 1092}, {3276, 1092}, {3640, 1092}, {1572480, 1092}};
    for (auto c : cases) EXPECT_EQ(IdleWarning::leadTicks(c.limit), c.lead) << c.limit;
}

// --- a key takes it away --------------------------------------------------------

TEST_F(IdleTest, TheKeyIsTypedTakesTheWarningAwayAndStartsTheTimeOutAgain) {
    host.sessionIdleTicks = 72;  // warned at 49
    host.typeCaller("zq", 60);
    EXPECT_FALSE(runEditor());
    EXPECT_TRUE(host.idledOut);
    EXPECT_EQ(host.ticks, 60 + 73) << "the time-out counts from the key";

    const Seen* after = waitFrom(60);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->bottom.find(productLine), std::string::npos)
        << "the status line is back: " << after->bottom;
    EXPECT_NE(after->screen.find("zq"), std::string::npos) << "the key was typed into the text:\n"
                                                           << after->screen;
    EXPECT_EQ(after->bells, 1u);
    const Seen* again = waitFrom(61);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->at, 60 + 49) << "warned again two thirds of the time-out after the key";
    EXPECT_NE(again->bottom.find("the session ends in"), std::string::npos) << again->bottom;
    EXPECT_EQ(again->bells, 2u);
}

// --- over a lent bottom row -------------------------------------------------------

// The row is lent when the warning falls due; the key that takes it away
// would answer what the row showed, and only brings that back.
struct LentCase {
    const char* name;
    std::string iniText;
    bool reply;          // sys/MSGTMP holds a message: the full-quote question
    bool sysop;          // the caller is the sysop (import and write)
    std::string keys;    // typed at tick 5, one a tick
    std::string row;     // what the lent row shows
    std::string answer;  // the key at tick 70, which would answer it
};

class IdleLentTest : public IdleTest, public ::testing::WithParamInterface<LentCase> {};

TEST_P(IdleLentTest, WarningCoversTheRowAndTheKeyOnlyBringsItBack) {
    const LentCase& c = GetParam();
    ini(c.iniText);
    if (c.reply) put("sys/MSGTMP", "Quoted line\n");
    if (c.sysop) host.values.userName = "Sysop";
    host.sessionIdleTicks = 72;
    std::int32_t lastKey = 5;
    for (char k : c.keys) host.typeCaller(std::string(1, k), lastKey++);
    --lastKey;
    if (c.keys.empty()) lastKey = 0;
    host.typeCaller(c.answer, 70);
    EXPECT_FALSE(runEditor()) << "the key answered the row";
    EXPECT_TRUE(host.idledOut);
    EXPECT_EQ(host.ticks, 70 + 73);

    const Seen* warned = firstWarned();
    ASSERT_NE(warned, nullptr);
    EXPECT_EQ(warned->at, lastKey + 49);
    EXPECT_EQ(warned->bells, 1u);
    const Seen& lent = seen[static_cast<std::size_t>(warned - seen.data()) - 1];
    EXPECT_NE(lent.bottom.find(c.row), std::string::npos) << lent.bottom;
    EXPECT_EQ(lent.at + lent.ticks, warned->at) << "the lent row slept until the warning was due";
    EXPECT_EQ(warned->cursorCol, lent.cursorCol);
    EXPECT_EQ(warned->cursorRow, lent.cursorRow);

    const Seen* back = waitFrom(70);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->bottom, lent.bottom);
    EXPECT_TRUE(back->cells == lent.cells) << "the row's colours are back too";
    EXPECT_EQ(back->cursorCol, lent.cursorCol);
    EXPECT_EQ(back->cursorRow, lent.cursorRow);
    EXPECT_EQ(back->screen, lent.screen) << "nothing else changed";
    EXPECT_EQ(back->ticks, 49) << "the warning is due again two thirds of the time-out after the key";
    EXPECT_FALSE(exists("sys/MSGTMP") && read("sys/MSGTMP") != "Quoted line\n") << "nothing was saved";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleLentTest,
    ::testing::Values(
        // S would save and end the run.
        LentCase{"MenuBar", "", false, false, "\x0f", "[S]ave", "s"},
        // The shipped colours have hot letters of their own.
        LentCase{"MenuBarOfTwoColours",
                 "[MENUBAR]\nFOREGROUND = YELLOW\nBACKGROUND = BLUE\nHFOREGROUND = +WHITE\n", false, false,
                 "\x0f", "[A]bort", "a"},
        // y would leave without saving.
        LentCase{"LeaveQuestion", "", false, false,
                 "abc\x0f"
                 "a",
                 "Leave without saving", "y"},
        // y would take the whole message as the text.
        LentCase{"FullQuoteQuestion", "[GENERAL]\nALLOWFULLQUOTE = ON\n", true, false, "", "Quote all?", "y"},
        // c would be typed into the name.
        LentCase{"FileNamePrompt", "", false, true, "\x0fiab", "File name:ab", "c"}),
    CaseName());

}  // namespace
}  // namespace apptest
