#include "app/bottom_row.h"

#include <algorithm>
#include <cctype>

#include "app/idle_warning.h"
#include "app/screen_follower.h"
#include "app/status_line.h"
#include "config/language_table.h"
#include "config/settings.h"
#include "host/host_services.h"
#include "terminal/cursor_pos.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

namespace {

constexpr int longestQuestion = 71;  // "  ", the text and " [y/N]" end before column 79

int upper(int c) { return std::toupper(static_cast<unsigned char>(c)); }

int answerLetter(int n) {
    const char* text = getText(n);
    return text != nullptr ? upper(text[0]) : 0;
}

std::uint8_t rowIndex() { return theScreen->layout().bottomRow; }

}  // namespace

BottomRow::BottomRow(Cursor cursor)
    : savedColor(theScreen->getColor()), restoreCursor(cursor == Cursor::restored) {}

BottomRow::~BottomRow() {
    if (restoreCursor) theScreen->gotoXY(savedCursor.col, savedCursor.row);
    theScreen->setColor(savedColor);
    if (theStatusLine != nullptr) theStatusLine->overwritten = true;
}

TextAttr BottomRow::color() { return theSettings->items[Settings::menuBar].attr; }

void BottomRow::clear() {
    theScreen->gotoXY(0, rowIndex());
    theScreen->setColor(color());
    theScreen->clearRestOfRow();
}

// While the row is lent nothing of the editor's own falls due but the idle
// warning: the status line's rotation and messages wait until it is given
// back, and a macro is typed by the main loop only.
KeyCode BottomRow::waitKey() {
    IdleWarning warning;
    for (;;) {
        while (!fetchKey()) {
            if (warning.update()) coverWith(warning.text());
            keepShown();
            HostIdleWait(warning.ticksUntilDue());
            followScreenSize();
        }
        KeyCode key = theKeyInput->waitKey();
        if (!warning.shown()) return key;
        warning.update();  // the key started the host's count again
        uncover();
    }
}

bool BottomRow::fetchKey() {
    keepShown();
    bool fetched = theKeyInput->fetchKey();
    followScreenSize();
    return fetched;
}

// A size taken but not yet followed may have cut the old row off the
// console, and one too low leaves it blank: the last look then stands.
void BottomRow::keepShown() {
    const Console& console = HostConsole();
    std::uint8_t row = rowIndex();
    if (row >= console.rows() || theScreen->squeezedOut()) return;
    for (std::size_t col = 0; col < shown.size(); ++col)
        shown[col] = console.cell(static_cast<int>(col), row);
    shownColor = theScreen->getColor();
    shownCursorCol = console.cursorRow() == row ? console.cursorCol() : -1;
}

// The repaint leaves the cursor where the text has it, which is where the
// row gives it back to; a cursor that stood on the row goes to the same
// column of the new one, and what is typed next comes in the row's colour.
void BottomRow::followScreenSize() {
    if (!ScreenFollower::follow()) return;
    ScreenFollower::repaint();
    if (restoreCursor) savedCursor.read();
    draw(shown);
    theScreen->setColor(shownColor);
    if (shownCursorCol >= 0) theScreen->gotoXY(static_cast<std::uint8_t>(shownCursorCol), rowIndex());
}

// While the screen is too low the console no longer holds the row, so
// what is typed into the line meanwhile goes into the last look, to be
// shown with it when a size that fits brings the row back.
void BottomRow::keepTyped(std::size_t col, char ch, std::size_t cursorCol) {
    if (!theScreen->squeezedOut() || col >= shown.size()) return;
    shown[col] = Console::Cell{static_cast<std::uint8_t>(ch), theScreen->getColor()};
    shownCursorCol = static_cast<int>(std::min(cursorCol, shown.size() - 1));
}

void BottomRow::coverWith(const std::string& text) {
    const Console& console = HostConsole();
    for (std::size_t col = 0; col < covered.size(); ++col)
        covered[col] = console.cell(static_cast<int>(col), rowIndex());
    theScreen->printCentered(rowIndex(), StatusLine::alertColor, "%s", text.c_str());
}

void BottomRow::uncover() { draw(covered); }

// Cell by cell in runs of one colour; the blanks that end the row in one
// colour are cleared rather than sent.
void BottomRow::draw(const Cells& cells) {
    TextAttr colour = theScreen->getColor();
    CursorPos where;
    const Console::Cell& last = cells.back();
    std::size_t blanks = cells.size();
    if (last.ch == ' ')
        while (blanks > 0 && cells[blanks - 1] == last) --blanks;
    theScreen->gotoXY(0, rowIndex());
    char run[rowCells + 1];
    for (std::size_t col = 0; col < blanks;) {
        TextAttr attr = cells[col].attr;
        std::size_t n = 0;
        for (; col < blanks && cells[col].attr == attr; ++col) run[n++] = static_cast<char>(cells[col].ch);
        run[n] = '\0';
        theScreen->setColor(attr);
        theScreen->putString(run);
    }
    if (blanks < cells.size()) {
        theScreen->setColor(last.attr);
        theScreen->clearRestOfRow();
    }
    theScreen->setColor(colour);
    theScreen->gotoXY(where.col, where.row);
}

bool BottomRow::askYesNo(int text, Enter enterGives) {
    int yes = answerLetter(LanguageTable::yesLetter);
    int no = answerLetter(LanguageTable::noLetter);
    bool enterYes = enterGives == Enter::yes;
    clear();
    theScreen->print("  %.*s [%c/%c]", longestQuestion, getText(text), enterYes ? yes : std::tolower(yes),
                     enterYes ? std::tolower(no) : no);
    // The yes letter is looked at first, so equal letters answer yes.
    for (;;) {
        KeyCode key = waitKey();
        int k = key <= 0xFF ? upper(key) : -1;
        if (k == yes && yes != 0) return true;
        if (key == Key::enter) return enterYes;
        if (k == no || key == Key::escape) return false;
    }
}

int BottomRow::choose(const std::uint8_t* hotKeys, int count) {
    for (;;) {
        KeyCode key = waitKey();
        if (key == Key::escape || key == Key::ctrlO) return noChoice;
        // Extended keys have a zero low byte and never match a letter.
        if (key > 0xFF) continue;
        auto k = static_cast<std::uint8_t>(upper(key));
        for (int i = 0; i < count; ++i)
            if (hotKeys[i] == k && k != noHotKey) return i;
    }
}

// The line is edited at its end only, so Delete takes back a character as
// Backspace does: a BBS terminal's Backspace key may send the rubout that
// means Delete.
std::string BottomRow::readLine(const char* prompt, std::size_t longest) {
    std::string line;
    return readLine(prompt, longest, line) ? line : std::string();
}

bool BottomRow::readLine(const char* prompt, std::size_t longest, std::string& line) {
    clear();
    theScreen->print("  %s", prompt);
    CursorPos start;
    line.clear();
    for (;;) {
        KeyCode key = waitKey();
        if (key == Key::enter || key == Key::ctrlJ) return true;
        if (key == Key::escape) {
            line.clear();
            return false;
        }
        if (key == Key::backspace || key == Key::rubout || key == Key::del) {
            if (line.empty()) continue;
            line.pop_back();
            // The row, not where it started: a new screen size moves it.
            auto col = static_cast<std::uint8_t>(start.col + line.size());
            theScreen->gotoXY(col, rowIndex());
            theScreen->putString(" ");
            theScreen->gotoXY(col, rowIndex());
            keepTyped(col, ' ', col);
            continue;
        }
        // Control characters and extended keys (cursor keys, F-keys) are
        // never typed into the line.
        if (key < ' ' || key > 0xFF || line.size() >= longest) continue;
        char typed[2] = {static_cast<char>(key), '\0'};
        line += typed[0];
        theScreen->putString(typed);
        keepTyped(start.col + line.size() - 1, typed[0], start.col + line.size());
    }
}

void BottomRow::show(const char* text) { theScreen->printCentered(rowIndex(), color(), "%s", text); }
