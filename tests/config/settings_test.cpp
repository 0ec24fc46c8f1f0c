/*
 * Checks how a Settings record gets its values. Its constructor takes capacities, the sysop flag
 * and the language name from the host, and loadConfiguration then adds the language, the INI file
 * and the derived fields. Most INI rules sit in one table of texts with the messages they print
 * and a check on the loaded record. Host values have to be set before the record is created, as
 * later changes would miss the constructor.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "config_fixture.h"
#include "tests/host/language_name_cases.h"

namespace configtest {
namespace {

// The name is the part of the line before its first blank or tab, so "ROW=5" is reported whole and
// a line that starts with a blank is reported with an empty name.
std::string unknownVariable(const std::string& name) {
    return "\nError: Unknown variable name: " + name + "\n";
}

// A section is reported with its whole line, including any comment behind the bracket.
std::string unknownDomain(const std::string& line) { return "\nError: Unknown domain name: " + line + "\n"; }

class SettingsTest : public ConfigTest {
protected:
    // A Settings record loaded from the given INI text (none when null).
    std::unique_ptr<Settings> load(const char* ini, bool* unknown = nullptr) {
        // Needed by every load: without a language file loadConfiguration would end the run, and
        // this helper does not call it inside host.run.
        putLanguage();
        // Null only skips the writing. An INI file from an earlier load in the same test would
        // still be read.
        if (ini != nullptr) put("Quorvex.INI", ini);
        // The record is created anew on each call, so a test sets its host values before calling
        // load.
        auto settings = std::make_unique<Settings>();
        bool result = settings->loadConfiguration(programDir().c_str(), "Quorvex");
        if (unknown != nullptr) *unknown = result;
        return settings;
    }
};

struct IniCase {
    const char* name;
    std::string ini;
    std::string printed;
    std::function<void(const Settings&)> check;
};

const ScreenItem& from(const Settings& s) { return s.items[Settings::from]; }
const ScreenItem& window(const Settings& s) { return s.items[Settings::textWindow]; }

// The cases run in one test one after the other. A file line ends at its line end or after 254
// characters, whichever comes first, and what follows is read as a line of its own.
const IniCase iniCases[] = {
    {"no blank before the equals sign", "[FROM]\nROW=5\n", unknownVariable("ROW=5"),
     [](const Settings& s) { EXPECT_EQ(from(s).row, 0); }},
    {"blanks round the equals sign", "[FROM]\nROW = 5\n", "",
     [](const Settings& s) { EXPECT_EQ(from(s).row, 5); }},
    {"no blank after the equals sign", "[FROM]\nROW =5\n", "",
     [](const Settings& s) { EXPECT_EQ(from(s).row, 5); }},
    {"tabs round the equals sign", "[FROM]\nROW\t=\t5\n", "",
     [](const Settings& s) { EXPECT_EQ(from(s).row, 5); }},
    {"later lines overwrite", "[FROM]\nROW = 5\nROW = 6\n", "",
     [](const Settings& s) { EXPECT_EQ(from(s).row, 6); }},
    {"numbers modulo 256",
     "[FROM]\nROW = 300\nCOLUMN = -1\n[TO]\nROW = 12abc\nCOLUMN = abc\n"
     "[SUBJECT]\nROW = 99999999999999999999\n",
     "",
     [](const Settings& s) {
         // Numbers are kept in one byte: 300 - 256 = 44, and -1 becomes 255. Reading stops at the
         // first character that is no digit, so "12abc" gives 12 and "abc" gives 0.
         EXPECT_EQ(from(s).row, 44);
         EXPECT_EQ(from(s).column, 255);
         EXPECT_EQ(s.items[Settings::to].row, 12);
         EXPECT_EQ(s.items[Settings::to].column, 0);
         EXPECT_EQ(s.items[Settings::subject].row, 255);  // 10^20 - 1 mod 256
     }},
    {"switch words", "[GENERAL]\nINSERTMODE = NO\nADDTAG = OFF\nALLOWFULLQUOTE = ON\nSTOPBANNER = YES\n", "",
     [](const Settings& s) {
         // Each of the four switches is set against its creation value, so a line that was ignored
         // would be noticed.
         EXPECT_FALSE(s.insertMode);
         EXPECT_FALSE(s.addTag);
         EXPECT_TRUE(s.allowFullQuote);
         EXPECT_TRUE(s.stopBanner);
     }},
    {"a tab before the switch word gives the fallback", "[GENERAL]\nINSERTMODE =\tNO\n", "",
     [](const Settings& s) { EXPECT_TRUE(s.insertMode); }},
    {"fallbacks of unrecognised words",
     "[GENERAL]\nFASTSCROLL = maybe\nLOGGING = maybe\nSTOPBANNER = maybe\nALLOWFULLQUOTE = maybe\n"
     "LINECODES = maybe\n",
     "",
     [](const Settings& s) {
         // An unrecognised word does not leave the switch alone but sets a fallback of its own:
         // FASTSCROLL and ALLOWFULLQUOTE are created off and end up on here.
         EXPECT_TRUE(s.fastScroll);
         EXPECT_FALSE(s.lineCodes);
         EXPECT_FALSE(s.logging);
         EXPECT_FALSE(s.stopBanner);
         EXPECT_TRUE(s.allowFullQuote);
     }},
    {"rubout words", "[GENERAL]\nRUBOUT = backspace\n[FROM]\nRUBOUT = DELETE\n", "",
     [](const Settings& s) { EXPECT_EQ(s.rubout, HostValues::Rubout::backspace); }},
    {"rubout delete", "[GENERAL]\nRUBOUT = DELETE\n", "",
     [](const Settings& s) { EXPECT_EQ(s.rubout, HostValues::Rubout::deleteChar); }},
    {"rubout unknown word asks", "[GENERAL]\nRUBOUT = DELETE\nRUBOUT = maybe\n", "",
     [](const Settings& s) { EXPECT_EQ(s.rubout, HostValues::Rubout::ask); }},
    {"logging can be switched on", "[GENERAL]\nLOGGING = YES\n", "",
     [](const Settings& s) { EXPECT_TRUE(s.logging); }},
    {"line codes are switched on and off, and only in [GENERAL]",
     "[GENERAL]\nLINECODES = ON\n[FROM]\nLINECODES = NO\n", "",
     [](const Settings& s) { EXPECT_TRUE(s.lineCodes); }},
    {"the last line-codes switch holds", "[GENERAL]\nlinecodes = yes\nLINECODES = OFF\n", "",
     [](const Settings& s) { EXPECT_FALSE(s.lineCodes); }},
    {"section line with a comment is unknown", "[FROM] ; sender\nROW = 5\n[TO]\nROW = 6\n",
     unknownDomain("[FROM] ; sender"),
     [](const Settings& s) {
         // After an unknown section its variables are dropped, so ROW = 5 reaches no item. Reading
         // goes on normally at the next known section.
         EXPECT_EQ(from(s).row, 0);
         EXPECT_EQ(s.items[Settings::to].row, 6);
     }},
    {"trailing blanks after a section line are dropped", "[FROM]  \t\nROW = 5\n", "",
     [](const Settings& s) { EXPECT_EQ(from(s).row, 5); }},
    {"variables before any section", "ROW = 5\nCOLOUR = RED\n[FROM]\n", unknownVariable("COLOUR"),
     [](const Settings& s) {
         // ROW is a known name and is dropped silently outside a section; COLOUR is reported
         // because the name itself is unknown.
         for (const auto& item : s.items) EXPECT_EQ(item.row, 0);
     }},
    {"comments only in column one", "; ROW = 5\n[FROM]\n  ; note\nROW = 3 ; three\n", unknownVariable(""),
     [](const Settings& s) { EXPECT_EQ(from(s).row, 3); }},
    {"lines under three characters are skipped", "[FROM]\nab\nROW = 1\nabc\n", unknownVariable("abc"),
     [](const Settings& s) { EXPECT_EQ(from(s).row, 1); }},
    {"colours",
     "[FROM]\nFOREGROUND = +BROWN\nBACKGROUND = BLUE\n[TO]\nFOREGROUND = +BROWN\n"
     "BACKGROUND = BLUE\nBACKGROUND = +BLUE\n[SUBJECT]\nFOREGROUND = PINK\nBACKGROUND = +PINK\n",
     "",
     [](const Settings& s) {
         // The foreground is in the low four bits and the background above it; a plus adds 8 to
         // either. Brown is 6, so +BROWN is 0xE, and blue (1) behind it makes 0x1E. With +BLUE the
         // background becomes 9. An unknown colour counts as 0, but its plus still holds, which
         // leaves 0x80.
         EXPECT_EQ(from(s).attr, 0x1E);
         EXPECT_EQ(s.items[Settings::to].attr, 0x9E);
         EXPECT_EQ(s.items[Settings::subject].attr, 0x80);
     }},
    {"every colour name",
     "[FROM]\nFOREGROUND = BLACK\n[TO]\nFOREGROUND = GREEN\n[SUBJECT]\n"
     "FOREGROUND = CYAN\n[MSGNUMBER]\nFOREGROUND = RED\n[AREA]\nFOREGROUND = MAGENTA\n"
     "[PRIVATEMSG]\nFOREGROUND = +WHITE\n",
     "",
     [](const Settings& s) {
         // The six sections in the INI text are in the order of the items, so item i gets the i-th
         // colour. Blue and brown are covered by the case before.
         const int expected[] = {0, 2, 3, 4, 5, 15};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(s.items[i].attr, expected[i]) << i;
     }},
    {"quote colour bits in a header field",
     "[FROM]\nQFOREGROUND = RED\n[TO]\nLENGTH = 35\nQFOREGROUND = RED\n", "",
     [](const Settings& s) {
         // The quote colour shares the byte of LENGTH. In [TO] the length 35 is 0x23; red (4)
         // replaces the low bits and leaves the upper ones, which gives 0x24.
         EXPECT_EQ(from(s).length, 4);
         EXPECT_EQ(s.items[Settings::to].length, 0x24);
     }},
    {"length in the text window is the quote colour",
     "[TEXTWINDOW]\nLENGTH = 20\n[MENUBAR]\nQFOREGROUND = +WHITE\nQBACKGROUND = CYAN\n", "",
     [](const Settings& s) {
         // Read as a colour, 20 is 0x14, red (4) on blue (1). In the menu bar, bright white (15)
         // on cyan (3) gives 0x3F.
         EXPECT_EQ(window(s).length, 0x14);
         EXPECT_EQ(s.items[Settings::menuBar].length, 0x3F);
     }},
    {"printer twice and with blanks", "[GENERAL]\nPRINTER = LPT1\nPRINTER =   LPT2   \n[MENUBAR]\n", "",
     [](const Settings& s) { EXPECT_STREQ(s.printer, "LPT2"); }},
    {"a value keeps inner blanks", "[GENERAL]\nPRINTER = my printer\n", "",
     [](const Settings& s) { EXPECT_STREQ(s.printer, "my printer"); }},
    {"no equals sign gives an empty value", "[GENERAL]\nPRINTER\n", "",
     [](const Settings& s) { EXPECT_STREQ(s.printer, ""); }},
    {"known variables in the wrong section",
     "[FROM]\nINSERTMODE = NO\nALT-F1 = a.txt\n[GENERAL]\nROW = 2\n"
     "[IMPORTFILES]\nPRINTER = LPT1\nCOLUMN = 3\n",
     "",
     [](const Settings& s) {
         // A known name in a section it does not belong to changes nothing and prints nothing, so
         // these fields keep their creation values.
         EXPECT_TRUE(s.insertMode);
         EXPECT_EQ(s.importFiles[0], nullptr);
         EXPECT_EQ(s.printer, nullptr);
         for (const auto& item : s.items) {
             EXPECT_EQ(item.row, 0);
             EXPECT_EQ(item.column, 0);
         }
     }},
    {"import files", "[IMPORTFILES]\nALT-F1 = a.txt\nALT-F10 = /tmp/j.txt\nALT-F1 = b.txt\n", "",
     [](const Settings& s) {
         // ALT-F1 is stored at index 0 and ALT-F10 at index 9. The second ALT-F1 line replaces the
         // name given by the first.
         EXPECT_STREQ(s.importFiles[0], "b.txt");
         EXPECT_STREQ(s.importFiles[9], "/tmp/j.txt");
         for (int i = 1; i < 9; ++i) EXPECT_EQ(s.importFiles[i], nullptr) << i;
     }},
    {"banner text is cut to 127 characters", "[GENERAL]\nBANNERTEXT = " + std::string(200, 'b') + "\n", "",
     [](const Settings& s) { EXPECT_EQ(std::string(s.bannerText), std::string(127, 'b')); }},
    {"names match regardless of case", "[general]\nfastscroll = on\n[From]\nforeground = +brown\n", "",
     [](const Settings& s) {
         EXPECT_TRUE(s.fastScroll);
         EXPECT_EQ(from(s).attr, 0x0E);
     }},
    {"the rest of a long line is the next line", "[FROM]\n" + std::string(254, 'A') + "ROW = 5\n",
     unknownVariable(std::string(254, 'A')), [](const Settings& s) { EXPECT_EQ(from(s).row, 5); }},
    {"DOS line ends", "[FROM]\r\nROW = 5\r\n[GENERAL]\r\nPRINTER = LPT1\r\n", "",
     [](const Settings& s) {
         // The carriage return has to go as well, or the section names would not match and the
         // printer name would end in it.
         EXPECT_EQ(from(s).row, 5);
         EXPECT_STREQ(s.printer, "LPT1");
     }},
};

TEST_F(SettingsTest, IniLines) {
    for (const auto& c : iniCases) {
        SCOPED_TRACE(c.name);
        // The output gathers over the whole test, so it is cleared for each case before the exact
        // comparison.
        host.clearOutput();
        bool unknown = false;
        auto settings = load(c.ini.c_str(), &unknown);
        EXPECT_EQ(host.printed, c.printed);
        // The returned flag must agree with the messages: true exactly when something unknown was
        // reported.
        EXPECT_EQ(unknown, !c.printed.empty());
        c.check(*settings);
    }
}

TEST_F(SettingsTest, HostsRuboutChoiceWinsOverTheIni) {
    for (auto hostChoice : {HostValues::Rubout::backspace, HostValues::Rubout::deleteChar}) {
        // A definite choice of the host is kept even when the INI asks for ASK.
        host.values.rubout = hostChoice;
        EXPECT_EQ(load("[GENERAL]\nRUBOUT = ASK\n")->rubout, hostChoice);
    }
    // The loop leaves deleteChar behind. Without going back to ask, the last check would pass even
    // if the INI were ignored.
    host.values.rubout = HostValues::Rubout::ask;
    EXPECT_EQ(load("[GENERAL]\nRUBOUT = DELETE\n")->rubout, HostValues::Rubout::deleteChar);
}

TEST_F(SettingsTest, MessagesForEveryUnknownNameInOrder) {
    bool unknown = false;
    load("[NOWHERE]\nROW = 1\nSIZE = 2\n[FROM]\nROW=1\n", &unknown);
    EXPECT_TRUE(unknown);
    // The messages follow the order of the lines. ROW = 1 under the unknown section is missing
    // from them, as only its section is unknown, not its name.
    EXPECT_EQ(host.printed, unknownDomain("[NOWHERE]") + unknownVariable("SIZE") + unknownVariable("ROW=1"));
}

TEST_F(SettingsTest, NoIniFileKeepsCreationValues) {
    // Starts as true, so the check below shows that the load really returned false.
    bool unknown = true;
    auto s = load(nullptr, &unknown);
    EXPECT_FALSE(unknown);
    EXPECT_EQ(host.printed, "");
    for (int i = 0; i < Settings::itemCount; ++i) {
        const ScreenItem& item = s->items[i];
        // The four numbers are joined so that one comparison fails as soon as one of them is not
        // zero.
        EXPECT_EQ(item.row | item.column | item.attr | item.length, 0) << i;
        // This item is left out because it gets its text from the language table, even without an
        // INI file.
        if (i != Settings::escForMenu) {
            EXPECT_EQ(item.text, nullptr) << i;
        }
    }
    EXPECT_TRUE(s->insertMode);
    EXPECT_TRUE(s->addTag);
    EXPECT_FALSE(s->fastScroll);
    EXPECT_FALSE(s->lineCodes);
    EXPECT_FALSE(s->allowFullQuote);
    EXPECT_FALSE(s->logging);
    EXPECT_FALSE(s->stopBanner);
    EXPECT_EQ(s->printer, nullptr);
    EXPECT_EQ(s->bannerText, nullptr);
    for (char* name : s->importFiles) EXPECT_EQ(name, nullptr);
}

TEST_F(SettingsTest, IniNameFromDirectoryAndBaseName) {
    putLanguage();
    put("Quorvex.INI", "[FROM]\nROW = 1\n");
    // Both files are valid and differ only in the row, so the 2 proves which of them was read. The
    // language still comes from Quorvex.LNG, the only language file here.
    put("Other.INI", "[FROM]\nROW = 2\n");
    Settings s;
    s.loadConfiguration(programDir().c_str(), "Other");
    EXPECT_EQ(s.items[Settings::from].row, 2);
}

TEST_F(SettingsTest, DerivedFieldsAfterLoading) {
    struct Case {
        std::int32_t speed;
        bool rawKeys;
    } cases[] = {{0, false}, {-1, false}, {2400, true}};
    for (const auto& c : cases) {
        host.values.connectionSpeed = c.speed;
        auto s = load(nullptr);
        EXPECT_EQ(s->remoteConnection, c.speed);
        // Raw keys need a speed above zero; 0 and -1 both leave them off, while remoteConnection
        // takes the speed unchanged.
        EXPECT_EQ(s->rawKeys, c.rawKeys) << c.speed;
        EXPECT_STREQ(s->items[Settings::escForMenu].text, "ESC for menu");
    }
}

// Text gets half the bytes above 60000, and there is one row for every 16 characters: 80000 gives
// 20000 / 2 = 10000 characters and 625 rows. The result stays between 1600 and 32767. 63200 bytes
// give exactly 1600 and log nothing, while one byte less is raised to the minimum and logged.
// Below 60000 the difference must not wrap round to a huge number.
TEST_F(SettingsTest, TextCapacityFromFreeMemory) {
    struct Case {
        std::uint32_t freeBytes;
        int text, rows;
        bool floorLogged;
    } cases[] = {
        {125534, 32767, 2047, false}, {80000, 10000, 625, false},        {63200, 1600, 100, false},
        {63199, 1600, 100, true},     {60001, 1600, 100, true},          {60000, 1600, 100, true},
        {0, 1600, 100, true},         {4294967295u, 32767, 2047, false},
    };
    for (const auto& c : cases) {
        host.freeBytes = c.freeBytes;
        // The constructor does the logging, so the list is emptied before each record is created
        // and then holds the lines of that record alone.
        host.logLines.clear();
        Settings s;
        EXPECT_EQ(s.textCapacity, c.text) << c.freeBytes;
        EXPECT_EQ(s.rowCapacity, c.rows) << c.freeBytes;
        EXPECT_EQ(host.logLines.size(), c.floorLogged ? 1u : 0u) << c.freeBytes;
    }
}

// The names must match in full, so "Ann" is not "Ann Lee". An empty name matches nothing, not even
// another empty one; otherwise a host that gives no names would make its user the sysop.
TEST_F(SettingsTest, SysopByNameRegardlessOfCase) {
    struct Case {
        const char* user;
        const char* sysop;
        bool isSysop;
    } cases[] = {
        {"Ann Lee", "Ann Lee", true},
        {"ann lee", "ANN LEE", true},
        {"Ann Lee", "Bob Kay", false},
        {"Ann", "Ann Lee", false},
        {"", "", false},
        {"Ann", "", false},
        {"", "Ann", false},
    };
    for (const auto& c : cases) {
        host.values.userName = c.user;
        host.values.sysopName = c.sysop;
        Settings s;
        EXPECT_EQ(s.isSysop, c.isSysop) << '"' << c.user << "\" / \"" << c.sysop << '"';
    }
}

TEST_F(SettingsTest, UnsafeLanguageNameIsReplaced) {
    for (const auto& c : languagenames::cases) {
        host.values.userLanguage = c.name;
        Settings s;
        // No configuration is loaded here: the name is already replaced when the record is
        // created, before a path can be built from it.
        EXPECT_STREQ(s.languageName, c.safe ? c.name : "Quorvex") << c.name;
    }
}

TEST_F(SettingsTest, UnsafeLanguageNameDoesNotReachOutside) {
    auto evil = languageEntries(28);
    // Entry 4 is the text shown by the escForMenu item, so it tells which of the two files was
    // loaded.
    evil[4] = "from outside";
    put("Evil.LNG", languageFile(evil));
    put("prog/Quorvex.LNG", languageFile(languageEntries(28)));
    host.values.userLanguage = "../Evil";
    Settings s;
    // From prog/ the name "../Evil" would lead to the complete, loadable file one directory up.
    // The load has to take prog/Quorvex.LNG instead, and so gives "ESC for menu".
    ASSERT_TRUE(host.run([&] { s.loadConfiguration((programDir() + "prog/").c_str(), "Quorvex"); }));
    EXPECT_STREQ(s.items[Settings::escForMenu].text, "ESC for menu");
}

}  // namespace
}  // namespace configtest
