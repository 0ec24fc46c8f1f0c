// What a sysop meets first: the usage and version a Debian tool prints, the
// manual page, and the complaints about a bad command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/editor_session.h"
#include "tests/support/file_contents.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

struct Asked {
    const char* name;
    std::vector<std::string> args;
    std::string printed;  // the start of standard output
};

void PrintTo(const Asked& a, std::ostream* os) { *os << a.name; }

class AskedAboutItself : public ::testing::TestWithParam<Asked> {};

// Printed and done: no editor session, and the node as it was.
TEST_P(AskedAboutItself, PrintsAndLeavesTheNodeAlone) {
    const Asked& c = GetParam();
    EditorSession node;  // only for its directory
    std::set<std::string> before = entries(node.dir());
    std::string answered = node.fileBytes("MSGTMP");
    CommandResult r = runQuorvex(c.args, 5000, node.dir());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind(c.printed, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no screen drawn";
    EXPECT_EQ(entries(node.dir()), before);
    EXPECT_EQ(node.fileBytes("MSGTMP"), answered);
}

const Asked askedCases[] = {
    {"DashH", {"-h"}, "Usage: quorvex"},
    {"DashQuestionMark", {"-?"}, "Usage: quorvex"},
    {"LongHelp", {"--help"}, "Usage: quorvex"},
    {"DashCapitalV", {"-V"}, "quorvex 2.11\n"},
    {"LongVersion", {"--version"}, "quorvex 2.11\n"},
    {"AfterEditorOptions", {"-S", "reply.txt", "-h"}, "Usage: quorvex"},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, AskedAboutItself, ::testing::ValuesIn(askedCases),
                         [](const auto& test) { return std::string(test.param.name); });

// -S takes the next word whatever it is; a file named "-h" is a name.
TEST(CommandLine, AValueOfAnEditorOptionIsNotTakenForHelp) {
    EditorSession s;
    ASSERT_TRUE(s.start({"-S", "-h"}));
    ASSERT_TRUE(s.waitForAnyRow("Quote")) << s.dump();
    s.hangUp();
    ASSERT_TRUE(s.waitExit(3000));
}

TEST(CommandLine, HelpGivesRangesFilesAndExitStatuses) {
    CommandResult r = runQuorvex({"--help"});
    for (const char* part : {"3 to 255", "0 to 65535", "Files:", "MSGINF", "Quorvex.INI", "syslog",
                             "Exit status:", "128+N", "-L file", "-S file"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " in\n" << r.out;
    }
}

// Synchronet passes the caller's rows as set, up to 999: the editor runs.
TEST(CommandLine, AScreenLengthBeyondTheRangeStillRuns) {
    EditorSession s;
    ASSERT_TRUE(s.start({"--screen-length", "999"}));
    ASSERT_TRUE(s.waitForAnyRow("Quote")) << s.dump();
    s.hangUp();
    ASSERT_TRUE(s.waitExit(3000));
    EXPECT_TRUE(WIFEXITED(s.exitStatus()) && WEXITSTATUS(s.exitStatus()) == 0) << s.exitStatus();
}

// Each complaint says what it enforces.
TEST(CommandLine, ComplaintsSayWhatIsWanted) {
    EditorSession node;
    struct Bad {
        std::vector<std::string> args;
        std::string said;
    } bad[] = {
        {{"--screen-length", "many"}, "bad screen length (a number; 3 to 255 are used): many"},
        {{"--speed", "-1"}, "bad speed (0 to 2147483647): -1"},
        {{"--system-dir", node.path("MSGINF")}, "not a directory: " + node.path("MSGINF")},
        {{"--system-dir", node.path("none")}, "no such directory: " + node.path("none")},
    };
    for (const Bad& b : bad) {
        CommandResult r = runQuorvex(b.args);
        EXPECT_EQ(r.exitCode, 2) << b.said;
        EXPECT_EQ(r.err.rfind("quorvex: " + b.said, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

// Rendered as a sysop reads it: without a warning, with the sections a
// manual page has, and naming every host option and host setting.
TEST(ManualPage, RendersWholeAndNamesEveryOptionAndSetting) {
    const std::string page = (fs::path(QUORVEX_EXE).parent_path() / "quorvex.1").string();
    ASSERT_TRUE(fs::exists(page));
    auto run = [](const std::string& command, std::string& out) {
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
        return ::pclose(pipe);
    };
    const std::string man = "MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l " + page;
    std::string text, warnings;
    ASSERT_EQ(run(man + " 2>/dev/null", text), 0) << text;
    // What the formatter complains of goes to standard error.
    ASSERT_EQ(run(man + " 2>&1 >/dev/null", warnings), 0);
    EXPECT_EQ(warnings, "");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "KEYS", "SIGNALS",
                                "ENVIRONMENT", "EXIT STATUS", "EXAMPLE", "SEE ALSO"}) {
        EXPECT_NE(text.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
    }
    CommandResult help = runQuorvex({"--help"});
    for (std::size_t at = help.out.find("\n  --"); at != std::string::npos;
         at = help.out.find("\n  --", at + 1)) {
        std::string option = help.out.substr(at + 3, help.out.find_first_of(" \n", at + 3) - at - 3);
        EXPECT_NE(text.find(option), std::string::npos) << option << " is not in the manual page";
    }
    for (const char* setting : {"SYSOP", "ALT-F1", "LOGFILE", "FREEMEMORY", "64000", "RECEIVE", "RECEIVEWAIT",
                                "ROWS", "IDLETIMEOUT"}) {
        EXPECT_NE(text.find(setting), std::string::npos) << setting;
    }
    EXPECT_EQ(text.find("@QUORVEX"), std::string::npos) << "a path left unconfigured";
}

}  // namespace
