#include "app/leave_question.h"

#include <cctype>
#include <cstdint>

#include "config/language_table.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "terminal/cursor_pos.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

namespace {

constexpr int yesText = 0;
constexpr int noText = 2;
constexpr int longestText = 71;  // "  ", the text and " [y/N]" end before column 79

int upper(int c) { return std::toupper(static_cast<unsigned char>(c)); }

int answerLetter(int n) {
    const char* text = getText(n);
    return text != nullptr ? upper(text[0]) : 0;
}

}  // namespace

bool LeaveQuestion::needed() { return theEditor != nullptr && theEditor->message->length > 0; }

bool LeaveQuestion::ask() {
    int yes = answerLetter(yesText);
    int no = answerLetter(noText);
    TextAttr saved = theScreen->getColor();
    CursorPos where;
    theScreen->gotoXY(0, static_cast<std::uint8_t>(theScreen->rows - 1));
    theScreen->setColor(theSettings->items[Settings::menuBar].attr);
    theScreen->clearToEol();
    // The capital marks the answer Enter gives: here the safe one. A long
    // text is cut so that the row never reaches the last column.
    theScreen->print("  %.*s [%c/%c]", longestText, getText(LanguageTable::leaveQuestion), std::tolower(yes),
                     no);
    bool answer = false;
    for (bool waiting = true; waiting;) {
        KeyCode key = theKeyInput->waitKey();
        int k = key <= 0xFF ? upper(key) : -1;
        if (k == yes && yes != 0) {
            answer = true;
            waiting = false;
        } else if (k == no || key == Key::escape || key == Key::enter) {
            waiting = false;
        }
    }
    theScreen->gotoXY(where.col, where.row);
    theScreen->setColor(saved);
    return answer;
}
