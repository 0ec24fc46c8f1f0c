#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/spelling.h"

class Message;

// The spell check's walk through a message: the caller's own words from the
// start of the text to its end, each looked up in the host's dictionary.
// Rows that carry a quote mark within their first eight characters
// (Message::quoteMarkLength) are someone else's and passed over, and so are
// words with a digit and words too long for a dictionary. A word is a run
// of letters (A to Z, a to z and code page 437's accented ones) and digits,
// with an apostrophe inside it (don't) kept.
class SpellWalk {
public:
    explicit SpellWalk(Message& text);

    // Goes on to the next word the dictionary lacks and that is not ignored:
    // true with the cursor on its first letter and the window showing it;
    // false at the end of the text.
    bool next();
    // The word found, in code page 437, and where it stands.
    const char* word() const { return current; }
    std::uint16_t wordStart() const { return start; }
    std::uint16_t wordLength() const { return static_cast<std::uint16_t>(length); }
    // Leaves the word as it is.
    void skip();
    // Leaves it, and every later word spelt the same, as it is.
    void ignoreAll();
    // Replaces the word through the text's editing operations (deleting
    // it, then typing with in insert mode), so that the rows re-wrap and
    // the lock and the row index's limit hold as they do for typing.
    // False, with nothing changed, when the text is locked; the walk goes
    // on after what was typed.
    bool replace(const char* with);
    // Words looked up in the dictionary so far.
    long wordsChecked() const { return checked; }
    // Where a position of the text as it was before the walk stands now,
    // after the replacements before it.
    std::uint16_t mapOffset(std::uint16_t offset) const;

    // The bytes a word is made of; an apostrophe only between two of them.
    static bool isLetter(std::uint8_t c);

private:
    bool ignored(const char* w) const;
    // The word at p (which starts one): its end; copies it when it fits.
    std::uint16_t readWord(std::uint16_t p, bool& usable);

    Message& text;
    std::uint16_t position = 0;  // where the walk goes on
    std::uint16_t start = 0;
    int length = 0;
    char current[Spelling::wordSize] = {};
    long checked = 0;
    std::vector<std::string> ignoredWords;  // grows on a key, never on a lookup
    struct Shift {
        std::uint16_t at;
        int by;
    };
    std::vector<Shift> shifts;
};
