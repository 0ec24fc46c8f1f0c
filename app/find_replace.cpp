#include "app/find_replace.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/bottom_row.h"
#include "app/menu_bar.h"
#include "app/status_line.h"
#include "config/language_table.h"
#include "config/settings.h"
#include "editor/finder.h"
#include "editor/message.h"
#include "editor/message_editor.h"
#include "editor/quote_list.h"

namespace {

// The row holds "  ", the prompt, the last text in brackets, ": " and what
// is typed, within the 79 columns that never make a terminal scroll.
constexpr std::size_t rowWidth = 79;
constexpr std::size_t longestLabel = 30;
constexpr std::size_t longestOffered = 20;
constexpr std::size_t fewestTyped = 10;

constexpr std::uint8_t englishAnswers[] = {'Y', 'N', 'A'};

Message& text() { return *theEditor->message; }

// The prompt of language entry n, with the text Enter alone takes.
std::string promptOf(int n, const std::string& offered) {
    std::string prompt = std::string(getText(n)).substr(0, longestLabel);
    if (!offered.empty()) {
        prompt += " [" + offered.substr(0, longestOffered);
        if (offered.size() > longestOffered) prompt += "...";
        prompt += "]";
    }
    return prompt + ": ";
}

std::size_t roomAfter(const std::string& prompt) {
    std::size_t used = 2 + prompt.size();
    std::size_t room = used < rowWidth ? rowWidth - used : 0;
    return std::clamp(room, fewestTyped, FindReplace::longestText);
}

// The letters after the first three "[" of the question: yes, no, all.
void answerLetters(std::uint8_t (&letters)[3]) {
    std::memcpy(letters, englishAnswers, sizeof letters);
    const char* question = getText(LanguageTable::replaceQuestion);
    int found = 0;
    for (const char* p = question; p != nullptr && *p != '\0' && found < 3; ++p)
        if (p[0] == '[' && p[1] != '\0')
            letters[found++] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(p[1])));
}

// The place is shown with the text's cursor on it, the keys given back to
// the text when the quote pane had them.
void showPlace() {
    if (theEditor->quoteList->focus) theEditor->toggleQuoteFocus();
    text().needsRedraw = true;
    theEditor->refresh();
}

}  // namespace

bool FindReplace::askFind(std::string& needle) {
    std::string prompt = promptOf(LanguageTable::findPrompt, lastFind);
    if (!BottomRow().readLine(prompt.c_str(), roomAfter(prompt), needle)) return false;
    if (needle.empty()) needle = lastFind;
    if (needle.empty()) return false;
    lastFind = needle;
    return true;
}

void FindReplace::sayNotFound(const std::string& needle) {
    std::string shown = std::string(getText(LanguageTable::notFoundText)) + " " + needle;
    theStatusLine->showMessage(shown.c_str());
}

void FindReplace::find() {
    std::string needle;
    if (!askFind(needle)) return;
    std::uint16_t at = Finder::nextAfter(text(), needle, text().cursorOffset());
    if (at == Finder::none) {
        sayNotFound(needle);
        return;
    }
    text().setCursorOffset(at);
    showPlace();
}

FindReplace::Answer FindReplace::askAtPlace() {
    std::uint8_t letters[3];
    answerLetters(letters);
    BottomRow row(BottomRow::Cursor::stays);
    row.clear();
    MenuBar().drawMenuItem(LanguageTable::replaceQuestion);
    // The question waits with the cursor on the place it is about.
    showPlace();
    switch (row.choose(letters, 3)) {
    case 0: return Answer::yes;
    case 1: return Answer::no;
    case 2: return Answer::all;
    default: return Answer::stop;
    }
}

bool FindReplace::inQuotedRow(std::uint16_t n) {
    Message& t = text();
    std::int16_t row = t.currentRow();
    std::uint16_t last = static_cast<std::uint16_t>(t.cursorOffset() + n - 1);
    for (;; ++row) {
        if (t.quotePrefix(row, nullptr)) return true;
        auto next = static_cast<std::int16_t>(row + 1);
        if (!t.rows.hasRow(next) || t.rows.rowStart(next) > last) return false;
    }
}

// The places are visited from the cursor to the end of the text, then from
// its start up to where the cursor stood; a place begun there was visited
// first, so the second round takes only places that end before it. The
// search goes on behind each replacement, so a replacement holding the
// text found is never found again.
void FindReplace::replace() {
    if (!text().editable) {
        theStatusLine->showMessage(getText(LanguageTable::replaceLockedText));
        return;
    }
    std::string needle;
    if (!askFind(needle)) return;
    std::string replacement;
    std::string prompt = promptOf(LanguageTable::replacePrompt, "");
    if (!BottomRow().readLine(prompt.c_str(), roomAfter(prompt), replacement)) return;

    auto n = static_cast<std::uint16_t>(needle.size());
    const std::uint16_t started = text().cursorOffset();
    // Quoted rows are the message answered: changed only by a caller who
    // starts in one of them.
    const bool quotesToo = text().quotePrefix(text().currentRow(), nullptr);
    std::int32_t stop = started;  // where the second round ends
    std::uint16_t from = started;
    bool secondRound = false;
    bool all = false;
    bool full = false;
    bool found = false;
    bool offered = false;
    unsigned replaced = 0;
    for (;;) {
        std::uint16_t end = secondRound ? static_cast<std::uint16_t>(stop) : text().length;
        std::uint16_t at = Finder::firstIn(text(), needle, from, end);
        if (at == Finder::none) {
            if (secondRound) break;
            secondRound = true;
            from = 0;
            continue;
        }
        text().setCursorOffset(at);
        // A place beyond the reach of the row index cannot be shown.
        if (text().cursorOffset() != at) break;
        found = true;
        if (!quotesToo && inQuotedRow(n)) {
            from = static_cast<std::uint16_t>(at + 1);
            continue;
        }
        offered = true;
        Answer answer = all ? Answer::all : askAtPlace();
        if (answer == Answer::stop) break;
        if (answer == Answer::no) {
            from = static_cast<std::uint16_t>(at + 1);
            continue;
        }
        all = answer == Answer::all;
        if (!text().replaceAtCursor(n, replacement.c_str())) {
            full = true;
            break;
        }
        ++replaced;
        if (secondRound) stop += static_cast<std::int32_t>(replacement.size()) - n;
        from = text().cursorOffset();
        // The lock takes effect on the replacement that reaches it, as on
        // a key.
        if (theEditor->lockIfFull()) {
            full = true;
            break;
        }
    }
    // Where nothing was offered nothing changed: the cursor goes back.
    if (!offered) text().setCursorOffset(started);
    showPlace();
    if (!found) {
        sayNotFound(needle);
        return;
    }
    int said = full ? LanguageTable::replaceStoppedText : LanguageTable::replacedText;
    theStatusLine->showMessage(LanguageTable::withCounts(getText(said), {replaced}).c_str());
}
