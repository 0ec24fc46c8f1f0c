#pragma once
// What the scenarios on the demo node share: where things are on the
// caller's 24-line screen, the shipped language texts, and the usual start
// of an answer.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/editor_session.h"

namespace scenario {

constexpr int questionRow = 23;  // the bottom row of a 24-line caller screen
constexpr int statusRow = 23;
constexpr int firstTextRow = 5;  // [TEXTWINDOW] ROW of the shipped settings
constexpr int paneTitleRow = 16;
constexpr int leaveItem = 20;
constexpr int leaveQuestion = 28;  // the language entry that asks before leaving
constexpr int receiveItem = 23;
inline const std::string tagBlock = "\r\n\r\n___Quorvex v2.11\r\n";

// Entry n of the shipped language file.
inline std::string languageText(int n) {
    std::ifstream in(QUORVEX_SOURCE_DIR "/dist/Quorvex.LNG", std::ios::binary);
    int entry = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';') continue;
        if (entry++ == n) return line.substr(0, line.find(';'));
    }
    return {};
}

// The letter in brackets of a menu entry, as the caller types it.
inline std::string hotKey(int n) {
    std::string text = languageText(n);
    std::size_t open = text.rfind('[');
    if (open == std::string::npos || open + 1 >= text.size()) return {};
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(text[open + 1]))));
}

// A case of a table names its test and stands for it in a failure.
template <class Case>
requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

inline bool exitedCleanly(const EditorSession& s) {
    return WIFEXITED(s.exitStatus()) && WEXITSTATUS(s.exitStatus()) == 0;
}

// Starts on the demo node, says no to the full quote and waits for the
// quote pane.
inline void startAnswering(EditorSession& s, std::vector<std::string> options = {},
                           const std::function<void()>& inChild = {}) {
    ASSERT_TRUE(s.start(options, inChild));
    ASSERT_TRUE(s.waitForText(questionRow, languageText(9))) << s.dump();
    s.send(languageText(2).substr(0, 1));
    ASSERT_TRUE(s.waitForText(paneTitleRow, languageText(13))) << s.dump();
    ASSERT_TRUE(s.waitForText(paneTitleRow + 1, "Hi all,")) << s.dump();
}

inline void openMenuBar(EditorSession& s) {
    s.send("\x1b");
    ASSERT_TRUE(s.waitForText(statusRow, languageText(19).substr(0, 3))) << s.dump();
}

// Leaves without saving from the menu bar, saying yes when the editor asks
// whether the typed text is to be dropped.
inline void leaveWithoutSaving(EditorSession& s) {
    ASSERT_NO_FATAL_FAILURE(openMenuBar(s));
    s.send(hotKey(leaveItem));
    ASSERT_TRUE(s.waitForText(statusRow, languageText(leaveQuestion))) << s.dump();
    s.send(languageText(0).substr(0, 1));
}

}  // namespace scenario
