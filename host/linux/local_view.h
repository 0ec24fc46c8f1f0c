#pragma once
#include <string>
#include <vector>

#include "host/console.h"

// The local console drawn on the sysop's terminal: code page 437 cells as
// UTF-8, PC attributes as SGR colours, only the cells that changed since
// the last update, the cursor where the console has it, and a status bar
// on one row in place of the console's own.
class LocalView {
public:
    static constexpr TextAttr statusAttr = 0x70;

    explicit LocalView(int rows);

    // The bytes that take over the terminal (alternate screen, no wrap) and
    // that give it back.
    std::string begin();
    std::string end() const;
    // The bytes that bring the terminal up to date; statusRow < 0: no bar.
    std::string update(const Console& console, int statusRow, const std::string& status);
    // Everything is sent again at the next update (after a resize, or after
    // another program has used the terminal).
    void invalidate();

    static std::string sgr(TextAttr attr);

private:
    int rowCount;
    std::vector<Console::Cell> shown;  // what the terminal holds
    std::vector<bool> known;           // false: unknown, send it
    int sentAttr = -1;
    int cursorVisible = -1;
    int cursorCol = -1, cursorRow = -1;
};
