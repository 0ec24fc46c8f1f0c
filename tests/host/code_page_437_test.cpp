/*
 * Checks how character cells become UTF-8 text. One test holds chosen cells against the glyphs
 * expected for them; the other runs through all 256, decodes what the codec wrote and compares it
 * with the code page's own table, so the two cannot drift apart.
 */
#include "host/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

#include "host/utf8_codec.h"

namespace {

// Decodes one UTF-8 sequence; 0xFFFFFFFF when it is malformed.
char32_t decode(const std::string& s) {
    // The cast matters where char is signed: 0xE2 would be negative there and pass for a one-byte
    // character below 0x80.
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.size() == 1 && b(0) < 0x80) return b(0);
    if (s.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80)
        return static_cast<char32_t>(((b(0) & 0x1F) << 6) | (b(1) & 0x3F));
    // The glyph ☺ arrives as E2 98 BA: 0x2000 | 0x600 | 0x3A gives U+263A.
    if (s.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80)
        return static_cast<char32_t>(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
    return 0xFFFFFFFF;
}

TEST(CodePage437, KnownCellsBecomeTheirGlyphs) {
    struct Case {
        std::uint8_t cell;
        const char* utf8;
    } cases[] = {
        {0x00, " "}, {0x01, "☺"}, {0x03, "♥"}, {0x10, "►"}, {0x1A, "→"}, {'A', "A"},  {'~', "~"},
        {0x7F, "⌂"}, {0x80, "Ç"}, {0x9B, "¢"}, {0xB0, "░"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"},
        {0xDB, "█"}, {0xE1, "ß"}, {0xE3, "π"}, {0xF9, "∙"}, {0xFB, "√"}, {0xFE, "■"}, {0xFF, "\u00A0"},
    };
    for (const Case& c : cases) {
        std::string out;
        Utf8Codec::appendCell(c.cell, out);
        EXPECT_EQ(out, c.utf8) << int(c.cell);
    }
}

TEST(CodePage437, EveryCellIsValidUtf8AndOnlyTheEmptyCellRepeatsBlank) {
    std::set<char32_t> seen;
    for (int i = 0; i < 256; ++i) {
        std::string out;
        Utf8Codec::appendCell(static_cast<std::uint8_t>(i), out);
        char32_t u = decode(out);
        EXPECT_EQ(u, CodePage437::toUnicode(static_cast<std::uint8_t>(i))) << i;
        // No control character may reach the sysop's terminal.
        EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << i;
        // Cell 0 is left out because it shows as the same space as cell 0x20.
        if (i != 0) {
            EXPECT_TRUE(seen.insert(u).second) << "cell " << i << " repeats a glyph";
        }
    }
}

}  // namespace
