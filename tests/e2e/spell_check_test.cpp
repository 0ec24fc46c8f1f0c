// F7, the spell check, through the real executable on a pty with Debian's
// en_US dictionary (hunspell-en-us), down to the saved MSGTMP.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/editor_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int firstTextRow = 5;  // [TEXTWINDOW] ROW of the shipped settings
constexpr int bottomRow = 23;    // the caller's 24 rows
const std::string tagBlock = "\r\n\r\n___Quorvex v2.11\r\n";
const std::string quoted = " AW> Thsi quoted row has a mispelt wrod\r\n";

// F7 as the caller's terminal sends it: xterm and PuTTY have only the CSI
// form; xterm's Shift-F7 is the same key to the editor.
struct F7Form {
    const char* name;
    std::string bytes;
};
const F7Form forms[] = {{"Csi", "\x1b[18~"}, {"CsiWithShift", "\x1b[18;2~"}};

bool hasDictionary() {
    return fs::exists("/usr/share/hunspell/en_US.aff") && fs::exists("/usr/share/hunspell/en_US.dic");
}

// The digit the bottom row shows before suggestion, or 0.
char digitOf(const std::string& row, const std::string& suggestion) {
    for (char d = '1'; d <= '9'; ++d) {
        std::string item = std::string(1, d) + " " + suggestion;
        std::size_t at = row.find(item);
        if (at != std::string::npos && (at + item.size() == row.size() || row[at + item.size()] == ' '))
            return d;
    }
    return 0;
}

// Starts a session answering the message quoted whole: the node's message
// is one quoted row with misspelt words, and the caller types a row of its
// own above it.
void startWithQuote(EditorSession& s, const std::string& own) {
    s.writeFile("MSGTMP", quoted);
    ASSERT_TRUE(s.start({"--user", "Demo User"}));
    ASSERT_TRUE(s.waitForText(bottomRow, "Quote the whole message?")) << s.dump();
    s.send("y");
    ASSERT_TRUE(s.waitForText(firstTextRow, quoted.substr(0, quoted.size() - 2))) << s.dump();
    s.send(own + "\r");
    ASSERT_TRUE(s.waitForText(firstTextRow, own)) << s.dump();
}

class SpellCheck : public ::testing::TestWithParam<F7Form> {};

TEST_P(SpellCheck, OffersOnlyTheCallersWordsAndDigitsReplaceThem) {
    if (!hasDictionary()) GTEST_SKIP() << "hunspell-en-us is not installed";
    EditorSession s;
    startWithQuote(s, "Thsi is my frend.");
    if (HasFatalFailure()) return;
    s.send(GetParam().bytes);
    // The first word: the cursor on it, its suggestions on the bottom row.
    ASSERT_TRUE(s.waitFor([](const CallerScreen& c) { return digitOf(c.row(bottomRow), "This") != 0; }))
        << s.dump();
    EXPECT_TRUE(s.waitFor([](const CallerScreen& c) {
        return c.cursorRow() == firstTextRow && c.cursorCol() == 0;
    })) << s.dump();
    EXPECT_NE(s.screen().row(bottomRow).find("Spelling:"), std::string::npos) << s.dump();
    s.send(std::string(1, digitOf(s.screen().row(bottomRow), "This")));
    // The second: "frend", at column 11.
    ASSERT_TRUE(s.waitFor([](const CallerScreen& c) {
        return c.cursorCol() == 11 && digitOf(c.row(bottomRow), "friend") != 0;
    })) << s.dump();
    EXPECT_EQ(s.screen().row(firstTextRow).rfind("This is my frend.", 0), 0u) << s.dump();
    s.send(std::string(1, digitOf(s.screen().row(bottomRow), "friend")));
    // The quoted row's words are never offered: the check is done.
    ASSERT_TRUE(s.waitForText(bottomRow, "Spell check done.")) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(8000)) << s.dump();
    EXPECT_TRUE(WIFEXITED(s.exitStatus()) && WEXITSTATUS(s.exitStatus()) == 0);
    EXPECT_EQ(s.fileBytes("MSGTMP"), "This is my friend.\r\n" + quoted + tagBlock);
}

TEST_P(SpellCheck, WithoutTheDictionaryItSaysSoAndChangesNothing) {
    EditorSession s;
    // A copy of the program whose settings name a dictionary no system has.
    const fs::path program = fs::path(s.dir()) / "program";
    fs::create_directory(program);
    const fs::path built = fs::path(QUORVEX_EXE).parent_path();
    fs::copy_file(QUORVEX_EXE, program / "quorvex");
    for (const char* f : {"Quorvex.LNG", "Quorvex.HED", "Quorvex.HLP"}) fs::copy_file(built / f, program / f);
    std::ifstream in(built / "Quorvex.INI", std::ios::binary);
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t setting = ini.find("\nDICTIONARY = en_US\n");
    ASSERT_NE(setting, std::string::npos) << "the shipped settings name the dictionary";
    ini.replace(setting, 20, "\nDICTIONARY = xx_XX\n");
    std::ofstream(program / "Quorvex.INI", std::ios::binary) << ini;
    s.executable = (program / "quorvex").string();
    startWithQuote(s, "Thsi is my frend.");
    if (HasFatalFailure()) return;
    s.send(GetParam().bytes);
    ASSERT_TRUE(s.waitForText(bottomRow, "No dictionary for the spell check: xx_XX")) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(8000)) << s.dump();
    EXPECT_TRUE(WIFEXITED(s.exitStatus()) && WEXITSTATUS(s.exitStatus()) == 0);
    EXPECT_EQ(s.fileBytes("MSGTMP"), "Thsi is my frend.\r\n" + quoted + tagBlock);
}

INSTANTIATE_TEST_SUITE_P(F7, SpellCheck, ::testing::ValuesIn(forms),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
