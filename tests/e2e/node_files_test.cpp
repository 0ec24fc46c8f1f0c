// The files of a node that someone other than the BBS can reach: planted
// links, FIFOs, a file-size limit and a directory the editor cannot write.
// Each of these once lost the caller's message or wrote where it should not.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"

namespace fs = std::filesystem;
using namespace scenario;

namespace {

using scenario::PrintTo;  // found with the cases, which live here

// Names only, one level deep. A symbolic link is listed under its own name even when its target is
// missing, and a set compares equal whatever order the directory gives.
std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

std::string logOf(const EditorSession& s) { return s.fileBytes("logs/door.log"); }

// A log directory anyone may write, so the log works whoever runs the editor.
std::vector<std::string> withLog(EditorSession& s, std::vector<std::string> options = {}) {
    // The umask cuts the mode of a new directory, so the permissions are set in a second step.
    // Call this while the node can still be written, before a test takes that right away.
    fs::create_directory(s.path("logs"));
    fs::permissions(s.path("logs"), fs::perms::all);
    s.writeFile("host.ini", "LOGFILE = " + s.path("logs/door.log") + "\n");
    options.insert(options.begin(), {"--host-config", s.path("host.ini")});
    return options;
}

// The umask can be read only by setting it, so it is 0 for a moment and then put back. A umask of
// 022 makes the expected mode of a saved file 0666 & ~022 = 0644.
mode_t currentUmask() {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// --- a link planted where the save writes its scratch copy ---------------------

struct Planted {
    const char* name;
    const char* link;  // planted in the node directory
    std::vector<std::string> options;
    // Where the message ends up: MSGTMP, or the file that -S names.
    const char* saved;
    // False leaves the link dangling; writing through it would then create the victim instead of
    // overwriting it.
    bool victimExists;
};

class PlantedLink : public ::testing::TestWithParam<Planted> {};

// An ordinary open of the scratch name would follow the link into victim.txt. The victim must
// therefore keep its bytes, or still not exist, while the message arrives whole under its proper
// name.
TEST_P(PlantedLink, SaveNeverWritesThroughIt) {
    const Planted& c = GetParam();
    EditorSession s;
    const std::string victim = s.path("victim.txt");
    if (c.victimExists) s.writeFile("victim.txt", "precious\n");
    fs::create_symlink(victim, s.path(c.link));
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, c.options));
    s.send("the caller's words");
    ASSERT_TRUE(s.waitForText(firstTextRow, "the caller's words")) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s)) << s.exitStatus();

    EXPECT_EQ(fs::exists(victim), c.victimExists);
    if (c.victimExists) {
        EXPECT_EQ(s.fileBytes("victim.txt"), "precious\n");
    }
    EXPECT_EQ(s.fileBytes(c.saved), "the caller's words" + tagBlock);
    // symlink_status looks at the name itself; status would follow a link and call it regular when
    // its target is.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(s.path(c.saved))));
    // Made as any new file is, for the BBS to read.
    EXPECT_EQ(static_cast<mode_t>(fs::status(s.path(c.saved)).permissions()), 0666 & ~currentUmask());
    // The planted link has to be still there. With -S reply.txt the set holds no MSGTMP, so the
    // answered message must be gone as well.
    std::set<std::string> expected{"MSGINF", c.saved, c.link};
    if (c.victimExists) expected.insert("victim.txt");
    EXPECT_EQ(entries(s.dir()), expected) << "no scratch file is left behind";
}

const Planted plantedCases[] = {
    {"AtTheScratchOfMsgtmp", "MSGTMP.$$$", {}, "MSGTMP", true},
    {"AtTheScratchOfTheSaveFile", "reply.txt.$$$", {"-S", "reply.txt"}, "reply.txt", true},
    {"DanglingAtTheScratch", "MSGTMP.$$$", {}, "MSGTMP", false},
};

INSTANTIATE_TEST_SUITE_P(NodeFiles, PlantedLink, ::testing::ValuesIn(plantedCases), caseName);

// --- a file-size limit -----------------------------------------------------------

TEST(NodeFiles, FileSizeLimitFailsTheSaveAndKeepsTheEditorRunning) {
    EditorSession s;
    // Runs in the child alone, so the test's own files are not limited. An ignored signal stays
    // ignored across exec; the default action, which kills, is restored so that the editor has to
    // cope with SIGXFSZ by itself.
    auto limit = [] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit small{64, 64};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(125);
    };
    ASSERT_NO_FATAL_FAILURE(startAnswering(s, {}, limit));
    // The lines have 51 and 48 bytes, 101 with the CR LF between them. The first alone would fit
    // in 64, so the limit is met with part of the message already written.
    const std::string first = "More than sixty-four bytes go into this message, so";
    const std::string second = "the save reaches the file-size limit on its way.";
    s.send(first + "\r" + second);
    ASSERT_TRUE(s.waitForText(firstTextRow + 1, second)) << s.dump();
    s.send("\x1a");
    ASSERT_TRUE(s.waitForText(statusRow, "Could not save the message!")) << s.dump();
    EXPECT_FALSE(s.exited()) << "status " << s.exitStatus();
    EXPECT_EQ(s.screen().row(firstTextRow), first);
    // MSGTMP is missing from this set too: after the refused save neither the answered message nor
    // a piece of the new one may remain for the BBS to find.
    EXPECT_EQ(entries(s.dir()), std::set<std::string>{"MSGINF"}) << "no partial file is left behind";

    ASSERT_NO_FATAL_FAILURE(leaveWithoutSaving(s));
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    EXPECT_TRUE(exitedCleanly(s)) << s.exitStatus();
    EXPECT_TRUE(s.lineIsCooked());
}

// --- a node directory the editor cannot write ------------------------------------

constexpr uid_t nobody = 65534;

// As root, the child becomes nobody, who must be able to reach the
// program and its files.
bool othersCanRun(std::string& why) {
    // Goes from the program up to the directory below the root, as each needs the execute bit for
    // others: for /home/u/quorvex it checks quorvex, u and home. A relative path ends the loop
    // when its parent is empty.
    for (fs::path p = fs::path(QUORVEX_EXE); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st;
        if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
            why = p.string() + " is not open to other users";
            return false;
        }
    }
    return true;
}

void dropToNobody() {
    // An ordinary user is already bound by the permission bits. Root is not, and would write to
    // the read-only node all the same.
    if (::geteuid() != 0) return;
    // The groups go first, because after setuid the process no longer has the right to change
    // them. _exit ends the forked child without running the test program's exit handlers.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(125);
}

// saveThenLeave tries a save that has to fail and then leaves by the menu as leave does;
// hangUpAtTheQuestion drops the line before any text is typed.
enum class Ending { leave, saveThenLeave, hangUp, hangUpAtTheQuestion };

struct Unwritable {
    const char* name;
    Ending ending;
    std::vector<std::string> options = {};
};

class UnwritableNode : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableNode, EndingWithoutASaveIsAnAbortToTheBbs) {
    const Unwritable& c = GetParam();
    std::string why;
    // Only root needs this check, since any other user runs the editor under the same account as
    // the test.
    if (::geteuid() == 0 && !othersCanRun(why)) GTEST_SKIP() << "cannot run the editor as nobody: " << why;
    EditorSession s;
    // The log directory and host.ini have to be made before the node loses its write permission
    // below.
    std::vector<std::string> options = withLog(s, c.options);
    const std::string answered = s.fileBytes("MSGTMP");
    // The mode becomes 0555. Creating, renaming or deleting a name needs write permission on its
    // directory, so neither a scratch file nor the removal of MSGTMP can succeed. The logs
    // directory has its own mode and still takes the log.
    fs::permissions(s.dir(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Started directly, with no answer sent, so the line drops while the question is still on the
    // screen.
    if (c.ending == Ending::hangUpAtTheQuestion) {
        ASSERT_TRUE(s.start(options, dropToNobody));
        ASSERT_TRUE(s.waitForText(questionRow, languageText(9))) << s.dump();
    } else {
        ASSERT_NO_FATAL_FAILURE(startAnswering(s, options, dropToNobody));
        s.send("not to be posted");
        ASSERT_TRUE(s.waitForText(firstTextRow, "not to be posted")) << s.dump();
    }
    if (c.ending == Ending::saveThenLeave) {
        s.send("\x1a");
        ASSERT_TRUE(s.waitForText(statusRow, "Could not save the message!")) << s.dump();
    }
    if (c.ending == Ending::hangUp || c.ending == Ending::hangUpAtTheQuestion) {
        s.hangUp();
    } else {
        ASSERT_NO_FATAL_FAILURE(leaveWithoutSaving(s));
    }
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << s.exitStatus();
    // A run that can delete MSGTMP ends with 0, as the language file cases expect. Here the
    // answered message stays on disk, and only the status tells the BBS that it is no reply.
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), 3);
    EXPECT_EQ(s.fileBytes("MSGTMP"), answered) << "what the BBS finds is still the answered message";
    std::string log = logOf(s);
    EXPECT_NE(log.find("could not delete " + s.path("MSGTMP")), std::string::npos) << log;
}

const Unwritable unwritableCases[] = {
    {"LeaveFromTheMenu", Ending::leave},
    {"RefusedSaveThenLeave", Ending::saveThenLeave},
    {"HangUp", Ending::hangUp},
    {"HangUpAtTheQuestion", Ending::hangUpAtTheQuestion},
    // The draft cannot be written there either.
    {"HangUpWithDrafts", Ending::hangUp, {"--drafts"}},
    {"HangUpAtTheQuestionWithDrafts", Ending::hangUpAtTheQuestion, {"--drafts"}},
};

INSTANTIATE_TEST_SUITE_P(NodeFiles, UnwritableNode, ::testing::ValuesIn(unwritableCases), caseName);

// --- the program's language files -------------------------------------------------

// A copy of the program in a directory of the test's own, with the shipped
// files beside it but for the language file, which each case supplies.
struct Language {
    const char* name;
    const char* userFile;  // English.LNG: null for none
    bool baseFile;         // the shipped Quorvex.LNG beside it
    // Whether the editor gets as far as its question; if not, it ends by itself and logs the
    // reason.
    bool runs;
};

class LanguageFiles : public ::testing::TestWithParam<Language> {};

// Either way the exit status is 0 and MSGTMP is gone. What differs is whether the question
// appears, after which the test hangs up, or the run ends unaided with a line in the log.
TEST_P(LanguageFiles, WithoutAUsableOneTheRunIsAnAbort) {
    const Language& c = GetParam();
    EditorSession s;
    std::vector<std::string> options = withLog(s, {"--language", "English"});
    // Inside the node directory, so that it is removed along with it.
    const fs::path program = fs::path(s.dir()) / "program";
    fs::create_directory(program);
    const fs::path built = fs::path(QUORVEX_EXE).parent_path();
    // copy_file carries the permission bits over, so the copy can be executed.
    fs::copy_file(QUORVEX_EXE, program / "quorvex");
    for (const char* f : {"Quorvex.INI", "Quorvex.HED", "Quorvex.HLP"}) fs::copy_file(built / f, program / f);
    if (c.baseFile) fs::copy_file(built / "Quorvex.LNG", program / "Quorvex.LNG");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // editor starts.
    if (c.userFile != nullptr) std::ofstream(program / "English.LNG") << c.userFile;
    s.executable = (program / "quorvex").string();
    ASSERT_TRUE(s.start(options));
    if (c.runs) {
        ASSERT_TRUE(s.waitForText(questionRow, languageText(9))) << s.dump();
        s.hangUp();
    }
    ASSERT_TRUE(s.waitExit(3000)) << s.dump();
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << s.exitStatus();
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), 0);
    EXPECT_FALSE(s.exists("MSGTMP")) << "the BBS would post the message answered";
    if (!c.runs) {
        std::string log = logOf(s);
        EXPECT_NE(log.find("No (valid) language file found!"), std::string::npos) << log;
    }
}

// The short file has two entries, while the question is entry 9. With the base file beside it the
// run goes on and shows the shipped text.
const Language languageCases[] = {
    {"NoneAtAll", nullptr, false, false},
    {"OnlyAShortOne", "Yes;\nYes;\n", false, false},
    {"AShortOneBesideTheBase", "Yes;\nYes;\n", true, true},
};

INSTANTIATE_TEST_SUITE_P(NodeFiles, LanguageFiles, ::testing::ValuesIn(languageCases), caseName);

// --- a FIFO where a file is read ---------------------------------------------------

struct Fifo {
    const char* name;
    const char* file;  // replaced by a FIFO
    int row;           // where the screen shows that the editor came through
    std::string shown;
};

class FifoInTheNode : public ::testing::TestWithParam<Fifo> {};

// Opening a FIFO to read normally waits for a writer, and none ever comes here. An editor that
// waited would never draw the text looked for.
TEST_P(FifoInTheNode, IsTakenForMissingAndSigtermStillEndsTheRun) {
    const Fifo& c = GetParam();
    EditorSession s;
    std::vector<std::string> options = withLog(s);
    // mkfifo fails on a name that exists, so the demo file has to go first.
    fs::remove(s.path(c.file));
    ASSERT_EQ(::mkfifo(s.path(c.file).c_str(), 0600), 0);
    ASSERT_TRUE(s.start(options));
    // Text on the screen shows that the editor is running before the signal is sent. Sent too
    // early, SIGTERM could kill the child by its default action, and WIFEXITED would be false.
    ASSERT_TRUE(s.waitForText(c.row, c.shown)) << s.dump();
    ::kill(s.processId(), SIGTERM);
    ASSERT_TRUE(s.waitExit(3000)) << "still running 3 seconds after SIGTERM";
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << s.exitStatus();
    // SIGTERM is 15, so the status is 143.
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), 128 + SIGTERM);
    EXPECT_TRUE(s.lineIsCooked());
    std::string log = logOf(s);
    EXPECT_NE(log.find("not a regular file: " + s.path(c.file)), std::string::npos) << log;
}

// Without MSGINF the question still comes, as MSGTMP holds a message to answer. With MSGTMP taken
// for missing there is nothing to quote, and the editor opens with its status line.
const Fifo fifoCases[] = {
    {"AsMsginf", "MSGINF", questionRow, languageText(9)},
    {"AsMsgtmp", "MSGTMP", statusRow, "Quorvex v2.11"},
};

INSTANTIATE_TEST_SUITE_P(NodeFiles, FifoInTheNode, ::testing::ValuesIn(fifoCases), caseName);

// Opening a FIFO to write normally waits for a reader, so a logger that waited would keep the run
// from ending. No log can be read back here; the exit status and the restored line are the
// evidence.
TEST(NodeFiles, FifoAsTheLogFileDoesNotHoldUpTheEnd) {
    EditorSession s;
    ASSERT_EQ(::mkfifo(s.path("door.log").c_str(), 0600), 0);
    s.writeFile("host.ini", "LOGFILE = " + s.path("door.log") + "\n");
    ASSERT_TRUE(s.start({"--host-config", s.path("host.ini")}));
    ASSERT_TRUE(s.waitForText(questionRow, languageText(9))) << s.dump();
    ::kill(s.processId(), SIGTERM);  // the run's end is logged
    ASSERT_TRUE(s.waitExit(3000)) << "still running 3 seconds after SIGTERM";
    ASSERT_TRUE(WIFEXITED(s.exitStatus())) << s.exitStatus();
    EXPECT_EQ(WEXITSTATUS(s.exitStatus()), 128 + SIGTERM);
    EXPECT_TRUE(s.lineIsCooked());
}

// Read before the line is taken: refused on standard error, exit status 2.
TEST(NodeFiles, FifoAsDropFileOrHostConfigIsRefusedAtOnce) {
    EditorSession s;  // only for its directory
    ASSERT_EQ(::mkfifo(s.path("DOOR32.SYS").c_str(), 0600), 0);
    // One FIFO serves both options, as each takes a path. A program stuck on opening it would be
    // killed after 5 seconds and give -1 instead of 2.
    for (const char* option : {"--drop", "--host-config"}) {
        CommandResult r = runQuorvex({option, s.path("DOOR32.SYS")}, 5000);
        EXPECT_EQ(r.exitCode, 2) << option;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << option << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
