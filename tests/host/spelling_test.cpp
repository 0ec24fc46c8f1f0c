#include "host/spelling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Spelling::Encoding;

std::string from437(const Encoding& e, const char* word, bool* ok = nullptr) {
    std::string out;
    bool done = e.fromCodePage437(word, out);
    if (ok != nullptr) *ok = done;
    return done ? out : "<none>";
}

// The size can be set below the real buffer, which lets a test try the length limit.
std::string to437(const Encoding& e, const std::string& word, std::size_t size = Spelling::wordSize) {
    char out[Spelling::wordSize + 8] = {};
    return e.toCodePage437(word, out, size) ? std::string(out) : "<none>";
}

TEST(SpellingEncoding, Utf8BothWays) {
    Encoding e("UTF-8");
    EXPECT_EQ(from437(e, "caf\x82"), "caf\xC3\xA9");  // é
    // The literal is split because a hex escape takes in all the hex digits that follow, and the e
    // would become part of it.
    EXPECT_EQ(from437(e,
                      "Stra\xE1"
                      "e"),
              "Stra\xC3\x9F"
              "e");  // ß
    // Two UTF-8 bytes shrink to one cell each: C3 BB becomes 96 and C3 A9 becomes 82.
    EXPECT_EQ(to437(e,
                    "br\xC3\xBBl\xC3\xA9"
                    "e"),
              "br\x96l\x82"
              "e");
    EXPECT_EQ(to437(e,
                    "br\xC5\x93l\xC3\xA9"
                    "e"),
              "<none>")
        << "œ has no cell";
    EXPECT_EQ(to437(e, "caf\xC3"), "<none>") << "a broken sequence";
    EXPECT_EQ(to437(e, "a\tb"), "<none>") << "a control character";
    EXPECT_EQ(to437(e, "a lot"), "a lot");
}

TEST(SpellingEncoding, TheSetLineIsReadAsHunspellWritesIt) {
    // Neither letter case nor the hyphen after UTF or ISO matters in the set's name.
    for (const char* set : {"UTF-8", "utf-8", "UTF8"})
        EXPECT_EQ(from437(Encoding(set), "\x82"), "\xC3\xA9") << set;
    for (const char* set : {"ISO8859-1", "ISO-8859-1", "iso8859-1"})
        EXPECT_EQ(from437(Encoding(set), "\x82"), "\xE9") << set;
}

TEST(SpellingEncoding, Latin1AndLatin9) {
    Encoding latin1("ISO8859-1");
    EXPECT_EQ(from437(latin1, "na\x8Bve"), "na\xEFve");
    EXPECT_EQ(to437(latin1, "na\xEFve"), "na\x8Bve");
    EXPECT_EQ(from437(latin1, "\xE0"), "<none>") << "alpha is not in Latin-1";
    Encoding latin9("ISO8859-15");
    EXPECT_EQ(from437(latin9, "na\x8Bve"), "na\xEFve");
    EXPECT_EQ(from437(latin9, "\xAB"), "<none>") << "Latin-9 has oe where Latin-1 has one half";
    // Byte BD is one half in Latin-1 but oe in Latin-9, so the two sets can't share one table.
    EXPECT_EQ(to437(latin9, "\xBD"), "<none>") << "oe has no cell";
    EXPECT_EQ(to437(latin9, "\xE9t\xE9"), "\x82t\x82");
}

TEST(SpellingEncoding, AnUnknownSetTakesAsciiOnly) {
    // Plain ASCII is the same in both, but a single byte above it makes the whole word fail.
    Encoding e("KOI8-R");
    EXPECT_EQ(from437(e, "word"), "word");
    EXPECT_EQ(from437(e, "caf\x82"), "<none>");
    EXPECT_EQ(to437(e, "caf\xE9"), "<none>");
}

TEST(SpellingEncoding, ASuggestionTooLongIsLeftOut) {
    Encoding e("UTF-8");
    // The limit counts the terminating zero: four letters fit in 5, while five need 6 and are
    // refused, not cut.
    EXPECT_EQ(to437(e, "abcd", 5), "abcd");
    EXPECT_EQ(to437(e, "abcde", 5), "<none>");
}

TEST(SpellingName, OnlyAPlainNameIsAName) {
    for (const char* good : {"en_US", "de_DE", "de_DE_frami", "en-GB"})
        EXPECT_TRUE(Spelling::usableName(good)) << good;
    // Separators of either kind, two dots in a row even inside a name, an empty name and one of 32
    // characters are all refused.
    for (const char* bad : {"", "../en_US", "/usr/share/hunspell/en_US", "a\\b", "..", "x..y",
                            "a_name_of_thirty_two_characters_"})
        EXPECT_FALSE(Spelling::usableName(bad)) << bad;
    EXPECT_FALSE(Spelling::usableName(nullptr));
}

}  // namespace
