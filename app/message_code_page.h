#pragma once

#include <string>

// The message being answered in the BBS's code page. The editor's text is
// code page 437 throughout; a BBS that keeps its messages in UTF-8 gives a
// UTF-8 file, read here through a code page 437 copy, line ends and all
// other control bytes kept as they are. (The save converts its own bytes.)
class MessageCodePage {
public:
    // Writes the code page 437 form of the UTF-8 file `from` to a fresh file
    // beside `beside`, named in `copy`; false when either file fails (a failed
    // copy is removed).
    static bool toCodePage437(const char* from, const char* beside, std::string& copy);
};
