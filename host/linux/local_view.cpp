/*
 * Keeps a record of what the terminal holds and turns each console state into only the escape
 * codes and UTF-8 text that bring the terminal from one to the other. begin forgets the record,
 * update sends the cells that differ and refreshes it, and end undoes the terminal modes. The
 * strings are only returned, so they must reach the terminal whole and in order: the record
 * already counts them as shown.
 */
#include "host/linux/local_view.h"

#include <algorithm>
#include <cstdio>

#include "host/ansi_colour.h"
#include "host/utf8_codec.h"

namespace {

// Formatted rather than concatenated: g++ 12 at -O2 takes a literal joined
// to a string for an overlapping copy (-Wrestrict).
std::string cup(int col, int row) {
    char code[24];
    int n = std::snprintf(code, sizeof code, "\x1b[%d;%dH", row + 1, col + 1);
    return std::string(code, static_cast<std::size_t>(n));
}

}  // namespace

// Members initialise in declaration order: the size of shown needs rowCount, and that of known
// needs shown.
LocalView::LocalView(int rows)
    : rowCount(std::max(rows, 1)),
      shown(static_cast<std::size_t>(rowCount) * Console::width),
      known(shown.size(), false) {}

// The leading 0 resets everything, so blink or a bright colour from the cell before cannot carry
// over.
std::string LocalView::sgr(TextAttr attr) {
    int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
    char code[24];
    int n = std::snprintf(code, sizeof code, "\x1b[0;%d;%d%sm",
                          ((attr & 0x08) ? 90 : 30) + AnsiColour::fromPc(fg), 40 + AnsiColour::fromPc(bg),
                          (attr & 0x80) ? ";5" : "");
    return std::string(code, static_cast<std::size_t>(n));
}

std::string LocalView::begin() {
    invalidate();
    // Alternate screen, no autowrap (column 80 must not scroll), cleared.
    return "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J";
}

std::string LocalView::end() const { return "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l"; }

void LocalView::invalidate() {
    std::fill(known.begin(), known.end(), false);
    // -1 equals no attribute, visibility or position, so the next update sends all of them anew.
    sentAttr = -1;
    cursorVisible = -1;
    cursorCol = cursorRow = -1;
}

std::string LocalView::update(const Console& console, int statusRow, const std::string& status) {
    std::string out;
    int rows = std::min(rowCount, console.rows());
    int atCol = -1, atRow = -1;  // where the terminal's cursor is after our writes
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Console::width; ++c) {
            Console::Cell cell = console.cell(c, r);
            // The bar replaces the row before the comparison, so it too is sent only where it
            // changed; a short status is padded with blanks.
            if (r == statusRow) {
                std::size_t i = static_cast<std::size_t>(c);
                cell = {i < status.size() ? static_cast<std::uint8_t>(status[i]) : std::uint8_t(' '),
                        statusAttr};
            }
            std::size_t at = static_cast<std::size_t>(r) * Console::width + static_cast<std::size_t>(c);
            if (known[at] && shown[at] == cell) continue;
            // Adjacent changed cells share one cursor move: columns 5, 6 and 7 of a row cost a
            // single code.
            if (atRow != r || atCol != c) out += cup(c, r);
            if (cell.attr != sentAttr) {
                out += sgr(cell.attr);
                sentAttr = cell.attr;
            }
            Utf8Codec::appendCell(cell.ch, out);
            shown[at] = cell;
            known[at] = true;
            atRow = r;
            atCol = c + 1 < Console::width ? c + 1 : -1;  // no wrap: the cursor stays put
        }
    }
    int col = console.cursorCol(), row = console.cursorRow();
    // Drawing cells moves the terminal's cursor, so any output means putting it back even when the
    // console's cursor has not moved.
    if (!out.empty() || col != cursorCol || row != cursorRow) {
        out += cup(col, row);
        cursorCol = col;
        cursorRow = row;
    }
    // Cursor start line with bit 5 set means no cursor, as on the PC.
    int visible = (console.cursorShape() & Console::hiddenCursorShape) ? 0 : 1;
    if (visible != cursorVisible) {
        out += visible ? "\x1b[?25h" : "\x1b[?25l";
        cursorVisible = visible;
    }
    return out;
}
