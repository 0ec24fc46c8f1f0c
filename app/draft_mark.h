#pragma once
#include <string>

// How the editor knows a message file for its own draft: behind a DOS end
// of file (Ctrl-Z, where text readers stop) the draft carries a line with
// a checksum of the text before it. No other editor writes it, and a text
// changed since no longer matches.
class DraftMark {
public:
    // The line written after a draft's text, the Ctrl-Z included; body is
    // the text as the file holds it, line ends as LF.
    static std::string seal(const std::string& body);
    // The file at path is a draft this editor wrote and nothing has
    // changed it since.
    static bool isDraft(const char* path);
};
