// Callers' keys as xterm, SyncTERM and a terminal that never answers send
// them, through the real executable on a pty, down to the saved MSGTMP.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/e2e/editor_session.h"

namespace {

constexpr int firstTextRow = 5;  // [TEXTWINDOW] ROW of the shipped settings
const std::string tagBlock = "\r\n\r\n___Quorvex v2.11\r\n";

// What a terminal answers to ESC [ c and what its keys send.
struct TerminalKind {
    const char* name;
    std::string answer;  // empty: no answer
    std::string backspace, del, ctrlLeft, ctrlRight, shiftUp, f5;
};

const TerminalKind xterm{"Xterm",     "\x1b[?1;2c", "\x7f",      "\x1b[3~",
                         "\x1b[1;5D", "\x1b[1;5C",  "\x1b[1;2A", "\x1b[15~"};
const TerminalKind syncterm{
    "Syncterm", "\x1b[=67;84;101;114;109;49;51;49c", "\x08", "\x7f", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;2A",
    "\x1bOt"};
// PuTTY's keys from a terminal that keeps quiet: 7F stays delete at the cursor.
const TerminalKind silent{"Silent", "", "\x7f", "\x1b[3~", "\x1bOD", "\x1bOC", "\x1b[1;2A", "\x1b[15~"};

struct KeyScenario {
    const char* name;
    std::string (*typed)(const TerminalKind&);
    std::string (*saved)(const TerminalKind&);
};

const KeyScenario scenarios[] = {
    {"Backspace", [](const TerminalKind& t) { return "abcd" + t.backspace; },
     [](const TerminalKind& t) { return std::string(t.answer.empty() ? "abcd" : "abc"); }},
    {"Delete", [](const TerminalKind& t) { return "abcd\x1b[D\x1b[D" + t.del; },
     [](const TerminalKind&) { return std::string("abd"); }},
    {"CtrlLeftRight",
     [](const TerminalKind& t) {
         return "one two three" + t.ctrlLeft + t.ctrlLeft + "X" + t.ctrlRight + "Y";
     },
     [](const TerminalKind&) { return std::string("one Xtwo Ythree"); }},
    {"ShiftUp", [](const TerminalKind& t) { return "first line\rsecond" + t.shiftUp + "X"; },
     [](const TerminalKind&) { return std::string("first Xline\r\nsecond"); }},
    {"F5", [](const TerminalKind& t) { return "ab" + t.f5 + "c"; },
     [](const TerminalKind&) { return std::string("abc"); }},
};

struct KeyCase {
    const TerminalKind* terminal;
    const KeyScenario* scenario;
};

class CallerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CallerKeys, SaveTheExactText) {
    const TerminalKind& t = *GetParam().terminal;
    const KeyScenario& k = *GetParam().scenario;
    EditorSession s;
    std::filesystem::remove(s.path("MSGTMP"));  // a new message: no question first
    s.answerDeviceAttributes(t.answer);
    ASSERT_TRUE(s.start({"--user", "Demo User"}));
    ASSERT_TRUE(s.waitForOutput("\x1b[c")) << "the terminal is asked";
    ASSERT_TRUE(s.waitForText(1, "Demo User")) << s.dump();
    s.send(k.typed(t));
    std::string saved = k.saved(t);
    std::string firstRow = saved.substr(0, saved.find('\r'));
    ASSERT_TRUE(s.waitFor([&](const CallerScreen& c) { return c.row(firstTextRow) == firstRow; }))
        << s.dump();
    s.send("\x1a");  // queued behind every key typed, so saved after them
    ASSERT_TRUE(s.waitExit(8000)) << s.dump();
    EXPECT_TRUE(WIFEXITED(s.exitStatus()) && WEXITSTATUS(s.exitStatus()) == 0);
    EXPECT_EQ(s.fileBytes("MSGTMP"), saved + tagBlock) << s.dump();
}

std::vector<KeyCase> allCases() {
    std::vector<KeyCase> cases;
    for (const TerminalKind* t : {&xterm, &syncterm, &silent})
        for (const KeyScenario& k : scenarios) cases.push_back({t, &k});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Terminals, CallerKeys, ::testing::ValuesIn(allCases()), [](const auto& test) {
    return std::string(test.param.terminal->name) + test.param.scenario->name;
});

// The help's "press any key" is answered with whatever key the caller
// reaches for; a key that sends a sequence is taken whole, so none of it is
// typed into the message afterwards.
struct LeavingKey {
    const char* name;
    std::string bytes;
};

void PrintTo(const LeavingKey& k, std::ostream* os) { *os << k.name; }

class HelpLeftWith : public ::testing::TestWithParam<LeavingKey> {};

TEST_P(HelpLeftWith, TypesNothingIntoTheMessage) {
    EditorSession s;
    std::filesystem::remove(s.path("MSGTMP"));
    ASSERT_TRUE(s.start({"--user", "Demo User"}));
    ASSERT_TRUE(s.waitForText(1, "Demo User")) << s.dump();
    s.send("ab");
    ASSERT_TRUE(s.waitForText(firstTextRow, "ab")) << s.dump();
    s.send("\x0e");  // Ctrl-N: the help
    ASSERT_TRUE(s.waitForAnyRow("Press any key to return to your message.")) << s.dump();
    s.send(GetParam().bytes);
    ASSERT_TRUE(s.waitForText(firstTextRow, "ab")) << s.dump();
    // A lone Esc is told from a sequence by the pause after it.
    s.pumpFor(700);
    s.send("c\x1a");
    ASSERT_TRUE(s.waitExit(8000)) << s.dump();
    EXPECT_TRUE(WIFEXITED(s.exitStatus()) && WEXITSTATUS(s.exitStatus()) == 0);
    EXPECT_EQ(s.fileBytes("MSGTMP"), "abc" + tagBlock) << s.dump();
}

const LeavingKey leavingKeys[] = {
    {"Down", "\x1b[B"},
    {"F1AsSyncTermSendsIt", "\x1b[11~"},
    {"F1AsXtermSendsIt", "\x1bOP"},
    {"XtermCtrlRight", "\x1b[1;5C"},
    {"PuttyCtrlLeft", "\x1bOD"},
    {"LoneEsc", "\x1b"},
    {"Letter", "x"},
};

INSTANTIATE_TEST_SUITE_P(CallerKeys, HelpLeftWith, ::testing::ValuesIn(leavingKeys),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
