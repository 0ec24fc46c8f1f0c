// Text from files that does not fit as it stands: a message answered that is
// larger than the text, a file imported into a text without room for it.
#include <algorithm>

#include "app_fixture.h"

namespace apptest {
namespace {

std::string centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

std::string dos(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// About a megabyte of numbered lines, each a few words.
std::string numberedLine(int i) {
    std::string n = std::to_string(i);
    return "Quoted line " + std::string(6 - n.size(), '0') + n + " of a message far too long to fit\n";
}
const int bigLines = 1024 * 1024 / static_cast<int>(dos(numberedLine(0)).size());
std::string bigText(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += numberedLine(i);
    return s;
}

struct CutCase {
    const char* name;
    bool fullQuote;      // MSGTMP answered with y; otherwise big.txt on Alt-F1
    std::string before;  // typed by the caller first, Enter as a line end
};

using CutTest = AppCaseTest<CutCase>;

// The text holds 32766 characters: the lines that fit whole go in, the
// bottom row says how many of how many, and the fill warning follows.
TEST_P(CutTest, KeepsTheWholeLinesThatFitAndSaysHowMany) {
    const CutCase& c = GetParam();
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n[IMPORTFILES]\nALT-F1 = big.txt\n");
    const std::string big = bigText(bigLines);
    if (c.fullQuote) {
        put("sys/MSGTMP", dos(big));
        host.typeLocal("y");
    } else {
        put("big.txt", dos(big));
        std::string typed = c.before;
        std::replace(typed.begin(), typed.end(), '\n', '\r');
        host.typeCaller(typed, 5);
        pressAt({{10, Key::altF1}});
    }
    snapBottomAt(30);
    snapBottomAt(150);
    host.typeCaller("\x1a", 160);
    EXPECT_TRUE(runEditor({"-S", path("out.txt")}));

    const std::size_t room = 32766 - c.before.size();
    const int kept = static_cast<int>(room / numberedLine(0).size());
    EXPECT_EQ(snaps[30], centred("Inserted " + std::to_string(kept) + " of " + std::to_string(bigLines) +
                                 " lines: the rest did not fit."));
    EXPECT_EQ(snaps[150], centred("Text full! Locked"));
    // Compared whole, shown by size: the text is 32 KB.
    std::string saved = read("out.txt").value_or("");
    std::string expected = dos(c.before + bigText(kept));
    EXPECT_TRUE(saved == expected) << saved.size() << " bytes saved, " << expected.size() << " expected";
}

INSTANTIATE_TEST_SUITE_P(Cases, CutTest,
                         ::testing::Values(CutCase{"FullQuote", true, ""},
                                           CutCase{"ImportAfterTyping", false, "My answer:\n"}),
                         CaseName());

}  // namespace
}  // namespace apptest
