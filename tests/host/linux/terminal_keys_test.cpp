#include "host/linux/terminal_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Key = TerminalKeys::Key;
Key plain(std::uint8_t c) { return {c, 0}; }
Key ext(KeyCode k) { return {0, k}; }

std::vector<Key> drain(TerminalKeys& keys) {
    std::vector<Key> out;
    for (Key k; keys.next(k);) out.push_back(k);
    return out;
}

// All bytes arrive at tick 0, then the decoder is polled long after.
std::vector<Key> decode(const std::string& bytes) {
    TerminalKeys keys;
    for (unsigned char c : bytes) keys.feed(c, 0);
    keys.poll(TerminalKeys::waitTicks);
    return drain(keys);
}

TEST(TerminalKeys, SequencesBecomePcScanCodes) {
    struct Case {
        const char* bytes;
        std::vector<Key> keys;
    } cases[] = {
        {"\x1b[A", {ext(0x4800)}},       {"\x1b[B", {ext(0x5000)}},
        {"\x1b[C", {ext(0x4D00)}},       {"\x1b[D", {ext(0x4B00)}},
        {"\x1bOA", {ext(0x4800)}},       {"\x1bOD", {ext(0x4B00)}},
        {"\x1b[H", {ext(0x4700)}},       {"\x1b[F", {ext(0x4F00)}},
        {"\x1b[1~", {ext(0x4700)}},      {"\x1b[4~", {ext(0x4F00)}},
        {"\x1b[7~", {ext(0x4700)}},      {"\x1b[8~", {ext(0x4F00)}},
        {"\x1bOH", {ext(0x4700)}},       {"\x1bOF", {ext(0x4F00)}},
        {"\x1b[5~", {ext(0x4900)}},      {"\x1b[6~", {ext(0x5100)}},
        {"\x1b[2~", {ext(0x5200)}},      {"\x1b[3~", {ext(0x5300)}},
        {"\x1b[1;5D", {ext(0x7300)}},    {"\x1b[1;5C", {ext(0x7400)}},
        {"\x1bOP", {ext(0x3B00)}},       {"\x1bOS", {ext(0x3E00)}},
        {"\x1b[11~", {ext(0x3B00)}},     {"\x1b[15~", {ext(0x3F00)}},
        {"\x1b[17~", {ext(0x4000)}},     {"\x1b[21~", {ext(0x4400)}},
        {"\x1b[[A", {ext(0x3B00)}},      {"\x1b[[E", {ext(0x3F00)}},
        {"\x1b[1;3P", {ext(0x6800)}},    {"\x1b[1;3S", {ext(0x6B00)}},
        {"\x1b[15;3~", {ext(0x6C00)}},   {"\x1b[21;3~", {ext(0x7100)}},
        {"\x1b\x1b[11~", {ext(0x6800)}}, {"\x1b\x1b[21~", {ext(0x7100)}},
        {"\x1b\x1bOP", {ext(0x6800)}},   {"\x1b[1;2P", {ext(0x5400)}},
        {"\x1b[1;5P", {ext(0x5E00)}},    {"\x1b[1;3A", {ext(0x9800)}},
        {"\x1bp", {ext(0x1900)}},        {"\x1bP", {ext(0x1900)}},
        {"\x1bk", {ext(0x2500)}},        {"\x1b" "b", {ext(0x3000)}},
        {"\x1bq", {ext(0x1000)}},        {"\x1bm", {ext(0x3200)}},
        {"\x1b" "1", {ext(0x7800)}},     {"\x1b" "0", {ext(0x8100)}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(TerminalKeys, PlainBytesAndWhatIsNotAKey) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    } cases[] = {
        {"ab\r", {plain('a'), plain('b'), plain('\r')}},
        {"\x13\x11\x03\x1a", {plain(0x13), plain(0x11), plain(0x03), plain(0x1A)}},  // Ctrl-S Q C Z
        {"\x7f", {plain(0x08)}},                       // Backspace sends DEL
        {"\x82\xff", {plain(0x82), plain(0xFF)}},
        {"\x1b[200~x", {plain('x')}},                  // unknown sequence dropped, the rest kept
        {"\x1b[99Zq", {plain('q')}},
        {"\x1b[?1;2cA", {plain('A')}},                 // a terminal's report is no key
        {"\x1b.", {plain(0x1B), plain('.')}},          // Esc then a key without an Alt code
        {"\x1b\r", {plain(0x1B), plain('\r')}},
        {"\x1b\x1b", {plain(0x1B), plain(0x1B)}},      // Esc twice, nothing after
        {"\x1b\x1b\x1b[A", {plain(0x1B), ext(0x9800)}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(TerminalKeys, LoneEscapeWaitsAShortWhile) {
    TerminalKeys keys;
    keys.feed(0x1B, 100);
    keys.poll(100 + TerminalKeys::waitTicks - 1);
    EXPECT_TRUE(drain(keys).empty());
    EXPECT_TRUE(keys.waiting());
    keys.poll(100 + TerminalKeys::waitTicks);
    EXPECT_EQ(drain(keys), std::vector<Key>{plain(0x1B)});
    EXPECT_FALSE(keys.waiting());
}

TEST(TerminalKeys, SequenceSplitAcrossReadsStillDecodes) {
    TerminalKeys keys;
    keys.feed(0x1B, 10);
    keys.poll(11);
    keys.feed('[', 11);
    keys.feed('2', 12);
    keys.poll(12);
    keys.feed('~', 12);
    EXPECT_EQ(drain(keys), std::vector<Key>{ext(0x5200)});
}

TEST(TerminalKeys, HostileParametersNeitherOverflowNorLeak) {
    std::string bytes = "\x1b[";
    for (int i = 0; i < 200; ++i) bytes += "99999999;";
    bytes += "~z";
    EXPECT_EQ(decode(bytes), std::vector<Key>{plain('z')});
}

}  // namespace
