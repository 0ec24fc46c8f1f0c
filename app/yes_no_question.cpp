/*
 * Draws the question once, then reads keys until one settles it; other keys are ignored and leave
 * the row as it is. The answer letters are looked up at each ask() and compared in upper case.
 */
#include "app/yes_no_question.h"

#include <cctype>
#include <cstdint>

#include "config/settings.h"
#include "terminal/cursor_pos.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

namespace {

constexpr int yesText = 0;
constexpr int noText = 2;
constexpr int longestText = 71;  // "  ", the text and " [y/N]" end before column 79

int upper(int c) { return std::toupper(static_cast<unsigned char>(c)); }

// Gives 0 for a null or empty entry, which ask() must not take for a yes letter.
int answerLetter(int n) {
    const char* text = getText(n);
    return text != nullptr ? upper(text[0]) : 0;
}

}  // namespace

bool YesNoQuestion::ask() const {
    int yes = answerLetter(yesText);
    int no = answerLetter(noText);
    bool enterYes = enter == Enter::yes;
    TextAttr saved = theScreen->getColor();
    CursorPos where;
    theScreen->gotoXY(0, static_cast<std::uint8_t>(theScreen->rows - 1));
    theScreen->setColor(theSettings->items[Settings::menuBar].attr);
    theScreen->clearToEol();
    theScreen->print("  %.*s [%c/%c]", longestText, getText(text), enterYes ? yes : std::tolower(yes),
                     enterYes ? std::tolower(no) : no);
    bool answer = false;
    for (bool waiting = true; waiting;) {
        KeyCode key = theKeyInput->waitKey();
        // Codes above 0xFF become -1, which matches neither letter; upper() would cut 0x159 to
        // 0x59, a 'Y'.
        int k = key <= 0xFF ? upper(key) : -1;
        // Yes is tested first, so it wins if both texts begin with the same letter.
        if (k == yes && yes != 0) {
            answer = true;
            waiting = false;
        } else if (key == Key::enter) {
            answer = enterYes;
            waiting = false;
        } else if (k == no || key == Key::escape) {
            waiting = false;
        }
    }
    if (keepCursor) theScreen->gotoXY(where.col, where.row);
    theScreen->setColor(saved);
    return answer;
}
