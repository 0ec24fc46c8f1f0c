#pragma once

// The 28 numbered texts of the user's language.
class LanguageTable {
public:
    static constexpr int entryCount = 28;

    LanguageTable() = default;
    ~LanguageTable();
    LanguageTable(const LanguageTable&) = delete;
    LanguageTable& operator=(const LanguageTable&) = delete;

    // Fills the entries from "<dir><language>.LNG", else "<dir>Quorvex.LNG";
    // without a valid file it reports and ends the run (HostExit).
    void loadLanguage(const char* directory, const char* languageName);

    // The entry, or null when n is outside 0..27 or not loaded.
    const char* entry(int n) const;

private:
    void clear();

    char* entries[entryCount] = {};
};

// A copy of language entry n of theSettings in the next of four rotating
// 128-byte buffers (at most 127 characters), or null for a number outside
// 0..27. An entry not loaded (or no Settings yet) gives an empty text, so
// that a caller copying the text never meets null for a valid number.
const char* getText(int n);
