#include "editor/finder.h"

#include <algorithm>

#include "editor/text.h"

namespace {

// The letters of code page 437 that have both cases: small, capital.
constexpr std::uint8_t casePairs[][2] = {
    {0x87, 0x80},  // c cedilla
    {0x81, 0x9A},  // u diaeresis
    {0x82, 0x90},  // e acute
    {0x84, 0x8E},  // a diaeresis
    {0x86, 0x8F},  // a ring
    {0x91, 0x92},  // ae
    {0x94, 0x99},  // o diaeresis
    {0xA4, 0xA5},  // n tilde
};

}  // namespace

std::uint8_t Finder::fold(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
    for (const auto& pair : casePairs)
        if (c == pair[1]) return pair[0];
    return c;
}

bool Finder::standsAt(const Text& text, const std::string& needle, std::uint16_t at) {
    if (needle.empty() || needle.size() > static_cast<std::size_t>(text.length - std::min(at, text.length)))
        return false;
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (fold(static_cast<std::uint8_t>(text.buffer[at + i])) !=
            fold(static_cast<std::uint8_t>(needle[i])))
            return false;
    return true;
}

std::uint16_t Finder::firstIn(const Text& text, const std::string& needle, std::uint16_t from,
                              std::uint16_t end) {
    if (needle.empty()) return none;
    std::size_t last = std::min<std::size_t>(end, text.length);
    for (std::size_t at = from; at + needle.size() <= last; ++at)
        if (standsAt(text, needle, static_cast<std::uint16_t>(at))) return static_cast<std::uint16_t>(at);
    return none;
}

std::uint16_t Finder::nextAfter(const Text& text, const std::string& needle, std::uint16_t after) {
    std::uint16_t found = firstIn(text, needle, static_cast<std::uint16_t>(after + 1), text.length);
    if (found != none) return found;
    // Round from the start, up to and with a place at after.
    return firstIn(text, needle, 0,
                   static_cast<std::uint16_t>(std::min<std::size_t>(text.length, after + needle.size())));
}
