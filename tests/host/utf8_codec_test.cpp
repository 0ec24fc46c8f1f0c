/*
 * Checks a codec between a UTF-8 terminal and a program that speaks code page 437: bytes typed
 * become one-byte keys, text sent becomes UTF-8, and whole strings convert both ways. The helpers
 * build a new codec for each call, so no half-read character leaks from one case into the next,
 * while the tests of carried state keep one codec over several calls. Time is a tick number handed
 * in by the test, so time-outs are exact and nothing waits on a clock.
 */
#include "host/utf8_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Timed {
    std::string bytes;
    std::int32_t tick;
};

// The keys one codec gives for bytes arriving at the ticks given, polled
// at each tick as the host does while it waits.
std::string keysOf(const std::vector<Timed>& arrivals) {
    Utf8Codec codec;
    std::string keys;
    for (const Timed& a : arrivals) {
        // Polling comes before the bytes of the same tick, so a character whose wait has run out
        // is dropped first. With 0xC3 at tick 0 and 0xA9 at waitTicks + 1, the 0xA9 then counts as
        // a stray byte and gives no key.
        codec.poll(a.tick);
        for (char b : a.bytes) {
            std::uint8_t key = 0;
            if (codec.decode(static_cast<std::uint8_t>(b), a.tick, key))
                keys.push_back(static_cast<char>(key));
        }
    }
    return keys;
}

TEST(Utf8Codec, InputBecomesOneKeyPerCharacter) {
    // The first tick past the wait of a character begun at tick 0; a byte at waitTicks itself is
    // still in time.
    constexpr std::int32_t late = Utf8Codec::waitTicks + 1;
    struct Case {
        const char* name;
        std::vector<Timed> arrivals;
        std::string keys;
    } cases[] = {
        {"ASCII", {{"Hi\r\x1B[A", 0}}, "Hi\r\x1B[A"},
        {"two bytes: e acute, u umlaut", {{"\xC3\xA9\xC3\xBC", 0}}, "\x82\x81"},
        {"two bytes: Omega is 0xEA", {{"\xCE\xA9", 0}}, "\xEA"},
        {"three bytes: a box corner, the shade", {{"\xE2\x95\x94\xE2\x96\x91", 0}}, "\xC9\xB0"},
        {"three bytes: no-break space is 0xFF", {{"\xC2\xA0", 0}}, "\xFF"},
        {"outside code page 437: euro sign",
         {{"a\xE2\x82\xAC"
           "b",
           0}},
         "a?b"},
        {"four bytes: an emoji is one ?", {{"\xF0\x9F\x98\x80", 0}}, "?"},
        {"the glyph of a control cell is no control key", {{"\xE2\x98\xBA", 0}}, "?"},
        {"a stray continuation byte is dropped",
         {{"a\x80"
           "b\xBF",
           0}},
         "ab"},
        {"bytes UTF-8 never uses are dropped", {{"\xC0\xAF\xC1\xBF\xF5\x80\xFF", 0}}, ""},
        {"overlong and surrogate forms are dropped", {{"\xE0\x80\xAF\xED\xA0\x80\xF0\x80\x80\xAF", 0}}, ""},
        {"a character cut by the next one",
         {{"\xC3"
           "a\xE2\x95"
           "b",
           0}},
         "ab"},
        {"a character cut by Esc keeps the Esc", {{"\xE2\x95\x1B[A", 0}}, "\x1B[A"},
        {"split across reads in time", {{"\xE2", 0}, {"\x95", 1}, {"\x94", Utf8Codec::waitTicks}}, "\xC9"},
        {"split by the key time-out: nothing", {{"\xC3", 0}, {"\xA9", late}}, ""},
        {"after the time-out the next character is whole", {{"\xE2\x95", 0}, {"\xC3\xA9", late}}, "\x82"},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOf(c.arrivals), c.keys) << c.name;
}

TEST(Utf8Codec, WaitsForTheRestOfACharacterOnly) {
    Utf8Codec codec;
    std::uint8_t key = 0;
    EXPECT_FALSE(codec.decode(0xC3, 10, key));
    EXPECT_TRUE(codec.waiting());
    EXPECT_EQ(codec.waitDeadline(), 10 + Utf8Codec::waitTicks);
    // The deadline still belongs to the wait: a poll at 10 + waitTicks keeps the character, and
    // the next tick gives it up.
    codec.poll(10 + Utf8Codec::waitTicks);
    EXPECT_TRUE(codec.waiting());
    codec.poll(11 + Utf8Codec::waitTicks);
    EXPECT_FALSE(codec.waiting());
}

// What a UTF-8 terminal is sent for one byte on its own.
std::string sent(std::uint8_t c) {
    Utf8Codec codec;
    std::string out;
    char b = static_cast<char>(c);
    codec.encode(&b, 1, out);
    return out;
}

TEST(Utf8Codec, EveryTextByteIsSentAsItsCharacterAndControlsStayBytes) {
    // The length is given because the string starts with a zero byte; built from the literal alone
    // it would be empty.
    const std::string controls = std::string("\0\a\b\t\n\f\r\x16\x1B", 9);
    for (int c = 1; c < 256; ++c) {
        std::string out = sent(static_cast<std::uint8_t>(c));
        if (controls.find(static_cast<char>(c)) != std::string::npos) {
            EXPECT_EQ(out, std::string(1, static_cast<char>(c))) << c;
            continue;
        }
        std::string glyph;
        Utf8Codec::appendCell(static_cast<std::uint8_t>(c), glyph);
        EXPECT_EQ(out, glyph) << c;
        // Text never leaves a raw high byte or a control behind.
        EXPECT_TRUE(c < 0x7F || static_cast<unsigned char>(out[0]) >= 0xC2) << c;
        // Only the upper half is converted back, since the glyph of a low cell such as 0x01 does
        // not stand for the control byte on input.
        if (c >= 0x80) {
            EXPECT_EQ(Utf8Codec::toCodePage437(out), std::string(1, static_cast<char>(c))) << c;
        }
    }
    // Fixed glyphs, because the loop only shows that encode and appendCell agree; a mistake common
    // to both would pass it.
    EXPECT_EQ(sent(0xC9), "╔");
    EXPECT_EQ(sent(0x01), "☺");
    EXPECT_EQ(sent(0x7F), "⌂");
}

TEST(Utf8Codec, DriverCodesStayBytesAndTheirParametersToo) {
    struct Case {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"ANSI position and colour around box text", "\x1B[2;5H\xC9\xCD\x1B[1;37;44m\xBB",
         "\x1B[2;5H╔═\x1B[1;37;44m╗"},
        {"a sequence split across writes", "\x1B[1", "\x1B[1"},
        {"Avatar colour: its attribute byte stays",
         "\x16\x01\xB4"
         "\xB4",
         "\x16\x01\xB4┤"},
        {"Avatar goto: row and column stay", "\x16\x08\x81\x82\x82", "\x16\x08\x81\x82é"},
        {"Avatar scroll: five parameters stay", "\x16\x0A\x01\x06\x01\x17\x50\xDB",
         "\x16\x0A\x01\x06\x01\x17\x50█"},
        {"Avatar clear to end of line has none", "\x16\x07\xDB", "\x16\x07█"},
        {"CR LF BS and form feed", "\r\n\b\f\xFA", "\r\n\b\f·"},
        {"a high byte cutting a sequence short is text", "\x1B[\x82", "\x1B[é"},
        {"DEL ends a sequence as the console reads it", "\x1B[\x7F\x01", "\x1B[\x7F☺"},
    };
    for (const Case& c : cases) {
        // A new codec for each case: one of them ends inside an escape sequence, and that state
        // would carry into the next.
        Utf8Codec codec;
        std::string out;
        codec.encode(c.in.data(), c.in.size(), out);
        EXPECT_EQ(out, c.out) << c.name;
    }
    // State carries across writes: the rest of a split sequence is not text.
    Utf8Codec codec;
    std::string out;
    codec.encode("\x16\x01", 2, out);
    codec.encode("\x9F", 1, out);
    // The same byte again, now as text: the one before was the attribute that completed the colour
    // command and stayed raw, this one becomes its glyph.
    codec.encode("\x9F", 1, out);
    EXPECT_EQ(out,
              "\x16\x01\x9F"
              "ƒ");
}

TEST(Utf8Codec, FilesConvertBothWaysKeepingLineEnds) {
    // The literal is split after \x81 because the c that follows would be read as one more hex
    // digit. 0xE4 is Σ in code page 437, hence the Σ in the expected text.
    std::string cp437 =
        "Caf\x82 \xEA\r\n> r\x81"
        "ckw\xE4rts\r\n\x1A";
    std::string utf8 = Utf8Codec::fromCodePage437(cp437);
    EXPECT_EQ(utf8, "Café Ω\r\n> rückwΣrts\r\n\x1A");
    EXPECT_EQ(Utf8Codec::toCodePage437(utf8), cp437);
    // Broken and foreign characters become one "?" each; nothing else moves.
    EXPECT_EQ(Utf8Codec::toCodePage437("a\xC3"
                                       "b\xE2\x82\xAC"
                                       "c\x80\r\n\xE2\x95"),
              "a?b?c?\r\n?");
}

}  // namespace
