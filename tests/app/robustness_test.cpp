// The whole editor under hostile conditions: a save that cannot be written
// (a full disk among others), a caller who sends a megabyte of noise, a
// very long reply, a huge import and a file of nothing but line ends.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "app_fixture.h"
#include "editor/message_editor.h"

namespace apptest {
namespace {

constexpr char ctrlZ[] = "\x1a";

// What the editor holds, with the line ends a saved file has.
std::string heldText() {
    if (theEditor == nullptr) return "<no editor>";
    const Message& m = *theEditor->message;
    std::string dos;
    for (std::uint16_t i = 0; i < m.length; ++i) {
        if (m.buffer[i] == '\n') dos += '\r';
        dos += m.buffer[i];
    }
    return dos;
}

std::string manyLines(int count, const char* format) {
    std::string text;
    char line[96];
    for (int n = 1; n <= count; ++n) {
// The formats are the literals of the callers below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(line, sizeof line, format, n);
#pragma GCC diagnostic pop
        text += line;
    }
    return text;
}

// --- a save that cannot be written -----------------------------------------

// The save fails (a full disk, that is the file-size limit; a missing
// directory; a directory where the file should go): the text stays, the
// failure is on the status line and in the log, the old file (if any) is
// untouched and no scratch file is left; once the fault is gone the same
// text is saved whole. Each runs in a child, where the limit can be set.
enum class Fault { fullDisk, missingDirectory, directoryInTheWay };

struct SaveFaultCase {
    const char* name;
    Fault fault;
    const char* savePath;    // under the test directory
    const char* oldMessage;  // in the save file before the run, or null
};

class SaveFaultTest : public AppCaseTest<SaveFaultCase> {
protected:
    static constexpr rlim_t limit = 1024;

    // The checks made in the child, one line per failure.
    std::string runInChild() {
        int fds[2];
        if (pipe(fds) != 0) return "no pipe";
        pid_t child = fork();
        if (child < 0) return "no fork";
        if (child == 0) {
            close(fds[0]);
            std::string report = scenario();
            ssize_t written = ::write(fds[1], report.data(), report.size());
            _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
        }
        close(fds[1]);
        std::string report;
        char chunk[256];
        for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;)
            report.append(chunk, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "child ended abnormally\n";
        return report;
    }

    void makeFault(Fault f) {
        if (f == Fault::fullDisk) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit small = roomy;
            small.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &small);
        } else if (f == Fault::directoryInTheWay) {
            fs::create_directories(dir / GetParam().savePath / "inside");
        }
    }

    void clearFault(Fault f) {
        if (f == Fault::fullDisk) setrlimit(RLIMIT_FSIZE, &roomy);
        if (f == Fault::missingDirectory) fs::create_directories((dir / GetParam().savePath).parent_path());
        if (f == Fault::directoryInTheWay) fs::remove_all(dir / GetParam().savePath);
    }

    std::string scenario() {
        std::string report;
        auto check = [&](bool ok, const std::string& what) {
            if (!ok) report += what + "\n";
        };
        const SaveFaultCase& c = GetParam();
        const std::string scratch = std::string(c.savePath) + ".$$$";
        getrlimit(RLIMIT_FSIZE, &roomy);
        if (c.oldMessage != nullptr) put(c.savePath, c.oldMessage);
        ini("[GENERAL]\nADDTAG = OFF\n");
        makeFault(c.fault);

        host.typeCaller(manyLines(60, "Line %d of a message longer than the room on the disk.\r"));
        host.typeCaller(ctrlZ, 10);
        std::string held;
        atTick[30] = [&] {
            check(bottomRow().find("Could not save the message!") != std::string::npos,
                  "failure not shown: " + bottomRow());
            held = heldText();
            check(held.size() > limit, "the text is not the typed one: " + std::to_string(held.size()));
            if (c.fault == Fault::directoryInTheWay)
                check(fs::is_directory(dir / c.savePath), "the directory was replaced");
            else
                check(read(c.savePath) ==
                          (c.oldMessage ? std::optional<std::string>(c.oldMessage) : std::nullopt),
                      "the save file changed by the failed save");
            check(!exists(scratch), "scratch file left behind");
            clearFault(c.fault);
        };
        host.typeCaller(ctrlZ, 40);
        // Loading from elsewhere, so that start-up neither reads nor deletes MSGTMP.
        check(runEditor({"-L", path("none.txt"), "-S", path(c.savePath)}),
              "the run did not end with the second save");
        check(logLinesWith("could not save").size() == 1, "failed save not logged once");
        check(read(c.savePath) == held, "the second save did not write the text held");
        check(!exists(scratch), "scratch file left after the second save");
        return report;
    }

    rlimit roomy{};
};

TEST_P(SaveFaultTest, KeepsTheTextAndShowsTheFailure) { EXPECT_EQ(runInChild(), ""); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFaultTest,
    ::testing::Values(SaveFaultCase{"FullDisk", Fault::fullDisk, "sys/MSGTMP", nullptr},
                      SaveFaultCase{"FullDiskOldMessageKept", Fault::fullDisk, "sys/MSGTMP",
                                    "The old message\r\n"},
                      SaveFaultCase{"MissingDirectory", Fault::missingDirectory, "nodir/MSGTMP", nullptr},
                      SaveFaultCase{"PathIsADirectory", Fault::directoryInTheWay, "sys/MSGTMP", nullptr}),
    CaseName());

// --- a caller sending noise ---------------------------------------------------

// A megabyte of random bytes, without the keys that end the run or open
// the menu bar: the editor takes it all, then saves what it holds.
TEST_F(AppTest, MegabyteOfRandomCallerBytesThenASave) {
    ini("[GENERAL]\nADDTAG = OFF\n");
    std::mt19937 random(20261222);
    std::string noise;
    noise.reserve(1 << 20);
    while (noise.size() < (1u << 20)) {
        char c = static_cast<char>(random() & 0xFF);
        if (c != Key::ctrlZ && c != Key::escape && c != Key::ctrlO) noise += c;
    }
    host.typeCaller(noise);
    std::string held = "<never idle>";
    bool saving = false;
    host.onRelease = [&](ScriptedHost& h) {
        // The first idle moment comes once every byte has been taken.
        if (saving || h.inputPending()) return;
        held = heldText();
        h.typeCaller(ctrlZ);
        saving = true;
    };
    EXPECT_TRUE(runEditor());
    EXPECT_FALSE(host.scriptExhausted);
    EXPECT_GT(held.size(), 0u);
    EXPECT_EQ(read("sys/MSGTMP"), held);
}

// --- large inputs ---------------------------------------------------------------

// A reply of 10,000 lines: the quote pane pages to the very end (the
// closing empty line on its first row), and one line up the last line of
// the reply is shown again and can be quoted.
TEST_F(AppTest, LongReplyPagesToTheEnd) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = OFF\n");
    put("sys/MSGTMP", manyLines(10000, "Reply line %d\r\n"));
    auto pane = [this] {
        std::string rows;
        for (int r = 0; r < 23; ++r) rows += row(r) + "\n";
        return rows;
    };
    host.typeCaller("\x11", 5);                     // focus on the quote pane
    host.typeCaller(std::string(2000, '\x03'), 6);  // page down, more than enough
    std::string atEnd;
    atTick[60] = [&] { atEnd = pane(); };
    host.typeCaller("\x05", 70);  // one line up
    std::string lastLine;
    atTick[80] = [&] { lastLine = pane(); };
    host.typeCaller("\r", 90);  // quote it
    host.typeCaller(ctrlZ, 100);
    EXPECT_TRUE(runEditor());
    EXPECT_EQ(atEnd.find("Reply line"), std::string::npos) << atEnd;
    EXPECT_NE(atEnd.find("Quotes"), std::string::npos) << atEnd;
    EXPECT_NE(lastLine.find("\nReply line 10000\n"), std::string::npos) << lastLine;
    EXPECT_EQ(read("sys/MSGTMP"), "Reply line 10000\r\n");
}

// An import far larger than the text: what fits is inserted, up to one
// character short of the capacity, and saved as it stands.
TEST_F(AppTest, MegabyteImportIsCutToTheFreeRoom) {
    ini("[GENERAL]\nADDTAG = OFF\n[IMPORTFILES]\nALT-F1 = big.txt\n");
    std::string big = manyLines(20000, "Imported line %05d of a file far larger than the text.\n");
    big.resize(1 << 20, 'x');
    put("big.txt", big);
    host.typeCaller("Start ");
    host.pressLocal(Key::altF1, 10);
    host.typeCaller(ctrlZ, 20);
    EXPECT_TRUE(runEditor());
    const std::size_t room = 32767 - 1 - std::string("Start ").size();
    std::string expected = "Start " + big.substr(0, room);
    std::string dos;
    for (char c : expected) {
        if (c == '\n') dos += '\r';
        dos += c;
    }
    std::optional<std::string> saved = read("sys/MSGTMP");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->size(), dos.size());
    EXPECT_TRUE(*saved == dos) << "the saved text differs from the start of the import";
}

// A file of nothing but line ends, taken whole as the text: far more rows
// than the row index holds, yet every line end that fits is kept and saved.
TEST_F(AppTest, FileOfLineEndsIsLoadedAndSavedWhole) {
    ini("[GENERAL]\nADDTAG = OFF\nALLOWFULLQUOTE = ON\n");
    put("newlines.txt", std::string(32767, '\n'));
    host.typeCaller(ctrlZ, 10);
    EXPECT_TRUE(runEditor({"-L", path("newlines.txt")}));
    std::string expected;
    for (int n = 0; n < 32766; ++n) expected += "\r\n";
    std::optional<std::string> saved = read("sys/MSGTMP");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->size(), expected.size());
    EXPECT_TRUE(*saved == expected);
}

// A language entry written without ";" keeps its line end; no text shown on
// one row may carry it to the screen, whatever the line end looks like.
struct BareEntryCase {
    const char* name;
    int entry;
    std::string iniText;
    bool reply;         // a message to answer in MSGTMP
    std::string keys;   // typed at the console from tick 10
    int row;            // the row the text is shown on, at tick 30
    std::string shown;  // what that row shows
    std::string below;  // what the row below shows
};

class BareEntryTest : public AppTest,
                      public ::testing::WithParamInterface<std::tuple<BareEntryCase, const char*>> {};

TEST_P(BareEntryTest, StaysOnItsRow) {
    const auto& [c, lineEnd] = GetParam();
    std::string file;
    for (int n = 0; n < 28; ++n)
        file += languageTexts()[static_cast<std::size_t>(n)] + (n == c.entry ? lineEnd : ";\n");
    put("Quorvex.LNG", file);
    ini("[GENERAL]\nADDTAG = OFF\n" + c.iniText);
    if (c.reply) put("sys/MSGTMP", "Original line one\nOriginal line two\n");
    put("MSGINF", "John_Doe\nSysop\nSubject\n42\nLocal_Area\nN\n");
    host.typeLocal(c.keys, 10);
    std::vector<std::string> screen;
    atTick[30] = [&] {
        for (int r = 0; r < 24; ++r) screen.push_back(row(r));
    };
    holdUntil(35);
    runEditor();
    ASSERT_EQ(screen.size(), 24u);
    EXPECT_EQ(screen[static_cast<std::size_t>(c.row)], c.shown);
    // Nothing spilled onto the row below (or scrolled the screen).
    if (c.row + 1 < 24) {
        EXPECT_EQ(screen[static_cast<std::size_t>(c.row + 1)], c.below);
    }
    // A carriage return and line feed after the text is the driver's own way
    // to the start of the next row (the quote pane's first line); a line end
    // of the entry is a line feed alone or a carriage return before text.
    const std::string& entry = languageTexts()[static_cast<std::size_t>(c.entry)];
    EXPECT_EQ(host.wire.find(entry + "\n"), std::string::npos) << "a line end went out";
    for (std::size_t at = host.wire.find(entry + "\r"); at != std::string::npos;
         at = host.wire.find(entry + "\r", at + 1))
        EXPECT_EQ(host.wire.substr(at + entry.size(), 2), "\r\n") << "a line end went out";
}

const std::string headerFields =
    "[INSERTMODE]\nROW = 0\nCOLUMN = 60\nLENGTH = 12\n[FROM]\nROW = 1\nCOLUMN = 0\nLENGTH = "
    "20\n[TEXTWINDOW]\nROW = 3\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BareEntryTest,
    ::testing::Combine(::testing::Values(BareEntryCase{"FullQuoteQuestion", 9, "ALLOWFULLQUOTE = ON\n", true,
                                                       "", 23, "  Quote all? [Y/n]", ""},
                                         BareEntryCase{"MenuItem", 19, "", false, "\x0f", 23,
                                                       "  [S]ave  [A]bort  [H]elp  [R]edraw", ""},
                                         BareEntryCase{"InsertModeField", 15, headerFields, false, "", 0,
                                                       std::string(60, ' ') + "INS-ON", "John Doe"},
                                         BareEntryCase{"QuoteTitle", 13, "ALLOWFULLQUOTE = OFF\n", true, "",
                                                       13, " Quotes", "Original line one"}),
                       ::testing::Values("\n", "\r\n")),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) +
               (std::string(std::get<1>(test.param)) == "\n" ? "Lf" : "CrLf");
    });

}  // namespace
}  // namespace apptest
