/*
 * Queues keys for a MessageEditor on a scripted host and checks the message text, the quote pane,
 * the cut rows and what the caller's screen shows. EditorTest builds the settings, screen, key
 * queue and editor and publishes them through global pointers; press then pushes keys and lets the
 * editor run once inside the host. SmallEditor shrinks the capacity to 2000 characters so that the
 * 90 and 99 per cent limits are quickly reached, and RowShift repeats one cut and restore for
 * several kinds of terminal. FastScroll does without the fixture, since it checks what
 * construction does to a setting.
 */
#include "editor/message_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "editor/status_sink.h"
#include "host/console.h"
#include "host/scripted/scripted_host.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"
#include "tests/support/fresh_dir.h"

namespace {

// Three different values, so the attribute of a cell tells which part of the editor painted it.
constexpr TextAttr textColour = 0x07, quoteColour = 0x0E, menuColour = 0x70;

// An editor on an ANSI caller's screen, window rows 1 to 21 (21 rows).
class EditorTest : public ::testing::Test {
protected:
    // Host values and settings are filled in before the screen and the editor are made, because
    // construction already acts on them: FastScroll shows the fastScroll setting being switched
    // off according to the caller's speed, flags and line codes.
    explicit EditorTest(std::int16_t capacity = 32767, std::int32_t speed = 2400,
                        std::uint16_t flags = HostValues::flagAnsi, bool lineCodes = false) {
        host.tickStep = 1;
        host.values.connectionSpeed = speed;
        host.values.userFlags = flags;
        settings.textCapacity = capacity;
        settings.rowCapacity = 2047;
        settings.fastScroll = true;
        settings.lineCodes = lineCodes;
        settings.items[Settings::textWindow].row = 1;
        settings.items[Settings::textWindow].attr = textColour;
        // For the text window the length field carries the colour of quoted text; the layout test
        // finds it again in quoteAttr and in the quote pane's color.
        settings.items[Settings::textWindow].length = quoteColour;
        settings.items[Settings::menuBar].attr = menuColour;
        theSettings = &settings;
        screen = std::make_unique<Screen>();
        theScreen = screen.get();
        theKeyInput = &input;
        editor = std::make_unique<MessageEditor>(Layout(23, 25, 1), textColour);
        theEditor = editor.get();
    }
    ~EditorTest() override {
        // The editor is destroyed while the global screen, settings and key input are still in
        // place. The other pointers are cleared before the members they point to go away.
        theEditor = nullptr;
        editor.reset();
        theKeyInput = nullptr;
        theScreen = nullptr;
        theSettings = nullptr;
    }

    // Queues the keys (at most eight) and runs the editor once over them.
    KeyCode press(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) EXPECT_TRUE(input.pushKey(k, false));
        // Stays 0 when the run meets no command key; otherwise it is the key that stopped the run,
        // with later keys still in the queue.
        KeyCode command = 0;
        EXPECT_TRUE(host.run([&] { command = editor->run(); }));
        return command;
    }
    // Built from the stored length and not up to the ending zero, so a length that disagrees with
    // the characters makes a comparison fail.
    std::string text() const { return std::string(editor->message->buffer, editor->message->length); }
    void quoteLines(int n) {
        for (int i = 0; i < n - 1; ++i)
            editor->quoteList->append(("line " + std::to_string(i) + "\n").c_str());
        editor->quoteList->append("");
    }

    ScriptedHost host;
    Settings settings;
    std::unique_ptr<Screen> screen;
    KeyInput input;
    std::unique_ptr<MessageEditor> editor;
};

// A run with an empty queue fetches the caller's key but leaves it queued; it takes the next run
// to type it.
TEST_F(EditorTest, RunWithoutKeysPollsOnceAndReturns) {
    host.typeCaller("a");
    EXPECT_EQ(press({}), 0);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(host.releases, 0);  // the poll found the key
    EXPECT_EQ(input.peekKey(), 'a');
    EXPECT_EQ(press({}), 0);
    EXPECT_EQ(text(), "a");
}

TEST_F(EditorTest, RunConsumesEveryKeyWhenNoneIsACommand) {
    // Left puts the cursor between b and c, so x lands there. The text's first row is row 1 of the
    // console, which is why screen checks add 1 to a window row.
    EXPECT_EQ(press({'a', 'b', 'c', Key::left, 'x'}), 0);
    EXPECT_TRUE(input.isEmpty());
    EXPECT_EQ(text(), "abxc");
    EXPECT_EQ(host.console().rowText(1), "abxc");
}

TEST_F(EditorTest, RunStopsAtTheFirstCommand) {
    EXPECT_EQ(press({'a', Key::escape, 'b', Key::altF1}), Key::escape);
    EXPECT_EQ(text(), "a");
    // The second run has no new keys: it goes on with the b and Alt-F1 left behind Escape.
    EXPECT_EQ(press({}), Key::altF1);
    EXPECT_EQ(text(), "ab");
    EXPECT_TRUE(input.isEmpty());
}

TEST_F(EditorTest, LayoutOfATwentyOneRowWindow) {
    const char* lang = "editor_test_lang";
    std::filesystem::path dir = freshDir("editor_test_");
    {
        // A language of 28 numbered texts in which number 13, the pane's title, can be told from
        // the others.
        std::ofstream f(dir / (std::string(lang) + ".LNG"), std::ios::binary);
        for (int i = 0; i < 28; ++i)
            f << (i == 13 ? "Quoted message" : "text " + std::to_string(i)) << ";\r\n";
    }
    EXPECT_TRUE(host.run([&] { settings.language.loadLanguage((dir.string() + "/").c_str(), lang); }));
    std::filesystem::remove_all(dir);

    EXPECT_EQ(editor->window->height, 21);
    EXPECT_EQ(editor->message->windowHeight, 21);
    EXPECT_EQ(editor->message->wrapWidth, 79);
    // With the pane open the 21 rows split into 13 of text (0 to 12), the title bar on row 13 and
    // 7 pane rows (14 to 20). While it is closed the message has all 21.
    EXPECT_EQ(editor->quoteList->paneRow, 14);
    EXPECT_EQ(editor->quoteList->paneHeight, 7);
    EXPECT_EQ(editor->quoteList->color, quoteColour);
    EXPECT_EQ(editor->message->quoteAttr, quoteColour);
    EXPECT_EQ(editor->message->textAttr, textColour);

    quoteLines(3);
    EXPECT_EQ(press({Key::ctrlK}), 0);
    EXPECT_EQ(editor->message->windowHeight, 13);
    EXPECT_STREQ(editor->workBuffer, " Quoted message");
    EXPECT_EQ(editor->window->shadowRows[13]->wantedAttr, menuColour);
    // What the caller sees: text rows, the title bar, then the pane.
    EXPECT_EQ(host.console().rowText(1 + 13), " Quoted message");
    EXPECT_EQ(host.console().cell(0, 1 + 13).attr, menuColour);
    EXPECT_EQ(host.console().rowText(1 + 14), "line 0");
    EXPECT_EQ(host.console().rowText(1 + 15), "line 1");
    EXPECT_EQ(host.console().cell(0, 1 + 14).attr, quoteColour);
}

// Ctrl-K opens the pane but leaves the keys with the message, while Ctrl-Q opens it and moves the
// focus in. Closing a focused pane must give the focus back too, or the x at the end would not be
// typed into the text.
TEST_F(EditorTest, CtrlKOpensAndClosesThePane) {
    quoteLines(3);
    press({Key::ctrlK});
    EXPECT_TRUE(editor->quoteList->open);
    EXPECT_FALSE(editor->quoteList->focus);
    press({Key::ctrlK});
    EXPECT_FALSE(editor->quoteList->open);
    EXPECT_EQ(editor->message->windowHeight, 21);
    EXPECT_EQ(host.console().rowText(1 + 14), "");

    press({Key::ctrlQ});
    EXPECT_TRUE(editor->quoteList->open);
    EXPECT_TRUE(editor->quoteList->focus);
    EXPECT_EQ(host.console().cursorRow(), 1 + 14);
    press({Key::ctrlK});
    EXPECT_FALSE(editor->quoteList->open);
    EXPECT_FALSE(editor->quoteList->focus);
    EXPECT_EQ(press({'x'}), 0);
    EXPECT_EQ(text(), "x");
}

TEST_F(EditorTest, CtrlQMovesTheFocusBackAndForth) {
    quoteLines(3);
    press({Key::ctrlQ});
    EXPECT_TRUE(editor->quoteList->focus);
    // A second Ctrl-Q takes the focus away without closing the pane, so the cursor returns to the
    // text.
    press({Key::ctrlQ});
    EXPECT_TRUE(editor->quoteList->open);
    EXPECT_FALSE(editor->quoteList->focus);
    EXPECT_EQ(host.console().cursorRow(), 1);
}

// Without quote lines both keys are used up with no effect. The direct calls differ:
// openQuoteWindow reports false, toggleQuoteFocus true.
TEST_F(EditorTest, NothingToQuote) {
    EXPECT_EQ(press({Key::ctrlQ, Key::ctrlK}), 0);
    EXPECT_FALSE(editor->quoteList->open);
    EXPECT_FALSE(editor->quoteList->focus);
    EXPECT_EQ(editor->message->windowHeight, 21);
    for (int r = 1; r <= 21; ++r) EXPECT_EQ(host.console().rowText(r), "") << r;
    EXPECT_FALSE(editor->openQuoteWindow());
    EXPECT_TRUE(editor->toggleQuoteFocus());
}

TEST_F(EditorTest, KeysThePaneDoesNotUseAreCommands) {
    quoteLines(13);
    press({Key::ctrlQ});
    EXPECT_EQ(press({Key::pageDown, 'x'}), 'x');
    EXPECT_EQ(editor->quoteList->top, 7);
    EXPECT_EQ(host.console().rowText(1 + 14), "line 7");
    EXPECT_EQ(text(), "");
}

TEST_F(EditorTest, EnterInThePaneQuotesLineByLine) {
    // insertString leaves the cursor in front of what it inserted, so the quoted lines come to
    // stand above the answer. Other tests here also count on the cursor being at the start after
    // such an insert.
    editor->message->insertString("my answer\n");
    quoteLines(3);
    press({Key::ctrlQ});
    EXPECT_EQ(press({Key::enter, Key::enter}), 0);
    EXPECT_EQ(text(), "line 0\nline 1\nmy answer\n");
    // The cursor has moved below the two quoted rows, which keeps successive lines in their order.
    EXPECT_EQ(editor->message->currentRow(), 2);
    EXPECT_EQ(editor->quoteList->currentIndex(), 2);
    // The last, empty line quotes nothing.
    press({Key::enter});
    EXPECT_EQ(text(), "line 0\nline 1\nmy answer\n");
    EXPECT_EQ(host.console().rowText(1), "line 0");
    EXPECT_EQ(host.console().rowText(1 + 2), "my answer");
    EXPECT_EQ(host.console().cell(0, 1).attr, textColour);
}

TEST_F(EditorTest, TheLastLineOfALongReplyCanBeQuoted) {
    quoteLines(1000);
    press({Key::ctrlQ});
    // 143 pages of 7 rows would already pass index 999, so the rest check that the top stops at
    // the last line.
    for (int i = 0; i < 150; ++i) press({Key::pageDown});
    EXPECT_EQ(editor->quoteList->top, 999);
    press({Key::up});
    EXPECT_EQ(editor->quoteList->currentIndex(), 998);
    EXPECT_EQ(host.console().rowText(1 + 14), "line 992");
    EXPECT_EQ(host.console().rowText(1 + 14 + 6), "line 998");
    EXPECT_EQ(host.console().cursorRow(), 1 + 14 + 6);
    press({Key::enter});
    EXPECT_EQ(text(), "line 998\n");
}

TEST_F(EditorTest, SixtyFiveCutsKeepTheLastSixtyFour) {
    std::string all;
    for (int i = 0; i < 65; ++i) all += "row " + std::to_string(i) + "\n";
    editor->message->insertString(all.c_str());
    for (int i = 0; i < 65; ++i) press({Key::ctrlY});
    EXPECT_EQ(text(), "");
    // The 65th cut pushes out the oldest row, so index 0 now holds "row 1".
    EXPECT_EQ(editor->cutList->lineCount(), 64);
    EXPECT_STREQ(editor->cutList->lineAt(0), "row 1\n");
    // Rows come back newest first, "row 64" and then "row 63" above it, with the cursor staying at
    // offset 0. That rebuilds the original order without "row 0".
    for (int i = 0; i < 64; ++i) press({Key::ctrlU});
    std::string restored;
    for (int i = 1; i < 65; ++i) restored += "row " + std::to_string(i) + "\n";
    EXPECT_EQ(text(), restored);
    EXPECT_EQ(editor->message->cursorOffset(), 0u);
    EXPECT_FALSE(editor->undeleteRow());
    press({Key::ctrlU});
    EXPECT_EQ(text(), restored);
}

TEST_F(EditorTest, UndeleteWithoutCutsDoesNothing) {
    editor->message->insertString("keep\n");
    EXPECT_FALSE(editor->undeleteRow());
    // The list is not created until a row is really kept, so code that reads it has to allow for a
    // null pointer.
    EXPECT_EQ(editor->cutList, nullptr);
    // An empty row is deleted but not kept.
    editor->message->cursorDown();
    editor->cutRow();
    EXPECT_EQ(editor->cutList, nullptr);
}

class SmallEditor : public EditorTest {
protected:
    // With 2000 characters the limits are 1800 (90 per cent) and 1980 (99 per cent).
    SmallEditor() : EditorTest(2000) {}
    // Paragraphs of 59 characters and a newline.
    void fillTo(int chars) {
        std::string s;
        while (static_cast<int>(s.size()) < chars) s += std::string(59, 'w') + "\n";
        // Cuts the last paragraph short so that the size is exact; the limit tests depend on
        // single characters.
        s.resize(static_cast<std::size_t>(chars));
        ASSERT_TRUE(editor->message->insertString(s.c_str()));
    }
};

TEST_F(SmallEditor, NearlyFullAtNinetyPerCent) {
    // 1799 is one short of 90 per cent and the next character reaches it. Nearly full is a state
    // of its own: the text stays editable.
    fillTo(1799);
    EXPECT_FALSE(editor->isNearlyFull());
    editor->message->insertString("x");
    EXPECT_TRUE(editor->isNearlyFull());
    EXPECT_FALSE(editor->lockIfFull());
    EXPECT_TRUE(editor->message->editable);
}

TEST_F(SmallEditor, LockedAtNinetyNinePerCentButCtrlTStillDeletes) {
    // A row is cut before the text is filled, so that Ctrl-U has something to restore and its
    // refusal means something.
    editor->message->insertString("cut me\n");
    editor->cutRow();
    fillTo(1980);
    ASSERT_TRUE(editor->lockIfFull());
    EXPECT_FALSE(editor->message->editable);
    std::string locked = text();
    EXPECT_EQ(press({'x', Key::enter, Key::ctrlY, Key::ctrlU}), 0);
    EXPECT_EQ(text(), locked);
    // Still one row: Ctrl-Y added none and Ctrl-U took none away.
    EXPECT_EQ(editor->cutList->lineCount(), 1);
    press({Key::ctrlT});
    EXPECT_LT(text().size(), locked.size());
    // One word less leaves the text well above 1800 characters, so the lock holds.
    EXPECT_FALSE(editor->message->editable);
}

// The lock follows every key through the editor itself, without waiting
// for the status line: it engages on the key that reaches 99 per cent and
// ends once the text is back below 90 per cent.
struct LockCase {
    const char* name;
    int filled;  // characters, 99 per cent being 1980
    std::vector<KeyCode> keys;
    std::size_t size;  // of the text afterwards
    bool locked;
    int notices;  // lock changes told to the status line
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

// Counts the changes of the lock, so a notice repeated on every key would show up as a higher
// number.
struct NoticeSink : StatusSink {
    int notices = 0;
    void showMessage(const char*) override {}
    void fullnessChanged() override { ++notices; }
};

class LockTest : public SmallEditor, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTest, FollowsEveryKey) {
    const LockCase& c = GetParam();
    NoticeSink sink;
    editor->message->statusSink = &sink;
    fillTo(c.filled);
    for (KeyCode k : c.keys) ASSERT_TRUE(input.pushKey(k, false));
    EXPECT_TRUE(host.run([&] { editor->run(); }));
    EXPECT_EQ(text().size(), c.size);
    EXPECT_EQ(editor->message->editable, !c.locked);
    EXPECT_EQ(sink.notices, c.notices);
    // The sink is a local of this test while the editor lives on until the fixture is torn down,
    // so the pointer must not stay behind.
    editor->message->statusSink = nullptr;
}

// Typing from 1977 takes three of the eight letters and refuses five. Four words off 1980 leave
// 1740, below 1800, so the x is typed and makes 1741; the two notices are the locking and the
// unlocking. Two words leave 1860, where the lock still holds and the x is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockTest,
    ::testing::Values(
        LockCase{"TypingLocksOnTheKeyReachingNinetyNine", 1977, std::vector<KeyCode>(8, 'x'), 1980, true, 1},
        LockCase{"BelowNinetyNineTypes", 1900, std::vector<KeyCode>(8, 'x'), 1908, false, 0},
        // Each Ctrl-T takes one word of 59 letters and its newline.
        LockCase{"DrainedBelowNinetyTypesAgain",
                 1980,
                 {Key::ctrlT, Key::ctrlT, Key::ctrlT, Key::ctrlT, 'x'},
                 1741,
                 false,
                 2},
        LockCase{"DrainedToNinetyThreeStaysLocked", 1980, {Key::ctrlT, Key::ctrlT, 'x'}, 1860, true, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SmallEditor, LockedPaneEnterQuotesNothing) {
    quoteLines(3);
    fillTo(1990);
    editor->lockIfFull();
    press({Key::ctrlQ, Key::enter});
    EXPECT_EQ(text().size(), 1990u);
    // The refused line stays the current one, so it is not skipped when there is room again.
    EXPECT_EQ(editor->quoteList->currentIndex(), 0);
}

TEST_F(SmallEditor, AnUndeleteWithoutRoomKeepsTheRow) {
    editor->message->insertString("precious row\n");
    editor->cutRow();
    // The cut row has 13 characters, and 1990 + 13 is more than the capacity of 2000. The row may
    // leave the list only once it is back in the text, or it would be lost.
    fillTo(1990);
    EXPECT_FALSE(editor->undeleteRow());
    ASSERT_EQ(editor->cutList->lineCount(), 1);
    EXPECT_STREQ(editor->cutList->lineAt(0), "precious row\n");
}

TEST_F(EditorTest, RepaintSendsTheWholeWindowAgain) {
    press({'h', 'i'});
    EXPECT_EQ(host.console().rowText(1), "hi");
    host.run([&] {
        screen->clearScreen();
        // The screen was cleared without the editor's knowledge, so refresh finds nothing changed
        // and the row stays blank. repaint sends the rows regardless of what was sent before.
        editor->refresh();
    });
    EXPECT_EQ(host.console().rowText(1), "");
    host.run([&] { editor->repaint(); });
    EXPECT_EQ(host.console().rowText(1), "hi");
    EXPECT_EQ(host.console().cursorCol(), 2);
    EXPECT_EQ(host.console().cursorRow(), 1);
}

// A cut or restored row moves the rows below it; an Avatar caller gets one
// band-scroll code and the row that comes into view, so does an ANSI caller
// with line codes (delete and insert line), an ANSI caller without them the
// changed rows. Either way the caller's screen (everything sent, replayed)
// shows the text.
struct ShiftCase {
    const char* name;
    std::uint16_t flags;
    bool lineCodes;
};

class RowShift : public EditorTest, public ::testing::WithParamInterface<ShiftCase> {
protected:
    // The parameter is already set when the fixture is constructed, so it can choose the terminal
    // before the screen and editor are made.
    RowShift() : EditorTest(32767, 2400, GetParam().flags, GetParam().lineCodes) {}

    void expectScreenShows(const std::vector<std::string>& rows) {
        // Replays the bytes sent since the start of the test on a fresh console, so a scroll that
        // moved the wrong rows shows even where the editor's own idea of the screen is right.
        Console caller(25);
        caller.write(host.wire);
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(caller.rowText(1 + i),
                      i < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(i)] : "")
                << "row " << i;
    }
    std::size_t bytesFor(KeyCode key) {
        std::size_t before = host.wire.size();
        press({key});
        return host.wire.size() - before;
    }
};

TEST_P(RowShift, CutAndRestoreScrollTheRowsBelowWhereTheTerminalCan) {
    std::vector<std::string> rows;
    std::string all;
    for (int i = 0; i < 30; ++i) {
        rows.push_back("row " + std::to_string(i) + " of the reply");
        all += rows.back() + "\n";
    }
    editor->message->insertString(all.c_str());
    // The text was inserted without a run of the editor, so it is painted once here; the byte
    // counts below then cover just the change.
    host.run([&] {
        screen->clearScreen();
        editor->repaint();
    });
    // Five times down puts the cursor on row 5. A cut there changes window rows 5 to 20, sixteen
    // rows, and brings row 21 of the reply into view.
    press({Key::down, Key::down, Key::down, Key::down, Key::down});
    bool avatar = GetParam().flags == HostValues::flagAvatar;
    bool scrolls = avatar || GetParam().lineCodes;

    std::size_t cut = bytesFor(Key::ctrlY);
    std::vector<std::string> shown = rows;
    shown.erase(shown.begin() + 5);
    expectScreenShows(shown);
    // Control codes 0x16 0x0A scroll a band up in Avatar and 0x16 0x0B scroll it down; ESC [ M is
    // the ANSI delete line. As the two Avatar codes differ, the one sent for the cut cannot
    // satisfy the check after the restore.
    EXPECT_EQ(host.raw.find("\x16\x0A") != std::string::npos, avatar);
    EXPECT_EQ(host.printed.find("\x1b[M") != std::string::npos, scrolls && !avatar);

    std::size_t restore = bytesFor(Key::ctrlU);
    expectScreenShows(rows);
    EXPECT_EQ(host.raw.find("\x16\x0B") != std::string::npos, avatar);
    EXPECT_EQ(text(), all);

    if (scrolls) {
        // The scroll codes, the one row that came into view, the cursor.
        EXPECT_LT(cut, 50u);
        EXPECT_LT(restore, 50u);
    } else {
        EXPECT_GT(cut, 16u * 6);  // sixteen rows moved: a positioning and a span each
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RowShift,
                         ::testing::Values(ShiftCase{"Ansi", HostValues::flagAnsi, false},
                                           ShiftCase{"AnsiLineCodes", HostValues::flagAnsi, true},
                                           ShiftCase{"Avatar", HostValues::flagAvatar, false}),
                         [](const auto& test) { return std::string(test.param.name); });

struct ScrollCase {
    std::int32_t speed;
    std::uint16_t flags;
    bool lineCodes;
    bool fastScroll;
};

class FastScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(FastScroll, OnlyAnAnsiCallerWithoutLineCodesKeepsIt) {
    const ScrollCase& c = GetParam();
    ScriptedHost host;
    host.values.connectionSpeed = c.speed;
    host.values.userFlags = c.flags;
    Settings settings;
    // Starts as true, so a false afterwards can come only from constructing the screen and the
    // editor.
    settings.fastScroll = true;
    settings.lineCodes = c.lineCodes;
    theSettings = &settings;
    Screen screen;
    theScreen = &screen;
    MessageEditor editor(screen.layout(), 0x07);
    EXPECT_EQ(settings.fastScroll, c.fastScroll);
    // The globals point to locals of this test and must not outlast them into the next one.
    theScreen = nullptr;
    theSettings = nullptr;
}

// Fast scrolling survives in the first case alone; line codes, an Avatar caller or a connection
// speed of 0 each switch it off.
INSTANTIATE_TEST_SUITE_P(Terminals, FastScroll,
                         ::testing::Values(ScrollCase{2400, HostValues::flagAnsi, false, true},
                                           ScrollCase{2400, HostValues::flagAnsi, true, false},
                                           ScrollCase{2400, HostValues::flagAvatar, false, false},
                                           ScrollCase{0, HostValues::flagAnsi, false, false}));

}  // namespace
