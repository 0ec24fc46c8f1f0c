/*
 * Writes small language files into the test's directory, loads them and checks both ways of
 * reading the result: entry, which gives the stored text or null, and getText, which copies into
 * rotating buffers and supplies English for optional entries. A load that finds no valid file ends
 * the run, so loads go through host.run, which returns false in that case. getText works on the
 * record theSettings points to, so a test sets that pointer before the first fetch.
 */
#include "config/language_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "config_fixture.h"

namespace configtest {
namespace {

// The same text is expected on the screen and in the log.
const char failure[] = "Quorvex: No (valid) language file found!";

class LanguageTableTest : public ConfigTest {
protected:
    // Loads the table as start-up does; false when the run ended.
    bool load(LanguageTable& table, const char* language = "English") {
        // The path is a temporary string that lives only until the call returns, so its pointer is
        // good for the load and no longer.
        return host.run([&] { table.loadLanguage(programDir().c_str(), language); });
    }

    // The entries every file holds.
    std::vector<std::string> entries(const LanguageTable& table) {
        std::vector<std::string> out;
        for (int n = 0; n < LanguageTable::requiredCount; ++n) out.push_back(shown(table.entry(n)));
        return out;
    }

    static std::string shown(const char* entry) { return entry != nullptr ? entry : "<none>"; }
};

TEST_F(LanguageTableTest, UserLanguageFirstThenBaseName) {
    auto own = languageEntries(28);
    own[0] = "J";
    put("Quorvex.LNG", languageFile(languageEntries(28)));
    put("Deutsch.LNG", languageFile(own));
    struct Case {
        const char* language;
        const char* first;
    } cases[] = {{"Deutsch", "J"}, {"Francais", "Text 0"}};
    // There is no Francais.LNG, so that load falls back to Quorvex.LNG and gives "Text 0". The
    // fallback is silent: nothing is printed or logged in either case.
    for (const auto& c : cases) {
        LanguageTable table;
        ASSERT_TRUE(load(table, c.language)) << c.language;
        EXPECT_STREQ(table.entry(0), c.first) << c.language;
    }
    EXPECT_EQ(host.printed, "");
    EXPECT_TRUE(host.logLines.empty());
}

TEST_F(LanguageTableTest, EntryLineCounts) {
    struct Case {
        int entryLines;
        bool valid;
        const char* leaveQuestion;  // the optional entry 28
    } cases[] = {{0, false, "<none>"},
                 {27, false, "<none>"},
                 {28, true, "<none>"},
                 {29, true, "Text 28"},
                 {30, true, "Text 28"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entryLines);
        std::string file;
        // A comment line goes before each entry to show that comments do not count: the file with
        // 28 entries has 56 lines, and one with 27 entries fails although it has 54.
        for (const auto& e : languageEntries(c.entryLines)) file += "; a comment\n" + e + "; note\n";
        put("Quorvex.LNG", file);
        // The host is shared by the passes, so the failure text of an earlier pass must go before
        // the next load.
        host.clearOutput();
        host.logLines.clear();
        LanguageTable table;
        EXPECT_EQ(load(table), c.valid);
        if (c.valid) {
            EXPECT_EQ(entries(table), languageEntries(28));
            EXPECT_EQ(shown(table.entry(LanguageTable::leaveQuestion)), c.leaveQuestion);
            EXPECT_EQ(host.printed, "");
        } else {
            EXPECT_EQ(host.printed, failure);
            // Stops the test here when nothing was logged, since back() on an empty vector is
            // undefined.
            ASSERT_FALSE(host.logLines.empty());
            EXPECT_EQ(host.logLines.back(), failure);
            EXPECT_EQ(table.entry(0), nullptr);  // no partial table
        }
    }
}

TEST_F(LanguageTableTest, NoFileEndsTheRun) {
    LanguageTable table;
    EXPECT_FALSE(load(table));
    EXPECT_TRUE(host.exitCalled);
    EXPECT_EQ(host.printed, failure);
    EXPECT_EQ(host.logLines, std::vector<std::string>{failure});
}

// A required entry ends at its first semicolon, and blanks before that are dropped, but not a tab
// and not a text made of blanks alone. Without a semicolon the line is kept whole with its line
// end. A line longer than 254 characters goes on as the next entry, so 300 characters give entries
// of 254 and 46.
TEST_F(LanguageTableTest, LineRules) {
    struct Case {
        std::string line;
        std::vector<std::string> entries;  // what the line contributes
    } cases[] = {
        {"Insert   ; shown when typing inserts\n", {"Insert"}},
        {"Insert\n", {"Insert\n"}},
        {"Trail  \n", {"Trail  \n"}},
        {"   ;\n", {"   "}},
        {"Tab\t ;\n", {"Tab\t"}},
        {"\n", {"\n"}},
        {"; comment\n", {}},
        {"CRLF;\r\n", {"CRLF"}},
        {"a;b;c\n", {"a"}},
        {std::string(300, 'x') + ";\n", {std::string(254, 'x'), std::string(46, 'x')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto filler = languageEntries(28);
        // The line under test comes first, so whatever it contributes starts at entry 0 and moves
        // the filler entries back.
        std::string file = c.line + languageFile(filler);
        put("Quorvex.LNG", file);
        LanguageTable table;
        ASSERT_TRUE(load(table));
        std::vector<std::string> expected = c.entries;
        for (const auto& e : filler) {
            // With two entries from the line, the last two filler entries fall outside the 28
            // compared; with none, all the filler is expected.
            if (expected.size() == LanguageTable::requiredCount) break;
            expected.push_back(e);
        }
        EXPECT_EQ(entries(table), expected);
    }
}

TEST_F(LanguageTableTest, FetchesRotateThroughFourBuffers) {
    putLanguage();
    Settings settings;
    ASSERT_TRUE(host.run([&] { settings.language.loadLanguage(programDir().c_str(), "Quorvex"); }));
    theSettings = &settings;
    const char* text[5];
    for (int n = 0; n < 5; ++n) text[n] = getText(10 + n);
    // This compares addresses: the fifth fetch reuses the buffer of the first, so text[0] now
    // reads "Text 14". A caller can therefore hold a fetched text over three more fetches, not
    // over a fourth.
    EXPECT_EQ(text[4], text[0]);
    EXPECT_STREQ(text[0], "Text 14");
    for (int n = 1; n < 4; ++n) {
        EXPECT_STREQ(text[n], ("Text " + std::to_string(10 + n)).c_str());
        EXPECT_NE(text[n], text[0]);
    }
    EXPECT_NE(text[1], text[2]);
    EXPECT_NE(text[2], text[3]);
    EXPECT_NE(text[1], text[3]);
    EXPECT_STREQ(getText(27), "Text 27");
}

TEST_F(LanguageTableTest, FetchLimits) {
    auto long_ = languageEntries(28);
    long_[7] = std::string(200, 'L');
    put("Quorvex.LNG", languageFile(long_));
    Settings settings;
    theSettings = &settings;
    // Before loading, a valid number gives an empty text, while a number outside the table gives
    // null, as checked below.
    EXPECT_STREQ(getText(0), "");  // not loaded yet
    ASSERT_TRUE(host.run([&] { settings.language.loadLanguage(programDir().c_str(), "Quorvex"); }));
    EXPECT_EQ(getText(LanguageTable::entryCount), nullptr);
    EXPECT_EQ(getText(-1), nullptr);
    // A fetch cuts the text to 127 characters, while the table itself keeps all 200.
    EXPECT_EQ(std::string(getText(7)), std::string(127, 'L'));
    EXPECT_EQ(std::string(settings.language.entry(7)), std::string(200, 'L'));
}

// Every optional entry: the file's text when the file goes that far, its
// English text from the table when the file stops before it.
TEST_F(LanguageTableTest, EachOptionalEntryHasItsEnglishText) {
    for (int lines = LanguageTable::requiredCount; lines <= LanguageTable::entryCount; ++lines) {
        SCOPED_TRACE(lines);
        put("Quorvex.LNG", languageFile(languageEntries(lines)));
        Settings settings;
        theSettings = &settings;
        ASSERT_TRUE(host.run([&] { settings.language.loadLanguage(programDir().c_str(), "Quorvex"); }));
        for (const LanguageTable::Optional& o : LanguageTable::optionalEntries) {
            std::string file = "Text " + std::to_string(o.entry);
            // A file of n lines holds entries 0 to n - 1. With 29 lines, entry 28 comes from the
            // file as "Text 28" and the entries after it from the table's English.
            EXPECT_EQ(getText(o.entry), o.entry < lines ? file : std::string(o.english)) << o.entry;
        }
        // The record dies at the end of each pass, so the global pointer must not go on pointing
        // to it.
        theSettings = nullptr;
    }
}

// The entry after the 28, in files that have it, and its built-in text in
// files that do not: the row it is shown in is its own, so its line end
// goes, and a blank left at the end of an older file is no text.
TEST_F(LanguageTableTest, OptionalEntryFromTheFileOrBuiltIn) {
    const std::string builtIn = "Leave without saving the message?";
    struct Case {
        std::string tail;  // after the 28 entries
        std::string entry;
        std::string fetched;
    } cases[] = {
        {"", "<none>", builtIn},
        {"Abandon the text?;  28 note\n", "Abandon the text?", "Abandon the text?"},
        {"Abandon?  \n", "Abandon?", "Abandon?"},
        {"Abandon?\r\n", "Abandon?", "Abandon?"},
        {"\n", "<none>", builtIn},
        {"   ;\n", "<none>", builtIn},
        {"; only a comment\n", "<none>", builtIn},
        {"\nAbandon?;\n", "<none>", builtIn},  // the blank line is the entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        put("Quorvex.LNG", languageFile(languageEntries(28)) + c.tail);
        Settings settings;
        theSettings = &settings;
        ASSERT_TRUE(host.run([&] { settings.language.loadLanguage(programDir().c_str(), "Quorvex"); }));
        // Whatever follows in the file, the required entries stay as they were.
        EXPECT_EQ(entries(settings.language), languageEntries(28));
        EXPECT_EQ(shown(settings.language.entry(LanguageTable::leaveQuestion)), c.entry);
        EXPECT_EQ(getText(LanguageTable::leaveQuestion), c.fetched);
        theSettings = nullptr;
    }
}

}  // namespace
}  // namespace configtest
