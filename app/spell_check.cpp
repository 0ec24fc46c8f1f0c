/*
 * Alternates between finding a word and asking about it. runSpellCheck opens the dictionary, then
 * calls walk.next() and SpellPrompt::ask() in turn; ask() fetches the suggestions, draws them and
 * turns one key into one call on the walk. Prompt and walk work on the same message, so a
 * replacement alters the text while the walk is still under way.
 */
#include "app/spell_check.h"

#include <cstdint>
#include <string>

#include "app/bottom_row.h"
#include "app/status_line.h"
#include "config/language_table.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "editor/spell_walk.h"
#include "host/host_services.h"
#include "host/key_codes.h"
#include "host/spelling.h"
#include "terminal/screen.h"

namespace {

// The bottom row ends before its last column, as the questions do.
constexpr std::size_t rowRoom = 78;

bool isAsciiLetter(KeyCode k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'); }

// The dictionary's name as the sysop wrote it, but only what shows.
std::string shownName(const std::string& name) {
    std::string s;
    // The cast matters where char is signed: a byte from 0x80 up would otherwise compare as
    // negative and be dropped with the control bytes.
    for (char c : name)
        if (static_cast<unsigned char>(c) >= ' ' && s.size() < Spelling::nameSize) s += c;
    return s;
}

class SpellPrompt {
public:
    SpellPrompt(SpellWalk& w, Message& t) : walk(w), text(t) {}

    // The word's row: the suggestions that fit; how many are shown.
    int draw(BottomRow& row, const char* head) {
        std::string line = std::string("  ") + head;
        int shown = 0;
        if (count == 0) {
            line += std::string(" ") + getText(LanguageTable::spellNoSuggestionsText);
        } else {
            for (int i = 0; i < count; ++i) {
                std::string item =
                    std::string(i == 0 ? " " : "  ") + static_cast<char>('1' + i) + " " + suggestions[i];
                // Stops at the first suggestion that does not fit instead of trying shorter ones
                // after it, so the digits on the row run without a gap and digit n stays
                // suggestion n - 1.
                if (line.size() + item.size() > rowRoom) break;
                line += item;
                ++shown;
            }
        }
        std::string keys = std::string("  ") + getText(LanguageTable::spellKeysText);
        // The key help is added whole or left out; the cut below is for a long heading or "no
        // suggestions" text.
        if (line.size() + keys.size() <= rowRoom) line += keys;
        if (line.size() > rowRoom) line.resize(rowRoom);
        row.clear();
        theScreen->putString(line.c_str());
        // The cursor back on the word, which it marks.
        theEditor->refresh();
        return shown;
    }

    // At the word found: false when the check is to end (Esc).
    bool ask() {
        count = HostSpellSuggest(walk.word(), suggestions, Spelling::maxSuggestions);
        BottomRow row(BottomRow::Cursor::stays);
        int shown = draw(row, getText(LanguageTable::spellPromptText));
        for (;;) {
            KeyCode k = row.waitKey();
            if (k == Key::escape) return false;
            if (k == ' ' || k == Key::enter) {
                walk.skip();
                return true;
            }
            // Only digits on the row count: with shown at 3, '3' picks suggestions[2] and '4' is
            // ignored; with shown at 0 no digit passes.
            if (k >= '1' && k < '1' + shown) {
                if (!text.editable) {
                    // Said on the row, which keeps offering the other keys.
                    shown = draw(row, getText(LanguageTable::spellLockedText));
                    continue;
                }
                walk.replace(suggestions[k - '1']);
                return true;
            }
            if (isAsciiLetter(k)) {
                walk.ignoreAll();
                return true;
            }
        }
    }

private:
    SpellWalk& walk;
    Message& text;
    char suggestions[Spelling::maxSuggestions][Spelling::wordSize] = {};
    int count = 0;
};

}  // namespace

void runSpellCheck() {
    MessageEditor& editor = *theEditor;
    // Done before the dictionary is opened, so the focus has left the quote pane even when the
    // check cannot start.
    if (editor.quoteList->focus) editor.toggleQuoteFocus();
    if (!HostSpellOpen(theSettings->dictionary.c_str())) {
        std::string name = shownName(theSettings->dictionary);
        std::string said = getText(LanguageTable::spellNoDictionaryText);
        if (!name.empty()) said += " " + name;
        theStatusLine->showMessage(said.c_str());
        return;
    }
    Message& text = *editor.message;
    std::uint16_t from = text.cursorOffset();
    SpellWalk walk(text);
    SpellPrompt prompt(walk, text);
    bool ended = false;
    while (!ended && walk.next()) ended = !prompt.ask();
    // Replacements can change the text's length, so the starting offset is mapped through the walk
    // before use. After Esc this is skipped and the cursor is not sent back.
    if (!ended) text.setCursorOffset(walk.mapOffset(from));
    text.needsRedraw = true;
    editor.refresh();
    if (!ended) theStatusLine->showMessage(getText(LanguageTable::spellDoneText));
}
