#pragma once
#include <cstdint>
#include <string>

// The PC character set in Unicode: each of the 256 code page 437 cells as
// the character it shows, for terminals and files that speak UTF-8.
class CodePage437 {
public:
    static char32_t toUnicode(std::uint8_t c);
    // The cell that shows u, for text coming in: ASCII as itself, the rest
    // among 0x80..0xFF; -1 when there is none. The glyphs of the control
    // cells 0x01..0x1F and 0x7F are never given back, so a typed or stored
    // character can never turn into a control key.
    static int fromUnicode(char32_t u);
};
