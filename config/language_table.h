#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

// The numbered texts of the user's language: 28 that every language file
// holds, and later ones that a file may hold and that have built-in English
// texts otherwise, so that older files stay valid.
class LanguageTable {
public:
    // The entries by what they say, numbered in the order a language file
    // holds them; every text shown in the user's language is fetched by one
    // of these names.
    enum Entry : int {
        yesLetter = 0,  // its first letter answers yes
        privateText = 1,
        noLetter = 2,  // its first letter answers no
        publicText = 3,
        escForMenuText = 4,
        fileNamePrompt = 5,
        unusedText = 6,  // shown nowhere, but every file has it
        noHelpText = 7,  // shown as "%s %s" with noHelpTextEnd
        noHelpTextEnd = 8,
        fullQuoteQuestion = 9,
        nearlyFullText = 10,
        fullText = 11,  // shown as "%s %s" with fullTextEnd
        fullTextEnd = 12,
        quoteTitle = 13,
        refusedFileText = 14,
        insertOnText = 15,
        insertOffText = 16,
        rawOnText = 17,
        rawOffText = 18,
        // The menu bar's items, each marking its letter as "[x]".
        saveItem = 19,
        leaveItem = 20,
        helpItem = 21,
        redrawItem = 22,
        receiveItem = 23,
        importItem = 24,
        writeItem = 25,
        toQuotesItem = 26,
        toTextItem = 27,
        // Optional from here on: each has its English text below.
        leaveQuestion = 28,
        // How much of a file too big for the text went in: its first %u is
        // the lines taken, its second the lines of the file.
        fileCutText = 29,
        // Before a file receive: how to start and how to cancel the upload.
        uploadPromptText = 30,
        // An upload the BBS refused as larger than it takes.
        uploadRefusedText = 31,
        // The host will end a session without keys soon: its %u is the
        // seconds left; the second says that the caller's text is kept.
        idleWarningText = 32,
        idleDraftWarningText = 33,
        // Find and replace (F3, F4). The prompts are shown followed by the
        // last text found in brackets, when there is one, and a colon.
        findPrompt = 34,
        replacePrompt = 35,
        notFoundText = 36,  // followed by the text looked for
        // Asked at each place found; its three bracketed letters answer
        // yes, no and all, in that order.
        replaceQuestion = 37,
        // How many were replaced, as its %u.
        replacedText = 38,
        replaceStoppedText = 39,  // when the text became full on the way
        replaceLockedText = 40,
        // The spell check (F7): the bottom row at a word the dictionary
        // lacks (the prompt, then the suggestions by their digits, then the
        // keys when there is room), its end, and what it says when there is
        // no dictionary (the name follows) or the text is locked.
        spellPromptText = 41,
        spellNoSuggestionsText = 42,
        spellKeysText = 43,
        spellDoneText = 44,
        spellNoDictionaryText = 45,
        spellLockedText = 46,
        entryCount
    };
    static constexpr int requiredCount = leaveQuestion;

    // What an optional entry shows when the language file, written before
    // the entry existed, lacks it. A new prompt adds its entry at the end
    // of Entry and its English text at the end of this table.
    struct Optional {
        Entry entry;
        const char* english;
    };
    static constexpr Optional optionalEntries[] = {
        {leaveQuestion, "Leave without saving the message?"},
        {fileCutText, "Inserted %u of %u lines: the rest did not fit."},
        {uploadPromptText, "Start your upload now. To cancel: Ctrl-X five times or Esc twice."},
        {uploadRefusedText, "Upload refused: the file is larger than this BBS takes."},
        {idleWarningText, "No key for a while: the session ends in %u seconds unless you type."},
        {idleDraftWarningText, "No key: the session ends in %u seconds unless you type. Your text is kept."},
        {findPrompt, "Find"},
        {replacePrompt, "Replace with"},
        {notFoundText, "Not found:"},
        {replaceQuestion, "[Y]es [N]o [A]ll"},
        {replacedText, "%u replaced."},
        {replaceStoppedText, "%u replaced: the text is full."},
        {replaceLockedText, "The text is full and locked: nothing is replaced."},
        {spellPromptText, "Spelling:"},
        {spellNoSuggestionsText, "no suggestions"},
        {spellKeysText, "(Space skips, a letter ignores, Esc ends)"},
        {spellDoneText, "Spell check done."},
        {spellNoDictionaryText, "No dictionary for the spell check:"},
        {spellLockedText, "The text is full and locked: not replaced."},
    };

    LanguageTable() = default;
    ~LanguageTable();
    LanguageTable(const LanguageTable&) = delete;
    LanguageTable& operator=(const LanguageTable&) = delete;

    // Fills the entries from "<dir><language>.LNG", else "<dir>Quorvex.LNG";
    // without a valid file it reports and ends the run (HostExit).
    void loadLanguage(const char* directory, const char* languageName);

    // The entry, or null when n is not an entry or not loaded (or, for an
    // optional entry, not in the file).
    const char* entry(int n) const;

    // text with its %u, in order, standing for the counts given (a %u
    // beyond them stays as it is); nothing else in it is read as a
    // conversion, so a language file cannot make the formatting read what
    // is not there.
    static std::string withCounts(const char* text, std::initializer_list<std::uint32_t> counts);

    // What getText gives for table, which may be null (no Settings yet).
    static const char* text(const LanguageTable* table, int n);

private:
    void clear();
    bool readFile(const char* directory, const char* name);

    char* entries[entryCount] = {};
};
