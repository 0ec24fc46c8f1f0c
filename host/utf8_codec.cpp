/*
 * Turns a terminal's UTF-8 bytes into code page 437 keys one at a time, and output bytes back into
 * UTF-8. decode() gathers a character across calls: start() reads the lead byte, later bytes add
 * their bits, and finish() checks the whole and looks up its cell. The broken flag stays set until
 * someone clears it, as toCodePage437() does after each byte. The whole-text conversions share the
 * same decoding and encoding steps.
 */
#include "host/utf8_codec.h"

#include "host/code_page_437.h"

void Utf8Codec::drop() {
    needed = 0;
    broken = true;
}

bool Utf8Codec::decode(std::uint8_t byte, std::int32_t now, std::uint8_t& key) {
    // Expiry comes first, so that a late continuation byte cannot complete a character already
    // given up.
    poll(now);
    if (needed > 0) {
        if ((byte & 0xC0) == 0x80) {
            code = (code << 6) | (byte & 0x3Fu);
            return --needed == 0 && finish(key);
        }
        drop();  // cut short: the new byte starts afresh
    }
    return start(byte, now, key);
}

bool Utf8Codec::start(std::uint8_t byte, std::int32_t now, std::uint8_t& key) {
    if (byte < 0x80) {
        key = byte;
        return true;
    }
    // C0 and C1 are left out because they could only begin an overlong pair, which is why finish()
    // tests just lengths 3 and 4.
    if (byte >= 0xC2 && byte <= 0xDF) {
        code = byte & 0x1Fu;
        needed = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        code = byte & 0x0Fu;
        needed = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        code = byte & 0x07u;
        needed = 3;
    } else {
        broken = true;  // a stray continuation, or a lead byte UTF-8 never uses
        return false;
    }
    // needed counts down, so the full length is kept for finish(). startTick is the lead byte's
    // tick and later bytes do not renew it.
    length = needed + 1;
    startTick = now;
    return false;
}

bool Utf8Codec::finish(std::uint8_t& key) {
    // E0 80 AF, for example, yields 0x2F in three bytes, below 0x800, and is refused.
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        broken = true;
        return false;
    }
    int cell = CodePage437::fromUnicode(code);
    // A valid character without a cell still counts as a key, unlike a broken sequence, which
    // gives none.
    key = cell < 0 ? unknown : static_cast<std::uint8_t>(cell);
    return true;
}

void Utf8Codec::poll(std::int32_t now) {
    // With a lead byte at tick 10, a byte at tick 13 is still in time and one at 14 is not.
    if (needed > 0 && now - startTick > waitTicks) drop();
}

// Text goes as its characters, the rare control cells included (a code
// page 437 terminal shows them as glyphs), and so does a high byte that cuts
// a code short, so that the line never carries a byte that is not UTF-8.
// The codes and their parameters stay bytes.
void Utf8Codec::encode(const char* bytes, std::size_t n, std::string& into) {
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<std::uint8_t>(bytes[i]);
        // The parser is a member, so a code split between two calls is still followed; each byte
        // must pass through it once, in order.
        OutputParser::Kind kind = output.read(c);
        bool cell = kind == OutputParser::Kind::text || kind == OutputParser::Kind::otherControl ||
                    (kind == OutputParser::Kind::breaksCode && c >= 0x80);
        if (cell)
            appendCell(c, into);
        else
            into.push_back(static_cast<char>(c));
    }
}

std::string Utf8Codec::toCodePage437(const std::string& utf8) {
    Utf8Codec codec;
    std::string text;
    for (char b : utf8) {
        std::uint8_t key = 0;
        // The tick is always 0, so no character of a text ever times out.
        bool done = codec.decode(static_cast<std::uint8_t>(b), 0, key);
        // The mark goes before the key because one byte can both cut a sequence short and be a
        // character itself: C3 41 becomes "?A".
        if (codec.broken) text.push_back(static_cast<char>(unknown));
        codec.broken = false;
        if (done) text.push_back(static_cast<char>(key));
    }
    // The text ended in the middle of a character.
    if (codec.waiting()) text.push_back(static_cast<char>(unknown));
    return text;
}

std::string Utf8Codec::fromCodePage437(const std::string& cp437) {
    std::string utf8;
    for (char b : cp437) {
        auto c = static_cast<std::uint8_t>(b);
        if (c < 0x80)
            utf8.push_back(b);
        else
            appendCell(c, utf8);
    }
    return utf8;
}

void Utf8Codec::appendCell(std::uint8_t c, std::string& out) {
    appendCharacter(CodePage437::toUnicode(c), out);
}

// Each byte after the first carries six bits, the lead byte the rest: 0x20AC becomes E2 82 AC.
void Utf8Codec::appendCharacter(char32_t u, std::string& out) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}
