#pragma once
// The caller's line as the host reads and writes it with --telnet and
// --charset utf-8, over arbitrary bytes cut into reads of any size.
#include <algorithm>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/linux/telnet_filter.h"
#include "host/utf8_codec.h"

namespace fuzz {

// True when s is well-formed UTF-8 of characters up to U+FFFF (all that
// code page 437 maps to).
inline bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= s.size()) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// One run over the bytes of an input; aborts on a broken invariant.
inline void runLine(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    const std::size_t piece = 1 + data[0];
    const int ticksPerRead = data[1] % 5;
    data += 2;
    size -= 2;
    const std::string input(reinterpret_cast<const char*>(data), size);

    TelnetFilter filter;
    Utf8Codec codec;
    std::string typed, replies;
    std::size_t keys = 0;
    std::int32_t now = 0;
    for (std::size_t at = 0; at < size; at += piece, now += ticksPerRead) {
        std::size_t n = std::min(piece, size - at);
        std::size_t before = typed.size();
        filter.input(input.data() + at, n, typed, replies);
        FUZZ_CHECK(typed.size() - before <= n);
        for (std::size_t i = before; i < typed.size(); ++i) {
            std::uint8_t key = 0;
            if (codec.decode(static_cast<std::uint8_t>(typed[i]), now, key)) ++keys;
        }
    }
    FUZZ_CHECK(keys <= typed.size());
    // Each option is refused at most once in each direction, plus one DO NAWS.
    FUZZ_CHECK(replies.size() <= 3 * (2 * 256 + 1));
    FUZZ_CHECK(filter.windowRows() >= 0 && filter.windowRows() <= 65535);

    // Files: code page 437 to UTF-8 and back is the identity.
    std::string utf8 = Utf8Codec::fromCodePage437(input);
    FUZZ_CHECK(validUtf8(utf8));
    FUZZ_CHECK(Utf8Codec::toCodePage437(utf8) == input);
    // Output without driver codes is well-formed UTF-8; with 255 doubled
    // on the way out, the filter gives the bytes back.
    std::string text = input;
    std::replace(text.begin(), text.end(), '\x1b', ' ');
    std::replace(text.begin(), text.end(), '\x16', ' ');
    std::string sent;
    Utf8Codec out;
    out.encode(text.data(), text.size(), sent);
    FUZZ_CHECK(validUtf8(sent));
    std::string escaped, back, none;
    TelnetFilter::escape(input.data(), input.size(), escaped);
    TelnetFilter plain;
    plain.input(escaped.data(), escaped.size(), back, none);
    FUZZ_CHECK(none.empty());
    FUZZ_CHECK(back.size() <= input.size());
    if (input.find('\r') == std::string::npos) FUZZ_CHECK(back == input);
}

}  // namespace fuzz
