// The files shipped with the program, read by the editor's own readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "config/settings.h"
#include "host/scripted/scripted_host.h"
#include "host/version.h"
#include "tests/support/file_contents.h"

namespace fs = std::filesystem;

namespace {

const std::string dist = std::string(QUORVEX_SOURCE_DIR) + "/dist/";

std::string bytes(const std::string& path) { return fileContents(path); }

// The lines of a display file as the caller sees them: no escape codes.
std::vector<std::string> shownLines(std::string text) {
    // Without a Ctrl-Z, find gives npos and the whole text is kept. Cutting first keeps anything
    // behind the mark from counting as lines.
    text = text.substr(0, text.find('\x1a'));
    // Drops each escape sequence up to its closing letter, so "\x1b[1;33mHi" measures 2
    // characters; cursor moves are dropped too, not carried out.
    text = std::regex_replace(text, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
    // The pause byte is the host's, never shown.
    text.erase(std::remove(text.begin(), text.end(), '\x01'), text.end());
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) {
        // getline splits at LF only; a CR left on would add one to the width.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// Loads the shipped configuration afresh for each test, through a scripted host and with the demo
// node as the working directory. Tests assert loaded first, since the settings mean nothing after
// a failed load.
class ShippedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The working directory belongs to the whole process, so it is remembered here and put
        // back in TearDown.
        previous = fs::current_path();
        fs::current_path(dist + "demo/node1");  // MSGINF is read from here
        host.values.userLanguage = "English";
        host.values.connectionSpeed = 38400;
        settings = std::make_unique<Settings>();
        // Set before the load, so code that goes through the global during loadConfiguration finds
        // this object.
        theSettings = settings.get();
        loaded = host.run([&] { unknown = settings->loadConfiguration(dist.c_str(), "Quorvex"); });
    }
    void TearDown() override {
        // The fixture destroys settings after this; clearing the global first keeps it from
        // dangling between tests.
        theSettings = nullptr;
        fs::current_path(previous);
    }

    ScriptedHost host;
    std::unique_ptr<Settings> settings;
    fs::path previous;
    // Both start at the failing value, so a load that never returns cannot pass for a clean one.
    bool loaded = false, unknown = true;
};

TEST_F(ShippedFiles, IniAndLanguageLoadWithoutAComplaint) {
    ASSERT_TRUE(loaded) << host.printed;
    EXPECT_FALSE(unknown);
    EXPECT_EQ(host.printed, "");
    for (int n = 0; n < LanguageTable::entryCount; ++n) EXPECT_NE(settings->language.entry(n), nullptr) << n;
    EXPECT_EQ(std::toupper(getText(0)[0]), 'Y');
    EXPECT_EQ(std::toupper(getText(2)[0]), 'N');
    std::set<char> hotKeys;
    for (int n = 19; n <= 27; ++n) {
        std::cmatch m;
        ASSERT_TRUE(std::regex_search(getText(n), m, std::regex("\\[(.)\\]"))) << getText(n);
        // insert reports false for a letter already taken. Upper-casing first makes [s] and [S]
        // clash.
        EXPECT_TRUE(hotKeys.insert(static_cast<char>(std::toupper(m[1].str()[0]))).second) << getText(n);
    }
}

TEST_F(ShippedFiles, HeaderFieldsFitAboveTheTextWindowAndBeforeColumn80) {
    ASSERT_TRUE(loaded);
    int textRow = settings->items[Settings::textWindow].row;
    EXPECT_GE(textRow, 4);
    EXPECT_LE(textRow, 7);
    // Walks the enumerators by number, so header fields must stay contiguous between from and
    // escForMenu.
    for (int i = Settings::from; i <= Settings::escForMenu; ++i) {
        const ScreenItem& item = settings->items[i];
        EXPECT_GT(item.length, 0) << i;
        // A field at column 60 may be 19 long (79), not 20.
        EXPECT_LE(item.column + item.length, 79) << i;
        EXPECT_LT(item.row, textRow) << i;
        EXPECT_NE(item.attr, 0) << i;
    }
    // The mask ignores bits 3 and 7: an attribute of 0x08 or 0x80 alone is nonzero yet fails.
    EXPECT_NE(settings->items[Settings::textWindow].attr & 0x77, 0);
    EXPECT_STREQ(settings->items[Settings::from].text, "Demo User");
    EXPECT_STREQ(settings->items[Settings::area].text, "General Chat");
    EXPECT_STREQ(settings->items[Settings::privateMsg].text, getText(3));
}

TEST_F(ShippedFiles, AnsiCallersScrollWithLineCodesRatherThanPageJumps) {
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(settings->lineCodes);
    EXPECT_FALSE(settings->fastScroll);
}

TEST_F(ShippedFiles, DisplayFilesEndWithCtrlZAndStayOffColumn80) {
    ASSERT_TRUE(loaded);
    int textRow = settings->items[Settings::textWindow].row;
    std::string hed = bytes(dist + "Quorvex.HED");
    // Checked on the raw bytes, because shownLines accepts a file without the mark.
    ASSERT_NE(hed.find('\x1a'), std::string::npos);
    std::vector<std::string> header = shownLines(hed);
    EXPECT_LE(static_cast<int>(header.size()), textRow);
    for (const std::string& l : header) EXPECT_LE(l.size(), 79u) << l;

    std::string hlp = bytes(dist + "Quorvex.HLP");
    std::size_t end = hlp.find('\x1a');
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(hlp[end - 1], '\x01');  // waits for a key before the editor returns
    std::vector<std::string> help = shownLines(hlp);
    EXPECT_LE(help.size(), 23u);
    for (const std::string& l : help) EXPECT_LE(l.size(), 79u) << l;
}

TEST(ShippedHelp, TitleNamesThisVersion) {
    std::vector<std::string> help = shownLines(bytes(dist + "Quorvex.HLP"));
    ASSERT_FALSE(help.empty());
    // The blank after the version makes the match exact: 1.2 is not found in a title saying 1.20.
    EXPECT_NE(help[0].find(std::string("Quorvex ") + quorvexVersion + " "), std::string::npos) << help[0];
}

TEST(ShippedDemo, MessageToAnswerIsAPlausibleDosText) {
    std::string msg = bytes(dist + "demo/node1/MSGTMP");
    std::size_t lines = 0;
    // Counts CR LF pairs, resuming past each one; a bare LF adds nothing.
    for (std::size_t at = msg.find("\r\n"); at != std::string::npos; at = msg.find("\r\n", at + 2)) ++lines;
    EXPECT_GE(lines, 20u);
    EXPECT_LE(lines, 40u);
    for (char ch : msg) {
        // As a signed char, a code page byte above 127 would be negative and fail the comparison
        // with 32.
        auto c = static_cast<unsigned char>(ch);
        EXPECT_TRUE(c >= 32 || c == '\r' || c == '\n') << int(c);
    }
    EXPECT_EQ(shownLines(bytes(dist + "demo/node1/MSGINF")).size(), 6u);
}

}  // namespace

namespace {

// Every table of the README renders as one: a header row, the separator
// row under it, and as many cells in each row. A row that strays below a
// paragraph shows as text.
TEST(ShippedReadme, EveryTableIsWhole) {
    std::stringstream in(fileContents(std::string(QUORVEX_SOURCE_DIR) + "/README.md"));
    // Counts the bars after the leading one, so "| a | b |" gives 2. Bars inside backquotes or
    // behind a backslash are cell text. Starting at 1 also keeps row[i - 1] in range.
    auto cells = [](const std::string& row) {
        std::size_t n = 0;
        bool code = false;
        for (std::size_t i = 1; i < row.size(); ++i) {
            if (row[i] == '`') code = !code;
            if (row[i] == '|' && !code && row[i - 1] != '\\') ++n;
        }
        return n;
    };
    std::vector<std::string> table;
    int lineNumber = 0, tables = 0;
    auto check = [&](int endLine) {
        if (table.empty()) return;
        ++tables;
        int first = endLine - static_cast<int>(table.size());
        SCOPED_TRACE("the table at README line " + std::to_string(first));
        ASSERT_GE(table.size(), 3u) << "a header, a separator and at least one row";
        EXPECT_TRUE(std::regex_match(table[1], std::regex(R"(\|(\s*:?-{3,}:?\s*\|)+)"))) << table[1];
        for (const std::string& row : table) EXPECT_EQ(cells(row), cells(table[0])) << row;
        table.clear();
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line[0] == '|') {
            table.push_back(line);
        } else {
            check(lineNumber);
        }
    }
    // A table that ends the README has no later line to trigger its check.
    check(lineNumber + 1);
    EXPECT_GE(tables, 4);
}

}  // namespace

namespace {

// The package installs the README with its pictures beside it (the
// packaging names each file): a picture the README shows but the package
// leaves out is a broken image in /usr/share/doc.
TEST(ShippedReadme, EveryPictureIsInTheTreeAndInThePackage) {
    const std::string source = std::string(QUORVEX_SOURCE_DIR) + "/";
    const std::string readme = fileContents(source + "README.md");
    const std::string packaging = fileContents(source + "packaging/Packaging.cmake");
    ASSERT_FALSE(packaging.empty());
    // Captures the path up to a blank or the closing parenthesis, leaving out an optional title.
    const std::regex picture(R"(!\[[^\]]*\]\(([^)\s]+)\))");
    int pictures = 0;
    // The iterator refers to readme and picture without copying them, so both must be named
    // objects that outlive the loop.
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), picture); it != std::sregex_iterator();
         ++it) {
        ++pictures;
        const std::string path = (*it)[1];
        SCOPED_TRACE(path);
        // Compares the PNG signature, so another format under a .png name fails.
        EXPECT_EQ(fileContents(source + path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // The whole name, not a longer one that starts with it.
        const std::regex installed(R"(\$\{CMAKE_SOURCE_DIR\}/)" +
                                   std::regex_replace(path, std::regex(R"([.])"), R"(\.)") + R"((\s|\)))");
        // The path's dots are escaped to match only dots, and a blank or parenthesis must follow
        // the name.
        EXPECT_TRUE(std::regex_search(packaging, installed)) << "not installed by packaging/Packaging.cmake";
    }
    // Keeps the test from passing on an empty loop should the pattern stop matching.
    EXPECT_GE(pictures, 3);
}

}  // namespace
