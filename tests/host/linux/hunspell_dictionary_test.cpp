/*
 * Checks a spelling dictionary that takes and returns words in code page 437 while its files may
 * use another encoding. Most tests write small .aff and .dic pairs into a fresh directory and
 * point a HunspellDictionary at it; the last uses the installed English one. A successful open()
 * has to come first, since without it check() accepts a word and suggest() returns nothing.
 */
#include "host/linux/hunspell_dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fresh_dir.h"

namespace {

namespace fs = std::filesystem;

class HunspellDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { dir = freshDir("quorvex_hunspell_"); }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode writes the bytes as given, so a Latin-1 letter such as \xE9 lands in the file
    // unchanged.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // A small dictionary in ISO8859-1, as older dictionaries are kept.
    void latin1Dictionary() {
        // SET names the encoding of the word list, and TRY lists letters hunspell may put in when
        // it looks for suggestions; é is among them.
        put("xx_LATIN.aff", "SET ISO8859-1\nTRY eaioncfv\xE9\xEF\n");
        // The 4 at the top is the number of words that follow.
        put("xx_LATIN.dic", "4\ncaf\xE9\nna\xEFve\nhello\nworld\n");
    }

    // suggest() returns how many rows it filled. Only those are copied, as the rest of the array
    // is uninitialised.
    std::vector<std::string> suggestions(HunspellDictionary& d, const char* word) {
        char out[Spelling::maxSuggestions][Spelling::wordSize];
        int n = d.suggest(word, out, Spelling::maxSuggestions);
        return std::vector<std::string>(out, out + n);
    }

    fs::path dir;
};

TEST_F(HunspellDictionaryTest, ALatin1DictionaryIsSpokenToInCodePage437) {
    latin1Dictionary();
    HunspellDictionary d(dir.string());
    ASSERT_TRUE(d.open("xx_LATIN"));
    EXPECT_TRUE(d.check("caf\x82"));   // café
    EXPECT_TRUE(d.check("na\x8Bve"));  // naïve
    EXPECT_TRUE(d.check("hello"));
    EXPECT_FALSE(d.check("cafe"));
    EXPECT_FALSE(d.check("helo"));
    std::vector<std::string> s = suggestions(d, "cafe");
    ASSERT_FALSE(s.empty());
    // The word is stored with \xE9 and must come back with \x82, which proves the conversion on
    // the way out as the checks above do on the way in.
    EXPECT_EQ(s[0], "caf\x82");
    // A word Latin-1 cannot hold is one the dictionary could never know.
    EXPECT_TRUE(d.check("\xE0\xE1"));
}

TEST_F(HunspellDictionaryTest, AMissingDictionaryOpensNothingAndChecksNothing) {
    latin1Dictionary();
    HunspellDictionary d(dir.string());
    EXPECT_FALSE(d.open("xx_XX"));
    EXPECT_FALSE(d.isOpen());
    // With nothing open a word counts as correct; otherwise a missing dictionary would mark the
    // whole text as misspelt.
    EXPECT_TRUE(d.check("anything"));
    EXPECT_TRUE(suggestions(d, "anything").empty());
    put("yy_ONLYAFF.aff", "SET UTF-8\n");
    EXPECT_FALSE(d.open("yy_ONLYAFF")) << "the .dic is missing";
    // A name that leads elsewhere is refused before any file is looked at.
    fs::create_directory(dir / "sub");
    put("sub/zz.aff", "SET UTF-8\n");
    put("sub/zz.dic", "1\nzz\n");
    // Both files exist under sub, so the refusal is due to the name and not to a missing file.
    EXPECT_FALSE(d.open("sub/zz"));
    EXPECT_FALSE(d.open("../xx_LATIN"));
    ASSERT_TRUE(d.open("xx_LATIN"));
    EXPECT_FALSE(d.open("xx_XX"));
    EXPECT_FALSE(d.isOpen()) << "a failed open closes the one before";
}

TEST_F(HunspellDictionaryTest, TheSameNameStaysOpen) {
    latin1Dictionary();
    HunspellDictionary d(dir.string());
    ASSERT_TRUE(d.open("xx_LATIN"));
    // With the .dic gone, reading the files again would fail, so success below shows that the open
    // dictionary was kept.
    fs::remove(dir / "xx_LATIN.dic");
    EXPECT_TRUE(d.open("xx_LATIN")) << "not read again";
    EXPECT_TRUE(d.check("hello"));
}

TEST_F(HunspellDictionaryTest, DebiansEnglishDictionary) {
    if (!fs::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "hunspell-en-us is not installed";
    HunspellDictionary d;
    ASSERT_TRUE(d.open("en_US"));
    EXPECT_TRUE(d.check("hello"));
    EXPECT_TRUE(d.check("Hello"));
    EXPECT_TRUE(d.check("don't"));
    // Debian's en_US has no accented words: café goes to it in UTF-8 and is
    // not known; what it suggests comes back in code page 437.
    EXPECT_FALSE(d.check("caf\x82"));
    std::vector<std::string> cafe = suggestions(d, "caf\x82");
    // Searched for anywhere in the list, because the order depends on the installed dictionary and
    // library.
    EXPECT_NE(std::find(cafe.begin(), cafe.end(), "cafe"), cafe.end());
    EXPECT_FALSE(d.check("helo"));
    EXPECT_FALSE(d.check("frend"));
    std::vector<std::string> s = suggestions(d, "frend");
    ASSERT_FALSE(s.empty());
    EXPECT_NE(std::find(s.begin(), s.end(), "friend"), s.end());
    EXPECT_LE(s.size(), static_cast<std::size_t>(Spelling::maxSuggestions));
}

}  // namespace
