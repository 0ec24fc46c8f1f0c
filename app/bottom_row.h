#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/console.h"
#include "host/key_codes.h"
#include "host/types.h"
#include "terminal/cursor_pos.h"
#include "terminal/last_column.h"

// The bottom row lent to a question, the menu bar, a prompt or a message:
// drawn in the [MENUBAR] colour, and given back with the colour (and the
// cursor, unless it is to stay) as they were and the status line due to
// be drawn over it. Waiting for a key sleeps until one comes; a new screen
// size meanwhile is followed at once, the row drawn again on the new
// bottom row as it stood.
class BottomRow {
public:
    // What a choice's item without a letter has; Esc ends a choice first,
    // so such an item can never be chosen.
    static constexpr std::uint8_t noHotKey = Key::escape;
    static constexpr int noChoice = -1;

    enum class Cursor : bool { stays, restored };
    enum class Enter : bool { no, yes };

    explicit BottomRow(Cursor cursor = Cursor::restored);
    ~BottomRow();
    BottomRow(const BottomRow&) = delete;
    BottomRow& operator=(const BottomRow&) = delete;

    // Clears the row in its colour, the cursor at its start, for what is
    // drawn on it next.
    void clear();
    // Asks the language entry text, answered by the first letters of the
    // yes and no entries; the capital of the two marks what Enter gives,
    // Esc is no. True for yes.
    bool askYesNo(int text, Enter enterGives);
    // Waits for one of count hot keys (upper case) of what the row shows:
    // the index of the first that the key, upper-cased, matches; noChoice
    // after Esc or Ctrl-O.
    int choose(const std::uint8_t* hotKeys, int count);
    // Shows prompt and the line typed after it, at most longest characters:
    // Enter ends it; Backspace or Delete takes back the last character; Esc
    // cancels and gives an empty line.
    std::string readLine(const char* prompt, std::size_t longest);
    // The same, told apart from Esc: false after Esc, the line typed (empty
    // after Enter alone) in line otherwise.
    bool readLine(const char* prompt, std::size_t longest, std::string& line);
    // Shows text centred on the row.
    void show(const char* text);
    // The next key, the host sleeping until it comes. When the host's idle
    // time-out draws near meanwhile, its warning covers the row, and the
    // key that takes it away only brings back what the row showed: the
    // caller could not see what that key would answer.
    KeyCode waitKey();

    static TextAttr color();

private:
    static constexpr std::size_t rowCells = lastWritableCol + 1u;

    using Cells = std::array<Console::Cell, rowCells>;

    void coverWith(const std::string& text);
    void uncover();
    // Draws cells on the row, the colour and the cursor kept.
    static void draw(const Cells& cells);
    // The host may take a new screen size in any call that reads or waits
    // for input: what the row shows is looked at before, and after, the
    // new size is followed.
    bool fetchKey();
    void keepShown();
    void followScreenSize();
    // A cell of a prompt's line and the cursor after it, kept in the last
    // look while the screen is too low to show the row.
    void keepTyped(std::size_t col, char ch, std::size_t cursorCol);

    Cells covered{};  // what the idle warning drew over
    Cells shown{};    // the row at the last look
    TextAttr shownColor = 0;
    int shownCursorCol = -1;  // the cursor's column on the row; -1: elsewhere
    TextAttr savedColor;
    CursorPos savedCursor;  // read as the row is borrowed
    bool restoreCursor;
};
