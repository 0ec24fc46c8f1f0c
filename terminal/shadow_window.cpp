#include "terminal/shadow_window.h"

#include <algorithm>
#include <cstring>

#include "terminal/screen.h"

ShadowWindow::ShadowWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                           TextAttr a)
    : attr(a) {
    place(left, top, right, bottom);
}

void ShadowWindow::place(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
    x1 = std::min(left, lastWritableCol);
    y1 = top;
    x2 = std::min(right, lastWritableCol);
    y2 = bottom;
    if (x2 < x1) x2 = x1;
    if (y2 < y1) y2 = y1;
    width = static_cast<std::uint8_t>(x2 - x1 + 1);
    height = static_cast<std::uint8_t>(y2 - y1 + 1);
    shadowRows.clear();
    shadowRows.reserve(height);
    for (int i = 0; i < height; ++i) shadowRows.push_back(std::make_unique<ShadowRow>(width, attr));
}

ShadowWindow::~ShadowWindow() = default;

void ShadowWindow::setRow(std::uint8_t row, const char* text, TextAttr a) {
    if (row >= height) return;
    shadowRows[row]->setText(text);
    shadowRows[row]->setAttr(a);
}

void ShadowWindow::clearRow(std::uint8_t row) {
    if (row >= height) return;
    shadowRows[row]->setText("");
    shadowRows[row]->setAttr(attr);
    shadowRows[row]->commit();
}

void ShadowWindow::gotoXY(std::uint8_t col, std::uint8_t row) {
    theScreen->gotoXY(static_cast<std::uint8_t>(x1 + col), static_cast<std::uint8_t>(y1 + row));
}

namespace {

// Terminals without background colour erase fill what a clear or a line
// code opens with their own default background, black on nearly all of
// them: a row in another background is written cell by cell, never erased.
bool paintsCells(TextAttr a) { return (a & 0x70) != 0; }

// Blanks at the end of a span, beyond which a clear is shorter than they
// are on either driver.
constexpr std::size_t clearedBlanks = 4;

std::size_t trailingBlanks(const char* s, std::size_t n) {
    std::size_t k = 0;
    while (k < n && s[n - 1 - k] == ' ') ++k;
    return k;
}

}  // namespace

void ShadowWindow::update() {
    char span[128];
    theScreen->showCursor();
    for (std::uint8_t r = 0; r < height; ++r) {
        ShadowRow& row = *shadowRows[r];
        int d = row.takeChanges(span);
        if (d == ShadowRow::noChange) continue;
        TextAttr a = row.syncAttr();
        bool paint = paintsCells(row.wantedAttr);
        auto from = static_cast<std::uint8_t>(d == ShadowRow::colorChanged ? 0 : d);
        // A row that goes blank where the screen shows it blank already
        // costs nothing; a painted row's blanks are vouched for by no erase.
        if (!paint && row.blank &&
            theScreen->showsBlank(static_cast<std::uint8_t>(x1 + from), static_cast<std::uint8_t>(y1 + r), a))
            continue;
        theScreen->setColor(a);
        std::size_t n = std::strlen(span);
        gotoXY(from, r);
        if (d == ShadowRow::colorChanged) {
            if (!paint) {
                theScreen->clearToEol();
                span[n - trailingBlanks(span, n)] = '\0';
            }
            theScreen->putString(span);
            continue;
        }
        if (paint) {
            theScreen->putString(span);
            continue;
        }
        // The blanks that end the row go out as a clear when that is shorter.
        std::size_t end = static_cast<std::size_t>(d) + n;
        std::size_t blanks = trailingBlanks(span, n);
        bool restBlank = trailingBlanks(row.wantedText + end, width - end) == width - end;
        if (row.blank || (restBlank && blanks >= clearedBlanks)) {
            span[n - blanks] = '\0';
            theScreen->putString(span);
            theScreen->clearToEol();
        } else {
            theScreen->putString(span);
        }
    }
    theScreen->showCursor();
}

void ShadowWindow::redraw() {
    char line[82];
    theScreen->hideCursor();
    for (std::uint8_t r = 0; r < height; ++r) {
        ShadowRow& row = *shadowRows[r];
        std::size_t n = std::min<std::size_t>(std::strlen(row.commit()), sizeof line - 1);
        std::memcpy(line, row.shownText, n);
        bool paint = paintsCells(row.wantedAttr);
        if (!paint) n -= trailingBlanks(line, n);
        line[n] = '\0';
        TextAttr a = row.syncAttr();
        // What the screen shows blank in the row's background is left alone:
        // after a clear, only the rows with text go out. A painted row goes
        // out whole.
        auto end = static_cast<std::uint8_t>(x1 + n);
        auto y = static_cast<std::uint8_t>(y1 + r);
        bool blankAfter = !paint && theScreen->showsBlank(end, y, a);
        if (n == 0 && blankAfter) continue;
        gotoXY(0, r);
        theScreen->setColor(a);
        if (!paint && !blankAfter) theScreen->clearToEol();
        theScreen->putString(line);
    }
    theScreen->showCursor();
}

bool ShadowWindow::validBand(std::uint8_t from, std::uint8_t count) const {
    return count > 0 && from < height && count <= height - from;
}

void ShadowWindow::scrollUp(std::uint8_t from, std::uint8_t count) {
    if (!validBand(from, count)) return;
    auto top = static_cast<std::uint8_t>(y1 + from);
    if (!theScreen->scrollUp(top, static_cast<std::uint8_t>(top + count - 1), 1)) return;
    auto begin = shadowRows.begin() + from;
    std::rotate(begin, begin + 1, begin + count);
    freedRow(static_cast<std::uint8_t>(from + count - 1));
}

void ShadowWindow::scrollDown(std::uint8_t from, std::uint8_t count) {
    if (!validBand(from, count)) return;
    auto top = static_cast<std::uint8_t>(y1 + from);
    if (!theScreen->scrollDown(top, static_cast<std::uint8_t>(top + count - 1), 1)) return;
    auto begin = shadowRows.begin() + from;
    std::rotate(begin, begin + count - 1, begin + count);
    freedRow(from);
}

// The scroll filled the freed line with the current colour, which need not
// be the window's: recording it makes the next update repaint the row when
// they differ, so no blank cell keeps a stray background. A terminal
// without background colour erase filled it with its default background
// instead, so a fill in any background but black leaves the row unknown
// (no colour: never one wanted) and the update paints all of it.
void ShadowWindow::freedRow(std::uint8_t row) {
    clearRow(row);
    TextAttr fill = theScreen->getColor();
    shadowRows[row]->shownAttr = paintsCells(fill) ? TextAttr(0) : fill;
}
