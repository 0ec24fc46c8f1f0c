#include "app/application.h"

#include "app_fixture.h"

namespace apptest {
namespace {

const std::string reply = "Original line one\nOriginal line two\n";
const std::string scratchText = "Kept draft\n";

// One start-up: what lies on disk, the arguments, the keys typed; then what
// the saved file holds and what is left on disk.
struct StartCase {
    const char* name;
    bool allowFullQuote;
    bool msgtmp;        // sys/MSGTMP holds the reply
    bool replyFile;     // reply.txt holds the reply (for -L)
    bool scratch;       // Quorvex.Tmp holds a draft
    std::vector<std::string> args;
    std::string keys;   // typed at the local keyboard before Ctrl-Z
    bool asked;
    std::string saved;  // sys/MSGTMP or out.txt after the save
    bool quotePane;
    bool msgtmpLeft;    // before the save, seen as what start-up left
    bool scratchLeft;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTest : public AppTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, LoadsDecidesAndCleansUp) {
    const StartCase& c = GetParam();
    ini(std::string("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ") + (c.allowFullQuote ? "ON" : "OFF") + "\n");
    if (c.msgtmp) put("sys/MSGTMP", reply);
    if (c.replyFile) put("reply.txt", reply);
    if (c.scratch) put("Quorvex.Tmp", scratchText);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "REPLY" ? path("reply.txt") : a == "OUT" ? path("out.txt") : a);
    bool savesElsewhere = false;
    for (const std::string& a : c.args) savesElsewhere = savesElsewhere || a == "OUT";

    bool msgtmpAfterLoad = true;
    bool scratchAfterLoad = true;
    bool paneShown = false;
    host.typeLocal(c.keys);
    atTick[8] = [&] {
        msgtmpAfterLoad = exists("sys/MSGTMP");
        scratchAfterLoad = exists("Quorvex.Tmp");
        for (int r = 0; r < 23; ++r) paneShown = paneShown || row(r).find("Quotes") != std::string::npos;
    };
    host.typeCaller("\x1a", 10);
    EXPECT_TRUE(runEditor(args));

    EXPECT_EQ(host.printed.find("Quote all? [Y/n]") != std::string::npos, c.asked);
    EXPECT_EQ(read(savesElsewhere ? "out.txt" : "sys/MSGTMP").value_or("<none>"), c.saved);
    EXPECT_EQ(paneShown, c.quotePane);
    EXPECT_EQ(msgtmpAfterLoad, c.msgtmpLeft);
    EXPECT_EQ(scratchAfterLoad, c.scratchLeft);
    if (c.replyFile) {
        EXPECT_EQ(read("reply.txt"), reply) << "a file given with -L is never touched";
    }
}

const std::string replyDos = "Original line one\r\nOriginal line two\r\n";
const std::string scratchDos = "Kept draft\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartTest,
    ::testing::Values(
        StartCase{"NoMsgtmp", true, false, false, false, {}, "", false, "", false, false, false},
        StartCase{"NoMsgtmpDraftRead", true, false, false, true, {}, "", false, scratchDos, false, false, false},
        StartCase{"AnswerY", true, true, false, true, {}, "y", true, replyDos, false, false, true},
        StartCase{"AnswerUpperY", true, true, false, false, {}, "Y", true, replyDos, false, false, false},
        StartCase{"AnswerEnter", true, true, false, false, {}, "\r", true, replyDos, false, false, false},
        StartCase{"OtherKeysIgnored", true, true, false, false, {}, "x?y", true, replyDos, false, false, false},
        StartCase{"AnswerN", true, true, false, true, {}, "n", true, scratchDos, true, false, false},
        StartCase{"AnswerEsc", true, true, false, false, {}, "\x1b", true, "", true, false, false},
        StartCase{"FullQuoteOff", false, true, false, true, {}, "", false, "", true, false, true},
        StartCase{"LoadOptionQuotesAtOnce", true, false, true, false, {"-L", "REPLY"}, "", false, replyDos, false,
                  false, false},
        StartCase{"LoadOptionFullQuoteOff", false, false, true, false, {"-l", "REPLY"}, "", false, "", true,
                  false, false},
        StartCase{"LoadOptionLetterOnly", true, false, true, false, {"-Lxyz", "REPLY"}, "", false, replyDos, false,
                  false, false},
        StartCase{"LoadOptionLastIgnored", true, true, false, false, {"-S", "OUT", "-L"}, "y", true, replyDos,
                  false, false, false},
        StartCase{"SaveOptionKeepsLoading", true, true, false, false, {"-S", "OUT"}, "y", true, replyDos, false,
                  false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
