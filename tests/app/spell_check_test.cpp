// F7, the spell check, on the scripted host: its dictionary is a word list
// the test gives, so no system dictionary is needed.
#include <algorithm>

#include "app_fixture.h"

namespace apptest {
namespace {

const std::string f7 = "\x1b[18~";

class SpellCheckTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
        ScriptedHost::Dictionary& d = host.dictionaries["en_US"];
        d.words = {"the",    "cat", "sat", "on",  "mat",  "my",    "has",
                   "friend", "a",   "and", "dog", "café", "crème", "brûlée"};
        d.suggestions = {{"Teh", {"The", "Tea", "Ten"}},
                         {"teh", {"the", "tea"}},
                         {"frend", {"friend", "fiend", "fend"}},
                         {"wrod", {"word"}},
                         {"brulée", {"brûlée", "brœlée"}}};
    }

    // Runs the editor on in.txt (taken whole as the text), saving to
    // out.txt; the caller's keys come one every 20 ticks from tick 5 on,
    // and the bottom row and the character under the cursor are taken
    // 10 ticks after each.
    void runWith(const std::string& text, const std::vector<std::string>& keys) {
        put("in.txt", text);
        std::int32_t tick = 5;
        for (const std::string& k : keys) {
            host.typeCaller(k, tick);
            std::int32_t at = tick + 10;
            atTick[at] = [this, at] {
                snaps[at] = bottomRow();
                const Console& c = host.console();
                std::string r = row(c.cursorRow());
                auto col = static_cast<std::size_t>(c.cursorCol());
                underCursor[at] = col < r.size() ? r.substr(col) : "";
            };
            tick += 20;
        }
        EXPECT_TRUE(runEditor({"-L", path("in.txt"), "-S", path("out.txt")}));
    }

    std::string saved() {
        std::string s = read("out.txt").value_or("<none>");
        s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
        return s;
    }
    bool asked(const std::string& word) const {
        return std::find(host.spellChecked.begin(), host.spellChecked.end(), word) != host.spellChecked.end();
    }
    std::size_t timesAsked(const std::string& word) const {
        return static_cast<std::size_t>(std::count(host.spellChecked.begin(), host.spellChecked.end(), word));
    }
    std::string everyBottomRow() const {
        std::string all;
        for (const auto& [tick, r] : snaps) all += r + "\n";
        return all;
    }

    std::map<std::int32_t, std::string> underCursor;
};

const std::string letter = "Teh cat sat on teh mat.\n> Teh quoted wrod\nMy frend has 2dogs.\n";

TEST_F(SpellCheckTest, DigitsReplaceTheCallersWordsAndQuotedRowsAreLeftAlone) {
    runWith(letter, {f7, "1", "1", "1", "\x1a"});
    EXPECT_EQ(saved(), "The cat sat on the mat.\n> Teh quoted wrod\nMy friend has 2dogs.\n");
    // At each word: in view, the cursor on it, the suggestions by digit.
    EXPECT_EQ(underCursor[15].substr(0, 8), "Teh cat ");
    EXPECT_NE(snaps[15].find("Spelling: 1 The  2 Tea  3 Ten"), std::string::npos) << snaps[15];
    EXPECT_NE(snaps[15].find("(Space skips, a letter ignores, Esc ends)"), std::string::npos) << snaps[15];
    EXPECT_EQ(underCursor[35].substr(0, 8), "teh mat.");
    EXPECT_NE(snaps[35].find("1 the  2 tea"), std::string::npos) << snaps[35];
    EXPECT_EQ(underCursor[55].substr(0, 9), "frend has");
    EXPECT_NE(snaps[55].find("1 friend  2 fiend  3 fend"), std::string::npos) << snaps[55];
    EXPECT_NE(snaps[75].find("Spell check done."), std::string::npos) << everyBottomRow();
    // The quoted row and the word with a digit never reach the dictionary.
    EXPECT_FALSE(asked("quoted"));
    EXPECT_FALSE(asked("wrod"));
    EXPECT_FALSE(asked("2dogs"));
    EXPECT_FALSE(asked("dogs"));
    EXPECT_TRUE(asked("My"));
    EXPECT_TRUE(asked("has"));
}

TEST_F(SpellCheckTest, SpaceAndEnterSkipAndTheCursorGoesBackWhereItWas) {
    // Ctrl-End first: the cursor at the text's end, where the check leaves it.
    runWith(letter, {"\x1b[1;5F", f7, " ", "\r", " ", "Z\x1a"});
    EXPECT_EQ(saved(), "Teh cat sat on teh mat.\n> Teh quoted wrod\nMy frend has 2dogs.\nZ");
    EXPECT_NE(snaps[95].find("Spell check done."), std::string::npos) << everyBottomRow();
}

TEST_F(SpellCheckTest, ALetterIgnoresTheWordForTheRestOfTheCheck) {
    runWith("teh teh, teh.\nA frend and teh dog\n", {f7, "x", "1", "\x1a"});
    EXPECT_EQ(saved(), "teh teh, teh.\nA friend and teh dog\n");
    EXPECT_EQ(timesAsked("teh"), 1u) << "an ignored word is not looked up again";
    EXPECT_TRUE(asked("dog"));
}

TEST_F(SpellCheckTest, EscEndsTheCheckAtTheWord) {
    runWith(letter, {f7, "1", "\x1b", "X\x1a"});
    // Esc leaves the cursor on the word it stopped at, where X is typed.
    EXPECT_EQ(saved(), "The cat sat on Xteh mat.\n> Teh quoted wrod\nMy frend has 2dogs.\n");
    EXPECT_FALSE(asked("frend")) << "nothing after the word Esc ended at is looked up";
    EXPECT_EQ(everyBottomRow().find("Spell check done."), std::string::npos) << everyBottomRow();
}

TEST_F(SpellCheckTest, AReplacementReWrapsTheParagraphAsTypingWould) {
    // "cat" ends the first row in its last place; the longer word pushes it
    // down to the next one.
    const std::string as(67, 'a');
    host.dictionaries["en_US"].words.push_back(as);
    std::vector<std::string> before, after;
    atTick[4] = [&] { before = {row(0), row(1)}; };
    atTick[40] = [&] { after = {row(0), row(1)}; };
    runWith(as + " frend cat sat\n", {f7, "1", "\x1a"});
    EXPECT_EQ(saved(), as + " friend cat sat\n");
    EXPECT_EQ(before, (std::vector<std::string>{as + " frend cat", "sat"}));
    EXPECT_EQ(after, (std::vector<std::string>{as + " friend", "cat sat"}));
}

TEST_F(SpellCheckTest, TheLocalF7StartsItToo) {
    put("in.txt", "A frend\n");
    host.pressLocal(Key::f7, 5);
    host.typeLocal("1", 25);
    host.typeLocal("\x1a", 45);
    EXPECT_TRUE(runEditor({"-L", path("in.txt"), "-S", path("out.txt")}));
    EXPECT_EQ(saved(), "A friend\n");
}

TEST_F(SpellCheckTest, ALockedTextIsCheckedButNotChanged) {
    // The smallest text (1600 characters), filled past 99 per cent.
    host.freeBytes = 60000 + 2 * 1600;
    std::string text = "A frend and teh dog\n";
    while (text.size() < 1590) text += "the cat sat on the mat\n";
    text.resize(1590);
    runWith(text, {f7, "1", " ", "2", "\x1b", "\x1a"});
    EXPECT_EQ(saved(), text);
    EXPECT_NE(snaps[35].find("The text is full and locked: not replaced."), std::string::npos)
        << everyBottomRow();
    EXPECT_NE(snaps[55].find("1 the  2 tea"), std::string::npos) << everyBottomRow();
}

TEST_F(SpellCheckTest, AUtf8MessageBaseIsCheckedInItsOwnLetters) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
    put("MSGINF", "Ann\nBob\nHi\n1\nMain\nN\n\nUTF-8\n");
    put("sys/MSGTMP",
        "Caf\xC3\xA9 cr\xC3\xA8me brul\xC3\xA9"
        "e\r\n");
    host.typeLocal("y");
    host.typeCaller(f7, 5);
    host.typeCaller("2", 25);  // the second suggestion has an oe: code page 437 cannot show it
    host.typeCaller("1", 45);
    host.typeCaller("\x1a", 65);
    snapBottomAt(35);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(read("sys/MSGTMP"),
              "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
              "e\r\n");
    // The dictionary was asked in UTF-8: what the host converted the text's
    // code page 437 to.
    EXPECT_TRUE(asked("Caf\xC3\xA9"));
    EXPECT_TRUE(asked("cr\xC3\xA8me"));
    EXPECT_TRUE(
        asked("brul\xC3\xA9"
              "e"));
    EXPECT_EQ(snaps[35].find(" 2 "), std::string::npos)
        << "only the suggestion code page 437 shows: " << snaps[35];
}

TEST_F(SpellCheckTest, WithoutTheDictionaryItSaysSoAndChangesNothing) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\nDICTIONARY = xx_XX\n");
    runWith(letter, {f7, "1", "\x1a"});
    EXPECT_EQ(host.spellOpened, std::vector<std::string>{"xx_XX"});
    EXPECT_TRUE(host.spellChecked.empty());
    EXPECT_NE(snaps[15].find("No dictionary for the spell check: xx_XX"), std::string::npos)
        << everyBottomRow();
    // The digit after it is typed as text.
    EXPECT_EQ(saved(), "1" + letter);
}

class SpellNameTest : public SpellCheckTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SpellNameTest, ADictionaryNameWithAPathIsNoName) {
    const std::string name = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\nDICTIONARY = " + name + "\n");
    host.dictionaries[name] = host.dictionaries["en_US"];
    runWith("A frend\n", {f7, "\x1a"});
    EXPECT_TRUE(host.spellOpened.empty()) << "the host is never asked";
    EXPECT_NE(snaps[15].find(name.empty() ? "No dictionary for the spell check:"
                                          : "No dictionary for the spell check: " + name),
              std::string::npos)
        << everyBottomRow();
    EXPECT_EQ(saved(), "A frend\n");
}

INSTANTIATE_TEST_SUITE_P(Names, SpellNameTest,
                         ::testing::Values("../en_US", "dicts/en_US", "a\\b", "..", "",
                                           "a_name_of_thirty_two_characters_"));

TEST_F(SpellCheckTest, TheDictionaryIsTheIniSetting) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\nDICTIONARY = de_DE\n");
    host.dictionaries["de_DE"].words = {"ein", "Freund"};
    host.dictionaries["de_DE"].suggestions = {{"Frend", {"Freund"}}};
    runWith("ein Frend\n", {f7, "1", "\x1a"});
    EXPECT_EQ(host.spellOpened, std::vector<std::string>{"de_DE"});
    EXPECT_EQ(saved(), "ein Freund\n");
}

}  // namespace
}  // namespace apptest
