// The launch recipes of dist/bbs-recipes.txt, each run as its BBS runs an
// external editor: the files it writes (names, letter case, where), the
// directory it starts the editor in, the command line after its own
// expansion, the caller's line as it makes it; then the result judged by
// that BBS's own rule for a saved, an aborted or a kept (draft) message.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/bbs_names.h"
#include "tests/e2e/bbs_run.h"
#include "tests/e2e/scenario.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;
using scenario::firstTextRow;
using scenario::hotKey;
using scenario::languageText;
using scenario::leaveItem;
using scenario::leaveQuestion;

const std::string alias = "digital man";  // a blank in it, as Synchronet's %a quotes
const std::string typed = "Thanks for the note";
const std::string quoteLine = "Which door games do you run?";
const std::string recipeProgram = "/usr/bin/quorvex";
const std::string recipeWrapper = "/usr/lib/quorvex/quorvex-magicka";

struct Recipe {
    std::string name, title, bbs, line, field, command, localField, local;
    std::vector<std::string> settings, notes;
};

// The recipe book: [name] then "key: value" lines; # starts a comment.
std::map<std::string, Recipe> readRecipes() {
    std::map<std::string, Recipe> book;
    std::ifstream in(QUORVEX_SOURCE_DIR "/dist/bbs-recipes.txt");
    Recipe* r = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            std::string name = line.substr(1, line.find(']') - 1);
            r = &book[name];
            r->name = name;
            continue;
        }
        std::size_t colon = line.find(": ");
        if (r == nullptr || colon == std::string::npos) continue;
        std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "title")
            r->title = value;
        else if (key == "bbs")
            r->bbs = value;
        else if (key == "line")
            r->line = value;
        else if (key == "field")
            r->field = value;
        else if (key == "command")
            r->command = value;
        else if (key == "local-field")
            r->localField = value;
        else if (key == "local")
            r->local = value;
        else if (key == "setting")
            r->settings.push_back(value);
        else if (key == "note")
            r->notes.push_back(value);
    }
    return book;
}

void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string dosLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::vector<std::string> splitBlanks(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The installed paths of a recipe are the built program and the source
// tree's wrapper here.
std::string localPrograms(std::string command) {
    replaceAll(command, recipeWrapper, QUORVEX_SOURCE_DIR "/dist/quorvex-magicka");
    replaceAll(command, recipeProgram, QUORVEX_EXE);
    return command;
}

std::string door32(int commType, int handle) {
    return dosLines({std::to_string(commType), std::to_string(handle), "38400", "Test BBS 1.0", "7",
                     "Joe Caller", "joe", "20", "60", "1", "1"});
}

// What most BBSes write for the caller answering Alice's message: MSGINF
// and the message answered, without quote marks.
std::string messageInfo() {
    return dosLines({"Joe Caller", "Alice Walker", "Re: Door games", "1", "General", "NO"});
}
std::string answeredMessage() { return dosLines({"Hi all,", quoteLine}); }

enum class Outcome { saved, aborted, draft };

const char* nameOf(Outcome o) {
    return o == Outcome::saved ? "saved" : o == Outcome::aborted ? "aborted" : "draft";
}

// One BBS as the test plays it: it writes its files and expands the command
// before the run, and judges the files afterwards by its own rule.
class Bbs {
public:
    virtual ~Bbs() = default;
    // Sets up root for a caller answering a message; fills dir and argv.
    virtual void prepare(const fs::path& root, const Recipe& recipe, BbsRun& run) = 0;
    virtual Outcome judge(int waitStatus, bool callerOffline) = 0;
    // The file the BBS takes the new text from.
    virtual fs::path resultFile() const = 0;
    virtual void shapeLine(BbsRun&) {}

    fs::path dir;
    std::vector<std::string> argv;
    std::string path;  // PATH for the program, when the BBS's matters
};

// Starts the editor in the node directory; MSGINF, MSGTMP (quoted lines)
// and QUOTES.TXT there, the tag file in the temp directory. A command line
// holding a quote goes through sh -c; %a is quoted when it holds a blank.
class Synchronet : public Bbs {
public:
    void prepare(const fs::path& root, const Recipe& recipe, BbsRun& run) override {
        dir = root / "node1";
        fs::create_directories(dir / "temp");
        put(dir / "MSGINF", dosLines({alias, "Alice Walker", "Re: Door games", "1", "General Chat", "NO",
                                      (dir / "temp" / "editor.tag").string()}));
        put(dir / "QUOTES.TXT", answeredMessage());
        written = dosLines({" > Hi all,", " > " + quoteLine});
        put(dir / "MSGTMP", written);
        std::string command = localPrograms(recipe.command);
        std::string quotedAlias = alias.find(' ') != std::string::npos ? "\"" + alias + "\"" : alias;
        replaceAll(command, "%a", quotedAlias);
        replaceAll(command, "%b", "38400");
        replaceAll(command, "%r", "24");
        replaceAll(command, "%w", "80");
        replaceAll(command, "%h", std::to_string(run.programSocket()));
        argv = command.find('"') != std::string::npos ? std::vector<std::string>{"/bin/sh", "-c", command}
                                                      : splitBlanks(command);
    }
    void shapeLine(BbsRun& run) override { run.ptyRows = 24; }
    // A caller gone offline posts nothing; a non-empty MSGTMP is kept as a
    // draft whatever the editor's status.
    Outcome judge(int s, bool offline) override {
        fs::path msgtmp = dir / "MSGTMP";
        if (offline)
            return fs::exists(msgtmp) && fs::file_size(msgtmp) > 0 ? Outcome::draft : Outcome::aborted;
        if (!WIFEXITED(s) || WEXITSTATUS(s) != 0 || !fs::exists(msgtmp)) return Outcome::aborted;
        return fileContents(msgtmp) == written ? Outcome::aborted : Outcome::saved;
    }
    fs::path resultFile() const override { return dir / "MSGTMP"; }

private:
    std::string written;
};

// Lower-case msginf, msgtmp and door32.sys in the temp directory, which the
// editor starts in; saved only when msgtmp exists with a new modification
// time. Its standard I/O pump drops Ctrl-C and turns LF into CR LF.
class Wwiv : public Bbs {
public:
    void prepare(const fs::path& root, const Recipe& recipe, BbsRun& run) override {
        dir = root / "temp1";
        put(dir / "msginf", messageInfo());
        put(dir / "door32.sys", door32(0, 0));
        put(dir / "msgtmp", answeredMessage());
        // An hour back, so that any write shows as a new time.
        fs::last_write_time(dir / "msgtmp", fs::last_write_time(dir / "msgtmp") - std::chrono::hours(1));
        before = fs::last_write_time(dir / "msgtmp");
        std::string command = localPrograms(recipe.command);
        replaceAll(command, "%1", (dir / "msgtmp").string());
        replaceAll(command, "%2", "80");
        replaceAll(command, "%3", "24");
        replaceAll(command, "%E", (dir / "door32.sys").string());
        replaceAll(command, "%H", std::to_string(run.programSocket()));
        replaceAll(command, "%U", "Joe Caller");
        argv = splitBlanks(command);
    }
    void shapeLine(BbsRun& run) override {
        run.ptyRows = 25;
        run.lfToCrLf = true;
        run.dropsInput = [](char c) { return c == 3; };
    }
    Outcome judge(int, bool) override {
        fs::path msgtmp = dir / "msgtmp";
        return fs::exists(msgtmp) && fs::last_write_time(msgtmp) != before ? Outcome::saved
                                                                           : Outcome::aborted;
    }
    fs::path resultFile() const override { return dir / "msgtmp"; }

private:
    fs::file_time_type before;
};

// Runs "command NODE SOCKET" from the BBS's own directory; MSGTMP (the raw
// message) and MSGINF in node<N>/. Saved when MSGTMP is there.
class Magicka : public Bbs {
public:
    void prepare(const fs::path& root, const Recipe& recipe, BbsRun& run) override {
        dir = root;
        put(root / "node1" / "MSGINF", messageInfo());
        put(root / "node1" / "MSGTMP", answeredMessage());
        argv = splitBlanks(localPrograms(recipe.command));
        argv.push_back("1");
        // On a pty the handle handed over is the line itself.
        argv.push_back(std::to_string(run.programSocket() >= 0 ? run.programSocket() : 0));
        const char* system = std::getenv("PATH");
        path = fs::path(QUORVEX_EXE).parent_path().string() + ":" + (system ? system : "/usr/bin:/bin");
    }
    Outcome judge(int, bool) override { return fs::exists(resultFile()) ? Outcome::saved : Outcome::aborted; }
    fs::path resultFile() const override { return dir / "node1" / "MSGTMP"; }
};

// A door started in the node directory with DOOR32.SYS naming the socket
// (comm type 2). Saved when MSGTMP is there.
class Door32 : public Bbs {
public:
    void prepare(const fs::path& root, const Recipe& recipe, BbsRun& run) override {
        dir = root / "node1";
        put(dir / "MSGINF", messageInfo());
        put(dir / "MSGTMP", answeredMessage());
        put(dir / "door32.sys", door32(2, run.programSocket()));
        argv = splitBlanks(localPrograms(recipe.command));
    }
    Outcome judge(int, bool) override { return fs::exists(resultFile()) ? Outcome::saved : Outcome::aborted; }
    fs::path resultFile() const override { return dir / "MSGTMP"; }
};

std::unique_ptr<Bbs> bbsFor(const std::string& name) {
    if (name == "synchronet") return std::make_unique<Synchronet>();
    if (name == "wwiv") return std::make_unique<Wwiv>();
    if (name == "magicka") return std::make_unique<Magicka>();
    if (name == "door32") return std::make_unique<Door32>();
    return nullptr;
}

BbsRun::Line lineFor(const std::string& line) {
    if (line == "telnet") return BbsRun::Line::telnet;
    if (line == "socket") return BbsRun::Line::socket;
    return BbsRun::Line::cookedPty;
}

// quotes: copies both lines from the quote pane before typing, and saves.
enum class Caller { saves, aborts, hangsUp, quotes };

struct Case {
    const char* recipe;
    Caller caller;
    Outcome expected;
    const char* mark = "";  // what a quoted line starts with in the reply
    // Magicka's SSH callers: the "socket" it hands over is the session's
    // pty, which carries no telnet.
    bool overPty = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.recipe << "/" << nameOf(c.expected); }

class RecipeRun : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvex-bbs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

TEST_P(RecipeRun, TheBbsSeesWhatTheCallerDid) {
    const Case& c = GetParam();
    std::map<std::string, Recipe> book = readRecipes();
    ASSERT_EQ(book.count(c.recipe), 1u) << "no recipe " << c.recipe;
    const Recipe& recipe = book[c.recipe];
    std::unique_ptr<Bbs> bbs = bbsFor(recipe.bbs);
    ASSERT_NE(bbs, nullptr) << "unknown BBS " << recipe.bbs;
    BbsRun run(c.overPty ? BbsRun::Line::cookedPty : lineFor(recipe.line));
    bbs->prepare(root, recipe, run);
    bbs->shapeLine(run);
    ASSERT_TRUE(run.start(bbs->dir.string(), bbs->argv, bbs->path));

    // The bottom row is the 24th, or the 25th when a telnet client tells
    // the window's size.
    ASSERT_TRUE(run.waitForAnyRow(languageText(9))) << run.dump();
    run.send(languageText(2).substr(0, 1));
    std::string mark = c.mark;
    ASSERT_TRUE(run.waitForAnyRow(mark + quoteLine)) << run.dump();
    // Into the pane, Enter on each line, back to the text.
    bool quotes = c.caller == Caller::quotes;
    if (quotes) run.send("\x11\r\r\x11");
    // A telnet caller's window report comes in mid-text, and a 255 (code
    // page 437's no-break space) is sent as IAC IAC; both must reach the
    // editor as telnet, not as keys.
    bool telnet = recipe.line == "telnet" && !c.overPty;
    std::string text = telnet ? typed + "\xff!" : typed;
    run.send(typed);
    if (telnet) run.tellWindowSize();
    if (telnet) run.send("\xff!");
    ASSERT_TRUE(run.waitForText(firstTextRow + (quotes ? 2 : 0), telnet ? typed + "\u00a0!" : typed))
        << run.dump();
    if (c.caller == Caller::saves || quotes) {
        run.send("\x1a");
    } else if (c.caller == Caller::aborts) {
        run.send("\x1b");
        ASSERT_TRUE(run.waitForAnyRow(languageText(19).substr(0, 3))) << run.dump();
        run.send(hotKey(leaveItem));
        ASSERT_TRUE(run.waitForAnyRow(languageText(leaveQuestion))) << run.dump();
        run.send(languageText(0).substr(0, 1));
    } else {
        run.hangUp();
    }
    ASSERT_TRUE(run.waitExit(8000)) << run.dump();
    if (c.overPty) {
        EXPECT_EQ(run.output().find('\xff'), std::string::npos) << "telnet spoken on a pty";
    }

    EXPECT_STREQ(nameOf(bbs->judge(run.exitStatus(), c.caller == Caller::hangsUp)), nameOf(c.expected))
        << "exit status " << run.exitStatus() << "\n"
        << run.dump();
    if (c.expected != Outcome::aborted) {
        std::string saved = fileContents(bbs->resultFile());
        // A draft ends at a Ctrl-Z, its mark behind it, and has no tag line yet.
        bool draft = c.expected == Outcome::draft;
        std::string quoted = quotes ? dosLines({mark + "Hi all,", mark + quoteLine}) : "";
        EXPECT_EQ(saved.rfind(quoted + text + (draft ? "\x1a" : "\r\n"), 0), 0u) << saved;
        if (draft) {
            EXPECT_EQ(saved.find("___"), std::string::npos) << saved;
        }
        if (!quotes) {
            EXPECT_EQ(saved.find(quoteLine), std::string::npos)
                << "the message answered came back: " << saved;
        }
    }
}

// WWIV and Magicka hand over the message answered raw; their recipes have
// the editor mark it with the initials of MSGINF's addressee.
const Case cases[] = {
    {"synchronet-stdio", Caller::saves, Outcome::saved},
    {"synchronet-stdio", Caller::aborts, Outcome::aborted},
    {"synchronet-stdio", Caller::hangsUp, Outcome::draft},
    {"synchronet-socket", Caller::saves, Outcome::saved},
    {"synchronet-socket", Caller::aborts, Outcome::aborted},
    {"synchronet-socket", Caller::hangsUp, Outcome::draft},
    {"wwiv-stdio", Caller::saves, Outcome::saved},
    {"wwiv-stdio", Caller::aborts, Outcome::aborted},
    {"wwiv-stdio", Caller::hangsUp, Outcome::aborted},
    {"wwiv-stdio", Caller::quotes, Outcome::saved, " AW> "},
    {"wwiv-socket", Caller::saves, Outcome::saved},
    {"wwiv-socket", Caller::aborts, Outcome::aborted},
    {"wwiv-socket", Caller::quotes, Outcome::saved, " AW> "},
    {"magicka", Caller::saves, Outcome::saved},
    {"magicka", Caller::aborts, Outcome::aborted},
    {"magicka", Caller::saves, Outcome::saved, "", true},
    {"magicka", Caller::quotes, Outcome::saved, " AW> "},
    {"door32", Caller::saves, Outcome::saved},
    {"door32", Caller::aborts, Outcome::aborted},
};

INSTANTIATE_TEST_SUITE_P(Bbs, RecipeRun, ::testing::ValuesIn(cases), [](const auto& test) {
    std::string name = std::string(test.param.recipe) + (test.param.overPty ? "_OverPty" : "") + "_" +
                       (test.param.caller == Caller::saves    ? "Saves"
                        : test.param.caller == Caller::aborts ? "Aborts"
                        : test.param.caller == Caller::quotes ? "Quotes"
                                                              : "HangsUp");
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Every recipe is run here, and the README shows each command as it is run.
TEST(RecipeBook, EveryRecipeIsRunAndShown) {
    std::map<std::string, Recipe> book = readRecipes();
    ASSERT_FALSE(book.empty());
    std::string readme = fileContents(QUORVEX_SOURCE_DIR "/README.md");
    for (const auto& [name, r] : book) {
        bool run = false;
        for (const Case& c : cases) run = run || name == c.recipe;
        EXPECT_TRUE(run) << name << " is not run";
        EXPECT_NE(bbsFor(r.bbs), nullptr) << name;
        EXPECT_FALSE(r.title.empty() || r.field.empty() || r.command.empty() || r.settings.empty()) << name;
        EXPECT_NE(readme.find(r.command), std::string::npos) << "the README lacks " << r.command;
        if (!r.local.empty()) {
            EXPECT_NE(readme.find(r.local), std::string::npos) << "the README lacks " << r.local;
        }
    }
}

// Each setting and field a recipe names is one the BBS reads, spelt as it
// spells it, and each command fits the field that holds it.
TEST(RecipeBook, NamesAreTheBbsesOwnAndCommandsFitTheirFields) {
    std::map<std::string, Recipe> book = readRecipes();
    ASSERT_FALSE(book.empty());
    std::set<std::string> checked;
    for (const auto& [name, r] : book) {
        SCOPED_TRACE(name);
        const std::vector<bbsnames::Name>* names = bbsnames::of(r.bbs);
        if (names == nullptr) continue;
        checked.insert(r.bbs);
        auto find = [&](const std::string& n) -> const bbsnames::Name* {
            for (const bbsnames::Name& known : *names)
                if (known.name == n) return &known;
            return nullptr;
        };
        for (const std::string& setting : r.settings) {
            std::size_t equals = setting.find(" = ");
            if (equals == std::string::npos) continue;  // where the settings are, not one of them
            std::string key = setting.substr(0, equals);
            std::size_t step = key.rfind(" > ");
            if (step != std::string::npos) key = key.substr(step + 3);
            EXPECT_NE(find(key), nullptr) << "\"" << key << "\" is not a name " << r.bbs << " reads";
        }
        for (const auto& [field, command] :
             {std::pair{r.field, r.command}, std::pair{r.localField, r.local}}) {
            if (field.empty()) continue;
            const bbsnames::Name* known = find(field);
            ASSERT_NE(known, nullptr) << "\"" << field << "\" is not a field of " << r.bbs;
            if (known->keeps > 0) {
                EXPECT_LE(command.size(), known->keeps)
                    << field << " keeps " << known->keeps << ": " << command;
            }
        }
    }
    EXPECT_EQ(checked, (std::set<std::string>{"synchronet", "wwiv", "magicka"}));
}

// Synchronet runs the command line through sh -c, and an alias may hold
// $, a backquote or |: nothing the caller chose may stand on it.
TEST(RecipeBook, NothingTheCallerChoseGoesThroughTheShell) {
    for (const auto& [name, r] : readRecipes()) {
        for (const char* specifier : {"%a", "%A", "%U"}) {
            EXPECT_EQ(r.command.find(specifier), std::string::npos) << name << ": " << r.command;
        }
    }
}

}  // namespace
