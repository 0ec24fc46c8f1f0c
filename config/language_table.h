#pragma once

// The numbered texts of the user's language: 28 that every language file
// holds, and later ones that a file may hold and that have built-in English
// texts otherwise, so that older files stay valid.
class LanguageTable {
public:
    static constexpr int requiredCount = 28;
    static constexpr int entryCount = 29;
    // The question before leaving without saving.
    static constexpr int leaveQuestion = 28;

    LanguageTable() = default;
    ~LanguageTable();
    LanguageTable(const LanguageTable&) = delete;
    LanguageTable& operator=(const LanguageTable&) = delete;

    // Fills the entries from "<dir><language>.LNG", else "<dir>Quorvex.LNG";
    // without a valid file it reports and ends the run (HostExit).
    void loadLanguage(const char* directory, const char* languageName);

    // The entry, or null when n is outside 0..28 or not loaded (or, for
    // an optional entry, not in the file).
    const char* entry(int n) const;

private:
    void clear();

    char* entries[entryCount] = {};
};

// A copy of language entry n of theSettings in the next of four rotating
// 128-byte buffers (at most 127 characters), or null for a number outside
// 0..28, cut at its first line end. An optional entry the file lacks gives
// its built-in text; any other entry not loaded (or no Settings yet) gives an
// empty text, so that a caller copying the text never meets null for a valid
// number.
const char* getText(int n);
