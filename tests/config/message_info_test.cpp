/*
 * Puts MSGINF files into the current directory and checks how their lines become the six header
 * texts of a Settings record. The language table is loaded first, because the sixth text is not
 * the line itself but the table's word for private or public. An eighth line can declare the file
 * as UTF-8, which changes how the lines before it are cut and converted. The cases share one
 * record, so its texts are cleared before each read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/message_info.h"
#include "config/settings.h"
#include "config_fixture.h"

namespace configtest {
namespace {

class MessageInfoTest : public ConfigTest {
protected:
    // The base comes first, as it creates the directory the language file is written to.
    void SetUp() override {
        ConfigTest::SetUp();
        putLanguage();
        ASSERT_TRUE(host.run([&] { settings.language.loadLanguage(programDir().c_str(), "Quorvex"); }));
    }

    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (int n = 0; n < 6; ++n) out.push_back(settings.items[n].text ? settings.items[n].text : "<none>");
        return out;
    }

    void readInfo() { readMessageInfo(settings.items, settings.language, settings.messageUtf8); }

    // Created with the fixture, before SetUp runs, so the language is loaded into it only
    // afterwards.
    Settings settings;
};

TEST_F(MessageInfoTest, LinesBecomeHeaderTexts) {
    // A line is cut at 78 characters and the rest counts as the next line. The 22 t's so become
    // the fourth text, "42" the fifth, and "Area" is taken as the sixth line, which does not begin
    // with a capital Y and gives "Public".
    const std::string subject100 = std::string(78, 's') + std::string(22, 't');
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> texts;
    } cases[] = {
        {"blanks for underscores",
         "Ann_Lee\nBob\nHello_there\n42\nLocal_Chat_Area\nY\n",
         {"Ann Lee", "Bob", "Hello there", "42", "Local Chat Area", "Private"}},
        {"small y is not private", "a\nb\nc\nd\ne\ny\n", {"a", "b", "c", "d", "e", "Public"}},
        {"Yes is private", "a\nb\nc\nd\ne\nYes\n", {"a", "b", "c", "d", "e", "Private"}},
        {"N is not private", "a\nb\nc\nd\ne\nN\n", {"a", "b", "c", "d", "e", "Public"}},
        {"empty lines", "\n\n\n\n\n\n", {"", "", "", "", "", "Public"}},
        {"lines after the sixth", "a\nb\nc\nd\ne\nY\nextra\n", {"a", "b", "c", "d", "e", "Private"}},
        {"DOS line ends", "a\r\nb\r\nc\r\nd\r\ne\r\nY\r\n", {"a", "b", "c", "d", "e", "Private"}},
        {"last line without line end", "a\nb\nc\nd\ne\nY", {"a", "b", "c", "d", "e", "Private"}},
        {"long subject shifts the fields",
         "Ann\nBob\n" + subject100 + "\n42\nArea\nY\n",
         {"Ann", "Bob", std::string(78, 's'), std::string(22, 't'), "42", "Public"}},
        {"five lines", "a\nb\nc\nd\ne\n", {"a", "b", "c", "d", "e", "<none>"}},
        {"empty file", "", {"<none>", "<none>", "<none>", "<none>", "<none>", "<none>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 6; ++n) settings.items[n].setText(nullptr);
        put("MSGINF", c.file);
        readInfo();
        EXPECT_EQ(texts(), c.texts);
    }
}

TEST_F(MessageInfoTest, EighthLineUtf8MarksAUtf8BbsAndItsTextsAreConverted) {
    // In code page 437 the two accented letters are 0x82 and 0x89 and the omega is 0xEA. The euro
    // sign has no place there and becomes a question mark.
    const std::string six = "Ren\xC3\xA9\nZo\xC3\xAB\n\xCE\xA9 and \xE2\x82\xAC\n1\nMain\nN\n";
    // Fits into 78 characters but not into 78 bytes. Counted in bytes it would be split, and the
    // UTF-8 line would move from eighth to ninth place.
    const std::string longUtf8Subject = [] {
        std::string s;
        for (int i = 0; i < 77; ++i) s += "\xC3\xA9";  // 77 characters, 154 bytes
        return s;
    }();
    struct Case {
        const char* name;
        std::string file;
        bool utf8;
        std::vector<std::string> texts;
    } cases[] = {
        {"UTF-8", six + "tag.txt\nUTF-8\n", true, {"Ren\x82", "Zo\x89", "\xEA and ?", "1", "Main", "Public"}},
        {"any case, DOS line ends",
         "a\r\nb\r\nc\r\nd\r\ne\r\nY\r\n\r\nutf-8 \r\n",
         true,
         {"a", "b", "c", "d", "e", "Private"}},
        {"no eighth line",
         six + "tag.txt\n",
         false,
         {"Ren\xC3\xA9", "Zo\xC3\xAB", "\xCE\xA9 and \xE2\x82\xAC", "1", "Main", "Public"}},
        {"another code page",
         six + "\nCP437\n",
         false,
         {"Ren\xC3\xA9", "Zo\xC3\xAB", "\xCE\xA9 and \xE2\x82\xAC", "1", "Main", "Public"}},
        {"on the seventh line it is a tag file name",
         six + "UTF-8\n",
         false,
         {"Ren\xC3\xA9", "Zo\xC3\xAB", "\xCE\xA9 and \xE2\x82\xAC", "1", "Main", "Public"}},
        {"a line's 78 count characters, not bytes",
         "a\nb\n" + longUtf8Subject + "\n7\ne\nY\n\nUTF-8\n",
         true,
         {"a", "b", std::string(77, '\x82'), "7", "e", "Private"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 6; ++n) settings.items[n].setText(nullptr);
        // Starts from the opposite value, so the reader has to write the flag in both directions,
        // not just set it.
        settings.messageUtf8 = !c.utf8;
        put("MSGINF", c.file);
        readInfo();
        EXPECT_EQ(settings.messageUtf8, c.utf8);
        EXPECT_EQ(texts(), c.texts);
    }
}

TEST_F(MessageInfoTest, ReadFromTheCurrentDirectoryOnly) {
    put("prog/MSGINF", "a\nb\nc\nd\ne\nY\n");
    readInfo();
    // The file in prog is not looked at, and a missing MSGINF leaves all six texts unset without a
    // failure.
    EXPECT_EQ(texts(), std::vector<std::string>(6, "<none>"));
    put("msginf", "lower\n");  // names are found regardless of case
    readInfo();
    EXPECT_STREQ(settings.items[Settings::from].text, "lower");
}

TEST_F(MessageInfoTest, LoadingTheConfigurationReadsIt) {
    put("MSGINF", "Ann\nBob\nHi\n7\nMain\nN\n");
    Settings loaded;
    ASSERT_TRUE(host.run([&] { loaded.loadConfiguration(programDir().c_str(), "Quorvex"); }));
    EXPECT_STREQ(loaded.items[Settings::from].text, "Ann");
    // "Public" comes from the language table, so loadConfiguration must have the language loaded
    // before it turns the sixth line into a text.
    EXPECT_STREQ(loaded.items[Settings::privateMsg].text, "Public");
}

}  // namespace
}  // namespace configtest
