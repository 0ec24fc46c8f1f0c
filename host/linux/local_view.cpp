#include "host/linux/local_view.h"

#include <algorithm>

#include "host/ansi_colour.h"
#include "host/utf8_codec.h"

namespace {

std::string cup(int col, int row) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

}  // namespace

LocalView::LocalView(int rows)
    : rowCount(std::max(rows, 1)),
      shown(static_cast<std::size_t>(rowCount) * Console::width),
      known(shown.size(), false) {}

std::string LocalView::sgr(TextAttr attr) {
    int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
    std::string s = "\x1b[0;";
    s += std::to_string(((attr & 0x08) ? 90 : 30) + AnsiColour::fromPc(fg));
    s += ";" + std::to_string(40 + AnsiColour::fromPc(bg));
    if (attr & 0x80) s += ";5";
    return s + "m";
}

std::string LocalView::begin() {
    invalidate();
    // Alternate screen, no autowrap (column 80 must not scroll), cleared.
    return "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J";
}

std::string LocalView::end() const { return "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l"; }

void LocalView::invalidate() {
    std::fill(known.begin(), known.end(), false);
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
            if (r == statusRow) {
                std::size_t i = static_cast<std::size_t>(c);
                cell = {i < status.size() ? static_cast<std::uint8_t>(status[i]) : std::uint8_t(' '),
                        statusAttr};
            }
            std::size_t at = static_cast<std::size_t>(r) * Console::width + c;
            if (known[at] && shown[at] == cell) continue;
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
