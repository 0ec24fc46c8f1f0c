#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/output_parser.h"

// Between the editor's code page 437 and a UTF-8 terminal. Coming in, the
// bytes of one character become one key (its cell, or "?" when code page
// 437 has no such character) and a broken sequence becomes nothing. Going
// out, text bytes become their characters while the control bytes of the
// drivers' ANSI and Avatar codes, and the parameters of those codes, stay
// bytes. It reads no clock: the caller passes the tick of each byte.
class Utf8Codec {
public:
    static constexpr std::int32_t waitTicks = 3;  // the rest of a character, about 165 ms
    static constexpr std::uint8_t unknown = '?';

    // Takes one byte from the terminal; true with key set when it ends a
    // character.
    bool decode(std::uint8_t byte, std::int32_t now, std::uint8_t& key);
    // Drops a character whose rest has not come within waitTicks.
    void poll(std::int32_t now);
    bool waiting() const { return needed > 0; }
    std::int32_t waitDeadline() const { return startTick + waitTicks; }

    // Appends the UTF-8 form of bytes sent to the terminal.
    void encode(const char* bytes, std::size_t n, std::string& out);

    // Whole texts (files): UTF-8 to code page 437 and back. A broken
    // sequence becomes one "?"; control bytes stay as they are.
    static std::string toCodePage437(const std::string& utf8);
    static std::string fromCodePage437(const std::string& cp437);
    // Appends the UTF-8 bytes (one to four) of the character u.
    static void appendCharacter(char32_t u, std::string& out);
    // Appends the UTF-8 bytes of the character code page 437 cell c shows.
    static void appendCell(std::uint8_t c, std::string& out);

private:
    bool finish(std::uint8_t& key);
    bool start(std::uint8_t byte, std::int32_t now, std::uint8_t& key);
    void drop();

    char32_t code = 0;
    int needed = 0;  // continuation bytes still to come
    int length = 0;  // bytes of the character being read
    std::int32_t startTick = 0;
    bool broken = false;  // a sequence was dropped since the last look
    OutputParser output;
};
