/*
 * Checks the decoder that turns a terminal's byte stream into PC key presses. Bytes go in through
 * feed with the tick they arrived at, finished presses queue up, and next hands them out in order.
 * Esc is both a key and the start of longer sequences, so the decoder holds it back until more
 * bytes settle the matter or poll finds that the wait has run out. A caller that never polls would
 * leave a lone Esc pending.
 */
#include "host/linux/terminal_keys.h"

#include <gtest/gtest.h>

#include "host/key_codes.h"

#include <vector>

namespace {

using Press = TerminalKeys::KeyPress;
// A press fills one of two fields: a character with a zero key code, or a zero character with an
// extended key code.
Press plain(std::uint8_t c) { return {c, 0}; }
Press ext(KeyCode k) { return {0, k}; }

std::vector<Press> drain(TerminalKeys& keys) {
    std::vector<Press> out;
    // Runs until next returns false, so the queue is empty afterwards and a second drain shows
    // just the newer presses.
    for (Press k; keys.next(k);) out.push_back(k);
    return out;
}

// All bytes arrive at tick 0, then the decoder is polled long after.
std::vector<Press> decode(const std::string& bytes) {
    TerminalKeys keys;
    for (char c : bytes) keys.feed(static_cast<unsigned char>(c), 0);
    // Without this poll a trailing Esc would stay undecided, and a case such as a double Esc with
    // nothing after it would yield no presses.
    keys.poll(TerminalKeys::waitTicks);
    return drain(keys);
}

TEST(TerminalKeys, SequencesBecomePcScanCodes) {
    // Several terminal dialects lead to one key: Home comes as ESC [ H, ESC O H, ESC [ 1 ~ or ESC
    // [ 7 ~. A second parameter is the modifier, 2 for Shift, 3 for Alt and 5 for Ctrl, so ESC [
    // 15;3 ~ is F5 with Alt. An extra Esc in front also means Alt, and so does Esc before a
    // letter, in either case, or a digit.
    struct Case {
        const char* bytes;
        std::vector<Press> keys;
    } cases[] = {
        {"\x1b[A", {ext(Key::up)}},
        {"\x1b[B", {ext(Key::down)}},
        {"\x1b[C", {ext(Key::right)}},
        {"\x1b[D", {ext(Key::left)}},
        {"\x1bOA", {ext(Key::up)}},
        {"\x1bOD", {ext(Key::left)}},
        {"\x1b[H", {ext(Key::home)}},
        {"\x1b[F", {ext(Key::end)}},
        {"\x1b[1~", {ext(Key::home)}},
        {"\x1b[4~", {ext(Key::end)}},
        {"\x1b[7~", {ext(Key::home)}},
        {"\x1b[8~", {ext(Key::end)}},
        {"\x1bOH", {ext(Key::home)}},
        {"\x1bOF", {ext(Key::end)}},
        {"\x1b[5~", {ext(Key::pageUp)}},
        {"\x1b[6~", {ext(Key::pageDown)}},
        {"\x1b[2~", {ext(Key::insert)}},
        {"\x1b[3~", {ext(Key::del)}},
        {"\x1b[1;5D", {ext(Key::ctrlLeft)}},
        {"\x1b[1;5C", {ext(Key::ctrlRight)}},
        {"\x1bOP", {ext(Key::f1)}},
        {"\x1bOS", {ext(Key::f4)}},
        {"\x1b[11~", {ext(Key::f1)}},
        {"\x1b[15~", {ext(Key::f5)}},
        {"\x1b[17~", {ext(Key::f6)}},
        {"\x1b[21~", {ext(Key::f10)}},
        {"\x1b[[A", {ext(Key::f1)}},
        {"\x1b[[E", {ext(Key::f5)}},
        {"\x1b[1;3P", {ext(Key::altF1)}},
        {"\x1b[1;3S", {ext(Key::altF4)}},
        {"\x1b[15;3~", {ext(Key::altF5)}},
        {"\x1b[21;3~", {ext(Key::altF10)}},
        {"\x1b\x1b[11~", {ext(Key::altF1)}},
        {"\x1b\x1b[21~", {ext(Key::altF10)}},
        {"\x1b\x1bOP", {ext(Key::altF1)}},
        {"\x1b[1;2P", {ext(Key::shiftF1)}},
        {"\x1b[1;5P", {ext(Key::ctrlF1)}},
        {"\x1b[1;3A", {ext(Key::altUp)}},
        {"\x1bp", {ext(Key::altP)}},
        {"\x1bP", {ext(Key::altP)}},
        {"\x1bk", {ext(Key::altK)}},
        {"\x1b"
         "b",
         {ext(Key::altB)}},
        {"\x1bq", {ext(Key::altQ)}},
        {"\x1bm", {ext(Key::altM)}},
        {"\x1b"
         "1",
         {ext(Key::alt1)}},
        {"\x1b"
         "0",
         {ext(Key::alt0)}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

// An unknown sequence has to be consumed up to its final byte, or its digits would turn into
// typing. With three Escs before [A, the first comes out as a key of its own and the second makes
// the arrow an Alt arrow.
TEST(TerminalKeys, PlainBytesAndWhatIsNotAKey) {
    struct Case {
        std::string bytes;
        std::vector<Press> keys;
    } cases[] = {
        {"ab\r", {plain('a'), plain('b'), plain('\r')}},
        {"\x13\x11\x03\x1a", {plain(Key::ctrlS), plain(Key::ctrlQ), plain(Key::ctrlC), plain(Key::ctrlZ)}},
        {"\x7f", {plain(Key::backspace)}},  // Backspace sends DEL
        {"\x82\xff", {plain(0x82), plain(0xFF)}},
        {"\x1b[200~x", {plain('x')}},  // unknown sequence dropped, the rest kept
        {"\x1b[99Zq", {plain('q')}},
        {"\x1b[?1;2cA", {plain('A')}},                // a terminal's report is no key
        {"\x1b.", {plain(Key::escape), plain('.')}},  // Esc then a key without an Alt code
        {"\x1b\r", {plain(Key::escape), plain('\r')}},
        {"\x1b\x1b", {plain(Key::escape), plain(Key::escape)}},  // Esc twice, nothing after
        {"\x1b\x1b\x1b[A", {plain(Key::escape), ext(Key::altUp)}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(TerminalKeys, LoneEscapeWaitsAShortWhile) {
    TerminalKeys keys;
    keys.feed(Key::escape, 100);
    // One tick short of the limit the Esc is still held; at exactly waitTicks after its arrival it
    // is released.
    keys.poll(100 + TerminalKeys::waitTicks - 1);
    EXPECT_TRUE(drain(keys).empty());
    EXPECT_TRUE(keys.waiting());
    keys.poll(100 + TerminalKeys::waitTicks);
    EXPECT_EQ(drain(keys), std::vector<Press>{plain(Key::escape)});
    EXPECT_FALSE(keys.waiting());
}

TEST(TerminalKeys, SequenceSplitAcrossReadsStillDecodes) {
    TerminalKeys keys;
    keys.feed(Key::escape, 10);
    // Polling between the bytes must not give up the sequence while the wait is still running. The
    // final ~ completes it, so no poll is needed after that.
    keys.poll(11);
    keys.feed('[', 11);
    keys.feed('2', 12);
    keys.poll(12);
    keys.feed('~', 12);
    EXPECT_EQ(drain(keys), std::vector<Press>{ext(Key::insert)});
}

TEST(TerminalKeys, HostileParametersNeitherOverflowNorLeak) {
    std::string bytes = "\x1b[";
    // Two hundred parameters of eight digits make 1800 bytes, more than a small fixed store would
    // hold. The sequence still ends at the ~, and the z after it is an ordinary key.
    for (int i = 0; i < 200; ++i) bytes += "99999999;";
    bytes += "~z";
    EXPECT_EQ(decode(bytes), std::vector<Press>{plain('z')});
}

}  // namespace
