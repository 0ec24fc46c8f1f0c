#include "editor/quote_marks.h"

#include "editor/message.h"
#include "host/dos_file.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// ASCII letters and digits only: a code page 437 byte above them may as
// well be a frame or shade character as a letter.
bool isInitial(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Where a piece of s that may reach up to position limit breaks: at the
// last blank after position keep; 0 when there is none.
std::size_t breakBefore(const std::string& s, std::size_t keep, std::size_t limit) {
    for (std::size_t at = limit; at > keep; --at)
        if (isBlank(s[at])) return at;
    return 0;
}

// Nothing to attribute: an empty line, or blanks only.
bool blankLine(const std::string& line) {
    for (char c : line)
        if (!isBlank(c) && c != '\n') return false;
    return true;
}

}  // namespace

std::string QuoteMarks::markFor(const char* name) {
    std::string initials;
    bool wordStart = true;  // no initial taken yet from this word
    for (const char* p = name; p != nullptr && *p != '\0' && initials.size() < maxInitials; ++p) {
        if (isBlank(*p)) {
            wordStart = true;
        } else if (wordStart && isInitial(*p)) {
            initials.push_back(upper(*p));
            wordStart = false;
        }
    }
    return " " + initials + "> ";
}

std::vector<std::string> QuoteMarks::rowsOf(const std::string& line, std::size_t limit) {
    bool ended = !line.empty() && line.back() == '\n';
    std::size_t end = line.size() - (ended ? 1 : 0);
    if (end <= limit) return {line};
    std::vector<std::string> rows;
    auto mark = static_cast<std::size_t>(Message::quoteMarkLength(line.data(), static_cast<int>(end)));
    // A piece must have room for more than the mark it repeats.
    std::string prefix = mark > 0 && mark + 2 <= limit ? line.substr(0, mark) + " " : std::string();
    std::string lead;         // what the piece starts with: nothing, then the prefix
    std::size_t begin = 0;    // where the words of the piece start in line
    std::size_t keep = mark;  // a break never falls inside the mark
    while (lead.size() + (end - begin) > limit) {
        std::size_t room = limit - lead.size();
        std::size_t at = breakBefore(line, begin + keep, begin + room);
        std::size_t stop = at == 0 ? begin + room : at;
        std::size_t last = stop;
        while (last > begin && isBlank(line[last - 1])) --last;
        rows.push_back(lead + line.substr(begin, last - begin) + "\n");
        begin = stop;
        while (begin < end && isBlank(line[begin])) ++begin;
        lead = prefix;
        keep = 0;
    }
    rows.push_back(lead + line.substr(begin, end - begin) + (ended ? "\n" : ""));
    return rows;
}

bool QuoteMarks::markFile(const char* from, const char* beside, const std::string& mark, std::size_t limit,
                          std::string& copy) {
    // Read as the text and the quote list read it (CR LF as LF, up to a
    // Ctrl-Z), bytes and all: a byte they refuse is kept for them to refuse.
    std::string text;
    if (!DosFile::readAll(from, "rt", text)) return false;
    std::string marked;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = text.find('\n', at);
        next = next == std::string::npos ? text.size() : next + 1;
        std::string line = text.substr(at, next - at);
        at = next;
        if (blankLine(line) || Message::quoteMarkLength(line.data(), static_cast<int>(line.size())) > 0) {
            marked += line;
            continue;
        }
        for (const std::string& row : rowsOf(mark + line, limit)) marked += row;
    }
    DosFile out;
    bool ok =
        out.openScratch(beside, "wb", copy) && (marked.empty() || out.write(marked.data(), marked.size()));
    ok = out.close() && ok;
    if (!ok && !copy.empty()) DosFile::remove(copy.c_str());
    return ok;
}
