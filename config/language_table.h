#pragma once

// The numbered texts of the user's language: 28 that every language file
// holds, and later ones that a file may hold and that have built-in English
// texts otherwise, so that older files stay valid.
class LanguageTable {
public:
    static constexpr int requiredCount = 28;
    static constexpr int entryCount = 30;
    // Entries used in more than one place: the text's fill warning (the
    // full one shown in two parts) and the question before leaving unsaved.
    static constexpr int nearlyFullText = 10, fullText = 11, fullTextEnd = 12;
    static constexpr int leaveQuestion = 28;
    // How much of a file too big for the text went in: its first %u is the
    // lines taken, its second the lines of the file.
    static constexpr int fileCutText = 29;

    LanguageTable() = default;
    ~LanguageTable();
    LanguageTable(const LanguageTable&) = delete;
    LanguageTable& operator=(const LanguageTable&) = delete;

    // Fills the entries from "<dir><language>.LNG", else "<dir>Quorvex.LNG";
    // without a valid file it reports and ends the run (HostExit).
    void loadLanguage(const char* directory, const char* languageName);

    // The entry, or null when n is outside 0..29 or not loaded (or, for
    // an optional entry, not in the file).
    const char* entry(int n) const;

    // What getText gives for table, which may be null (no Settings yet).
    static const char* text(const LanguageTable* table, int n);

private:
    void clear();
    bool readFile(const char* directory, const char* name);

    char* entries[entryCount] = {};
};
