/*
 * Converts spell-check words between code page 437 and a dictionary's character set, going through
 * Unicode one character at a time. The constructor reduces the set's name to a kind, and both
 * conversions only read it. Either one gives up at the first character the other side lacks and
 * leaves its partial output behind, so the result must be tested before the word is used.
 * Dictionary names are checked apart from this.
 */
#include "host/spelling.h"

#include <cctype>
#include <cstring>

#include "host/code_page_437.h"
#include "host/utf8_codec.h"

namespace Spelling {

namespace {

// The eight places where ISO8859-15 differs from ISO8859-1.
struct Latin9Place {
    unsigned char byte;
    char32_t unicode;
};
constexpr Latin9Place latin9[] = {
    {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
    {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178},
};

// Dropping '-' and '_' lets spellings such as "ISO8859-15" and "iso-8859-15" both compare as
// "ISO885915". The cast matters because toupper is undefined for negative values.
std::string upperCase(const std::string& s) {
    std::string u;
    for (char c : s)
        if (c != '-' && c != '_') u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The next character of a UTF-8 word at i, which moves past it; false for
// a broken sequence.
bool nextUtf8(const std::string& s, std::size_t& i, char32_t& u) {
    auto b = static_cast<unsigned char>(s[i++]);
    int more = 0;
    if (b < 0x80) {
        u = b;
        return true;
    }
    if ((b & 0xE0) == 0xC0) {
        u = b & 0x1Fu;
        more = 1;
    } else if ((b & 0xF0) == 0xE0) {
        u = b & 0x0Fu;
        more = 2;
    } else if ((b & 0xF8) == 0xF0) {
        u = b & 0x07u;
        more = 3;
    } else {
        return false;
    }
    // Each continuation byte adds six bits: C3 A9 starts with u = 3 and ends with (3 << 6) | 0x29
    // = 0xE9.
    for (; more > 0; --more) {
        if (i >= s.size()) return false;
        auto c = static_cast<unsigned char>(s[i++]);
        if ((c & 0xC0) != 0x80) return false;
        u = (u << 6) | (c & 0x3Fu);
    }
    return true;
}

}  // namespace

bool usableName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) >= nameSize) return false;
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

Encoding::Encoding(const std::string& set) {
    std::string s = upperCase(set);
    if (s == "UTF8")
        kind = Kind::utf8;
    else if (s == "ISO88591" || s == "LATIN1")
        kind = Kind::latin1;
    else if (s == "ISO885915" || s == "LATIN9")
        kind = Kind::latin9;
    else
        kind = Kind::ascii;
}

bool Encoding::fromCodePage437(const char* word, std::string& out) const {
    out.clear();
    for (const char* p = word; *p != '\0'; ++p) {
        char32_t u = CodePage437::toUnicode(static_cast<std::uint8_t>(*p));
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        switch (kind) {
        case Kind::utf8: Utf8Codec::appendCharacter(u, out); break;
        case Kind::latin1:
            if (u > 0xFF) return false;
            out += static_cast<char>(u);
            break;
        // A character in the table takes its listed byte, so 0x20AC goes out as A4. One whose own
        // number is a listed byte has lost its place: 0xBC, the quarter sign, is refused because
        // BC now means 0x0152. Anything else up to 0xFF keeps its Latin-1 byte.
        case Kind::latin9: {
            bool placed = false;
            for (const Latin9Place& l : latin9) {
                if (l.unicode == u) {
                    out += static_cast<char>(l.byte);
                    placed = true;
                } else if (l.byte == u) {
                    return false;  // that place holds another character
                }
            }
            if (!placed) {
                if (u > 0xFF) return false;
                out += static_cast<char>(u);
            }
            break;
        }
        case Kind::ascii: return false;
        }
    }
    return true;
}

bool Encoding::toCodePage437(const std::string& word, char* out, std::size_t size) const {
    std::size_t n = 0;
    // The loop header has no step because nextUtf8 moves i itself; the single-byte branch does its
    // own.
    for (std::size_t i = 0; i < word.size();) {
        char32_t u = static_cast<unsigned char>(word[i]);
        if (kind == Kind::utf8) {
            if (!nextUtf8(word, i, u)) return false;
        } else {
            ++i;
            if (u >= 0x80 && kind == Kind::ascii) return false;
            if (kind == Kind::latin9)
                for (const Latin9Place& l : latin9)
                    if (l.byte == u) u = l.unicode;
        }
        int cell = u < 0x20 || u == 0x7F ? -1 : CodePage437::fromUnicode(u);
        // Keeps one byte for the terminator: with size 64, a 64th character arrives at n = 63 and
        // fails.
        if (cell < 0 || n + 1 >= size) return false;
        out[n++] = static_cast<char>(cell);
    }
    // Only an empty word gets here with size 0, and then even the terminator has no room.
    if (size == 0) return false;
    out[n] = '\0';
    return true;
}

}  // namespace Spelling
