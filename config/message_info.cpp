#include "config/message_info.h"

#include <cctype>
#include <cstring>
#include <string>

#include "config/language_table.h"
#include "config/screen_item.h"
#include "host/dos_file.h"
#include "host/host_services.h"
#include "host/utf8_codec.h"

namespace {
constexpr int lineSize = 79;  // 78 characters and the terminator
constexpr int lineCount = 6;
constexpr int privateLine = 5;   // "Y" for a private message
constexpr int codePageLine = 8;  // "UTF-8" when the BBS keeps its messages so
constexpr std::size_t maxFile = 4096;

// The whole file as text (DOS line ends read as LF), at most maxFile bytes.
std::string readAll(DosFile& file) {
    std::string text;
    char chunk[512];
    while (text.size() < maxFile) {
        std::size_t n = file.read(chunk, sizeof chunk);
        if (n == 0) break;
        text.append(chunk, n);
    }
    return text;
}

// The eighth line, as the line ends count lines, says "UTF-8".
bool saysUtf8(const std::string& text) {
    std::size_t start = 0;
    for (int n = 1; n < codePageLine; ++n) {
        start = text.find('\n', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    std::string line = text.substr(start, text.find('\n', start) - start);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return line == "UTF-8";
}

// The next line as fgets with room for 78 characters reads it: the rest of
// a longer line is the next line. False at the end.
bool nextLine(const std::string& text, std::size_t& at, char* line) {
    if (at >= text.size()) return false;
    std::size_t n = 0;
    while (at < text.size() && n < lineSize - 1) {
        char c = text[at++];
        line[n++] = c;
        if (c == '\n') break;
    }
    line[n] = '\0';
    return true;
}

}  // namespace

void readMessageInfo(ScreenItem* headerItems, const LanguageTable& language, bool& utf8) {
    DosFile file;
    if (!file.open("MSGINF", "rt")) {
        HostLog(0, "Quorvex: could not read MSGINF in the current directory; the header stays empty");
        return;
    }
    std::string text = readAll(file);
    file.close();
    utf8 = saysUtf8(text);
    // The texts are shown in code page 437 like everything else.
    if (utf8) text = Utf8Codec::toCodePage437(text);
    std::size_t at = 0;
    char line[lineSize];
    for (int n = 0; n < lineCount && nextLine(text, at, line); ++n) {
        for (char* p = line; *p != '\0'; ++p)
            if (*p == '_') *p = ' ';
        line[std::strcspn(line, "\r\n")] = '\0';
        if (n == privateLine)
            headerItems[n].setText(
                language.entry(line[0] == 'Y' ? LanguageTable::privateText : LanguageTable::publicText));
        else
            headerItems[n].setText(line);
    }
}
