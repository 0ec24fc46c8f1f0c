// The host's idle time-out on a real line: the caller (or the sysop) is
// warned with the bell before the session ends, a key keeps it, and silence
// ends it.
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"

namespace {

using namespace scenario;
using scenario::PrintTo;  // a case prints as its name

constexpr int idleWarningEntry = 32;
constexpr int idleDraftWarningEntry = 33;

// The shipped text with the seconds a time-out of 4 seconds leaves: a third.
std::string warningOf(int entry) {
    std::string text = languageText(entry);
    return text.replace(text.find("%u"), 2, "1");
}

struct IdleCase {
    const char* name;
    CallerScreen::Kind kind;
    std::vector<std::string> options;
    int warning;  // the language entry
};

class IdleOnTheLine : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleOnTheLine, WarnsWithTheBellAKeyKeepsTheSessionAndSilenceEndsIt) {
    const IdleCase& c = GetParam();
    EditorSession s(c.kind);
    s.writeFile("host.ini", "IDLETIMEOUT = 4\nLOGFILE = " + s.path("door.log") + "\n");
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--host-config", s.path("host.ini")});
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, options));
    s.send("Hello");
    ASSERT_TRUE(s.waitForText(firstTextRow, "Hello")) << s.dump();
    EXPECT_EQ(s.screen().bells(), 0);
    std::string warning = warningOf(c.warning);
    std::string statusLine = s.screen().row(statusRow);

    // Two thirds of the time-out after the last key.
    ASSERT_TRUE(s.waitForText(statusRow, warning, 10000)) << s.dump();
    EXPECT_EQ(s.screen().bells(), 1) << "the bell rings with the warning";
    EXPECT_EQ(s.screen().row(firstTextRow), "Hello");

    // A key: typed, the warning gone, the status line back.
    s.send("!");
    ASSERT_TRUE(s.waitFor([&](const CallerScreen& screen) {
        return screen.row(firstTextRow) == "Hello!" && screen.row(statusRow) == statusLine;
    })) << s.dump();
    EXPECT_FALSE(s.exited());

    // The time-out counts from that key, which came after two thirds of the
    // first: this warning falls past the end the session would have had.
    ASSERT_TRUE(s.waitForText(statusRow, warning, 10000)) << s.dump();
    EXPECT_EQ(s.screen().bells(), 2);

    // Silence: the session ends at the time-out.
    ASSERT_TRUE(s.waitExit(10000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s)) << s.exitStatus();
    std::string log = s.fileBytes("door.log");
    EXPECT_NE(log.find("No key for too long"), std::string::npos) << log;
    if (c.warning == idleDraftWarningEntry) {
        EXPECT_EQ(s.fileBytes("MSGTMP").rfind("Hello!\x1aQuorvex draft ", 0), 0u) << "the text was kept";
    } else {
        EXPECT_FALSE(s.exists("MSGTMP"));
    }
}

const IdleCase idleCases[] = {
    {"AnsiCaller", CallerScreen::Kind::ansi437, {"--emulation", "ansi"}, idleWarningEntry},
    {"AvatarCaller", CallerScreen::Kind::avatar437, {"--emulation", "avatar"}, idleWarningEntry},
    {"Sysop", CallerScreen::Kind::utf8, {"--local"}, idleWarningEntry},
    {"AnsiCallerWithDrafts", CallerScreen::Kind::ansi437, {"--drafts"}, idleDraftWarningEntry},
};

INSTANTIATE_TEST_SUITE_P(PtySession, IdleOnTheLine, ::testing::ValuesIn(idleCases), caseName);

}  // namespace
