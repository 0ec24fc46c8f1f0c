#pragma once
// The session the wire benchmark plays: the texts, the files of a node and
// the keys of each phase. Deterministic, so every run sends the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Keys as a caller's ANSI terminal sends them.
namespace keys {
inline const std::string up = "\x1b[A";
inline const std::string down = "\x1b[B";
inline const std::string pageUp = "\x1b[V";
inline const std::string pageDown = "\x1b[U";
inline const std::string enter = "\r";
inline std::string ctrl(char c) { return std::string(1, static_cast<char>(c & 0x1F)); }
}  // namespace keys

// A small linear congruential generator: the same words on every machine.
class Words {
public:
    explicit Words(std::uint32_t seed) : state(seed) {}

    const char* next() {
        static constexpr const char* list[] = {
            "the",    "board",   "message", "caller",   "line",       "modem",    "night",  "reply",
            "system", "we",      "should",  "meet",     "again",      "before",   "the",    "weekend",
            "and",    "talk",    "about",   "a",        "new",        "file",     "area",   "for",
            "games",  "with",    "some",    "older",    "programs",   "that",     "still",  "run",
            "well",   "on",      "slow",    "machines", "I",          "think",    "it",     "would",
            "be",     "good",    "to",      "keep",     "everything", "simple",   "so",     "people",
            "can",    "find",    "what",    "they",     "need",       "without",  "asking", "twice",
            "sysop",  "network", "echo",    "mail",     "packet",     "download", "upload", "ratio",
            "nodes",  "tonight", "because", "of",       "storm",      "power",    "was",    "out",
            "hours",  "long",
        };
        state = state * 1103515245u + 12345u;
        return list[(state >> 16) % (sizeof list / sizeof list[0])];
    }

    int below(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
    }

    // A sentence of 6 to 17 words, capitalised, ending in a full stop.
    std::string sentence() {
        std::string s;
        int n = 6 + below(12);
        for (int i = 0; i < n; ++i) {
            if (i > 0) s += ' ';
            s += next();
        }
        if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
        return s + '.';
    }

private:
    std::uint32_t state;
};

// Exactly count keys of prose: paragraphs of a few sentences, each ended by
// two Enters, and a short closing row so that the cursor ends a short row.
inline std::string prose(std::size_t count) {
    const std::string closing = "\r\rRegards";
    Words w(2011);
    std::string text;
    while (text.size() < count) {
        int sentences = 3 + w.below(3);
        for (int i = 0; i < sentences; ++i) {
            if (i > 0) text += ' ';
            text += w.sentence();
        }
        text += "\r\r";
    }
    text.resize(count - closing.size());
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    while (text.size() < count - closing.size()) text += ' ';
    return text + closing;
}

// The message being answered: lineCount lines of at most 72 columns, with
// a quoted block at the top and blank lines between paragraphs.
inline std::string reply(int lineCount) {
    Words w(1992);
    std::vector<std::string> lines;
    std::string line;
    int inParagraph = 0;
    auto flush = [&](const std::string& prefix) {
        lines.push_back(prefix + line);
        line.clear();
    };
    while (static_cast<int>(lines.size()) < lineCount) {
        bool quoted = lines.size() < 18;
        std::string prefix = quoted ? " JD> " : "";
        std::string word = w.next();
        if (prefix.size() + line.size() + 1 + word.size() > 72) {
            flush(prefix);
            if (++inParagraph == 6 + w.below(4) && static_cast<int>(lines.size()) < lineCount) {
                lines.push_back("");
                inParagraph = 0;
            }
            continue;
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    lines.resize(static_cast<std::size_t>(lineCount));
    std::string file;
    for (const std::string& l : lines) file += l + "\r\n";
    return file;
}

// One phase of the session: its keys, one string per key as the caller's
// terminal sends it.
struct Phase {
    std::string name;
    std::vector<std::string> keys;
};

inline std::vector<std::string> repeat(const std::string& key, int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), key);
}

inline std::vector<std::string> eachByte(const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) out.emplace_back(1, c);
    return out;
}

inline std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr int replyLines = 300;
constexpr int typedKeys = 2000;
// Enough pages to reach the end of the reply in a window of 18 rows.
constexpr int pageKeys = replyLines / 18 + 2;

}  // namespace bench
