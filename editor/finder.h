#pragma once
#include <cstdint>
#include <string>

class Text;

// Where a string stands in a text, letters of either case alike (the
// accented letters of code page 437 too): the search behind F3 and F4.
class Finder {
public:
    static constexpr std::uint16_t none = 0xFFFF;

    // The letter in one case, so that both cases compare equal; any other
    // byte as it is.
    static std::uint8_t fold(std::uint8_t c);
    // Whether needle stands at offset at of the text.
    static bool standsAt(const Text& text, const std::string& needle, std::uint16_t at);
    // The first place from offset from on where needle stands and ends by
    // offset end; none when there is no such place, or needle is empty.
    static std::uint16_t firstIn(const Text& text, const std::string& needle, std::uint16_t from,
                                 std::uint16_t end);
    // The next place after offset after, going round from the end of the
    // text to its start once, so that the place at after itself comes last.
    static std::uint16_t nextAfter(const Text& text, const std::string& needle, std::uint16_t after);
};
