// The caller's window or the sysop's terminal resized during the session:
// the whole screen is laid out again at the new height, in the one
// terminal that shows it throughout, with the bottom row (the status line
// or the open menu bar) on the new last row, and the text typed before and
// after each resize saved as typed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/bbs_run.h"
#include "tests/e2e/scenario.h"
#include "tests/support/file_contents.h"
#include "tests/support/fresh_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace scenario;

// The status line of the shipped settings, whichever of its lines it shows.
bool showsStatusLine(const std::string& row) {
    for (const char* line : {"Quorvex v2.11", "Advanced full screen message editor", "Ctrl-N shows the keys"})
        if (row.find(line) != std::string::npos) return true;
    return false;
}

// The one row that shows text, -1 when none or more than one does.
int onlyRowWith(const CallerScreen& screen, const std::string& text) {
    int found = -1, rows = 0;
    for (int r = 0; r < screen.rows(); ++r)
        if (screen.row(r).find(text) != std::string::npos) {
            found = r;
            ++rows;
        }
    return rows == 1 ? found : -1;
}

// One side of the line, however it is reached.
struct Line {
    std::function<void(const std::string&)> send;
    std::function<bool(const std::function<bool(const CallerScreen&)>&)> waitFor;
    std::function<bool(int rows)> resize;
    std::function<const CallerScreen&()> screen;
    std::function<std::string()> dump;
    std::function<bool()> waitExit;
    std::function<std::string()> saved;
    int rowsBelowEditor = 0;  // the sysop's bar under the editor's last row
};

enum class Side : std::uint8_t { telnetCaller, sysop, ptyCaller };

struct WindowCase {
    const char* name;
    Side side;               // a telnet caller on a socket, the sysop (--local) or a caller on a pty
    std::vector<int> sizes;  // the terminal at start, then in the text, then with the menu bar open
    int startBottom;         // the bottom row at start
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WindowResize : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override {
        const WindowCase& c = GetParam();
        if (c.side != Side::telnetCaller) {
            bool sysop = c.side == Side::sysop;
            session = std::make_unique<EditorSession>(
                sysop ? CallerScreen::Kind::utf8 : CallerScreen::Kind::ansi437, c.sizes[0]);
            ASSERT_TRUE(session->start(sysop ? std::vector<std::string>{"--local"}
                                             : std::vector<std::string>{"--emulation", "ansi"}));
            line = {[this](const std::string& b) { session->send(b); },
                    [this](const std::function<bool(const CallerScreen&)>& p) { return session->waitFor(p); },
                    [this](int rows) { return session->resize(rows); },
                    [this]() -> const CallerScreen& { return session->screen(); },
                    [this] { return session->dump(); },
                    [this] { return session->waitExit(4000) && exitedCleanly(*session); },
                    [this] { return session->fileBytes("MSGTMP"); },
                    sysop ? 1 : 0};
            return;
        }
        dir = freshDir("quorvex-resize-");
        fs::copy(QUORVEX_SOURCE_DIR "/dist/demo/node1", dir, fs::copy_options::recursive);
        run = std::make_unique<BbsRun>(BbsRun::Line::telnet, c.sizes[0]);
        ASSERT_TRUE(run->start(dir.string(), {QUORVEX_EXE, "--socket", std::to_string(run->programSocket()),
                                              "--telnet", "--emulation", "ansi"}));
        line = {[this](const std::string& b) { run->send(b); },
                [this](const std::function<bool(const CallerScreen&)>& p) { return run->waitFor(p); },
                [this](int rows) {
                    run->resizeWindow(rows);
                    return true;
                },
                [this]() -> const CallerScreen& { return run->caller(); },
                [this] { return run->dump(); },
                [this] {
                    return run->waitExit(8000) && WIFEXITED(run->exitStatus()) &&
                           WEXITSTATUS(run->exitStatus()) == 0;
                },
                [this] { return fileContents(dir / "MSGTMP"); },
                0};
    }
    void TearDown() override {
        run.reset();
        if (!dir.empty()) {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    }

    int bottomOf(int rows) const { return rows - 1 - line.rowsBelowEditor; }
    bool waitForText(int row, const std::string& text) {
        return line.waitFor(
            [&](const CallerScreen& s) { return s.row(row).find(text) != std::string::npos; });
    }
    // The status line on row, and below it the sysop's bar when there is one.
    bool statusOn(const CallerScreen& s, int row) const {
        return showsStatusLine(s.row(row)) &&
               (line.rowsBelowEditor == 0 || s.row(row + 1).find("(no name)") != std::string::npos);
    }
    bool waitForStatusOn(int row) {
        return line.waitFor([&](const CallerScreen& s) { return statusOn(s, row); });
    }
    // The row shows text, the cursor at its end (the sysop's view sends the
    // cells before the cursor).
    bool typedAt(int row, const std::string& text) {
        return line.waitFor([&](const CallerScreen& s) {
            return s.row(row) == text && s.cursorRow() == row &&
                   s.cursorCol() == static_cast<int>(text.size());
        });
    }

    std::unique_ptr<EditorSession> session;
    std::unique_ptr<BbsRun> run;
    fs::path dir;
    Line line;
};

TEST_P(WindowResize, ReLaysTheScreenAndKeepsTheText) {
    const std::vector<int>& sizes = GetParam().sizes;
    int bottom = GetParam().startBottom;
    ASSERT_TRUE(waitForText(bottom, languageText(9))) << line.dump();
    line.send(languageText(2).substr(0, 1));  // no: the message goes to the pane
    ASSERT_TRUE(waitForStatusOn(bottom)) << line.dump();
    line.send("One.");
    ASSERT_TRUE(waitForText(firstTextRow, "One.")) << line.dump();
    const std::string paneTitle = languageText(13);
    int title = onlyRowWith(line.screen(), paneTitle);
    ASSERT_GT(title, firstTextRow) << line.dump();

    // In the text: the status line moves to the new last row, the pane with
    // the window, the text and its cursor stay.
    ASSERT_TRUE(line.resize(sizes[1]));
    bottom = bottomOf(sizes[1]);
    ASSERT_TRUE(line.waitFor([&](const CallerScreen& s) {
        return statusOn(s, bottom) && onlyRowWith(s, paneTitle) > title && s.row(firstTextRow) == "One.";
    })) << line.dump();
    title = onlyRowWith(line.screen(), paneTitle);
    line.send(" Two.");
    ASSERT_TRUE(typedAt(firstTextRow, "One. Two.")) << line.dump();

    // The menu bar open: drawn again on the new last row, and it still
    // answers (Ctrl-O closes it).
    line.send("\x0f");
    ASSERT_TRUE(waitForText(bottom, "[S]ave")) << line.dump();
    ASSERT_TRUE(line.resize(sizes[2]));
    bottom = bottomOf(sizes[2]);
    ASSERT_TRUE(line.waitFor([&](const CallerScreen& s) {
        int shrunk = onlyRowWith(s, paneTitle);
        return onlyRowWith(s, "[S]ave") == bottom && shrunk > firstTextRow && shrunk < title &&
               s.row(firstTextRow) == "One. Two.";
    })) << line.dump();
    line.send("\x0f");
    ASSERT_TRUE(waitForStatusOn(bottom)) << line.dump();
    line.send(" Three.");
    ASSERT_TRUE(typedAt(firstTextRow, "One. Two. Three.")) << line.dump();

    line.send("\x1a");
    ASSERT_TRUE(line.waitExit()) << line.dump();
    EXPECT_EQ(line.saved(), "One. Two. Three." + tagBlock);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowResize,
                         ::testing::Values(WindowCase{"TelnetCaller", Side::telnetCaller, {40, 45, 20}, 39},
                                           // The sysop's bar takes the terminal's last row.
                                           WindowCase{"SysopConsole", Side::sysop, {30, 45, 20}, 28},
                                           // The BBS's pty at start says nothing of the
                                           // caller's screen (24 lines); a resize does.
                                           WindowCase{"CallerOnAPty", Side::ptyCaller, {30, 45, 20}, 23}),
                         caseName);

}  // namespace
