#pragma once

#include <string>

// The message files in the BBS's code page. The editor's text is code page
// 437 throughout; a BBS that keeps its messages in UTF-8 gets and gives
// UTF-8 files, converted here at the file boundary, line ends and all other
// control bytes kept as they are.
class MessageCodePage {
public:
    // Writes the code page 437 form of the UTF-8 file `from` to a fresh file
    // beside `beside`, named in `copy`; false when either file fails (a failed
    // copy is removed).
    static bool toCodePage437(const char* from, const char* beside, std::string& copy);
    // Rewrites the code page 437 file `path` in UTF-8; false when it fails.
    static bool toUtf8(const char* path);

private:
    static bool recode(const char* from, const char* beside, bool intoUtf8, std::string& written);
};
