#pragma once
#include <cstdint>
#include <string>

// The PC character set as the local terminal shows it: each of the 256
// code page 437 cells as its Unicode character in UTF-8.
class CodePage437 {
public:
    static char32_t toUnicode(std::uint8_t c);
    // Appends the UTF-8 bytes of c to out.
    static void appendUtf8(std::uint8_t c, std::string& out);
};
