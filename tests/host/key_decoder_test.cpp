/*
 * Feeds timed byte strings to KeyDecoder and checks which keys come out with its two tables,
 * caller and console. The decode helper plays the reader's part, so both the bytes and the time
 * between them shape the result. The table of cases runs the same input through both tables side
 * by side. The remaining tests call the decoder directly for what decode does not return: terminal
 * answers, the deadline of a pending sequence and the keys a table can send.
 */
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/key_codes.h"

namespace {

struct Byte {
    std::string bytes;
    // Shared by the whole group in bytes. Groups stand in time order, as decode counts its final
    // poll from the last one.
    std::int32_t tick;
};

// Feeds the bytes at their ticks, polling before each as a reader does,
// then polls long after.
std::vector<KeyCode> decode(const KeyDecoder::Table& table, const std::vector<Byte>& input) {
    KeyDecoder decoder(table);
    std::vector<KeyCode> keys;
    std::int32_t last = 0;
    for (const Byte& b : input) {
        for (char byte : b.bytes) {
            // Poll comes first so that a wait that has run out ends before the new byte arrives:
            // Esc at 0 and [A at 9 must give Esc, [ and A, not Up.
            decoder.poll(b.tick);
            decoder.feed(static_cast<std::uint8_t>(byte), b.tick);
            for (KeyCode k; decoder.next(k);) keys.push_back(k);
        }
        last = b.tick;
    }
    // A sequence the input leaves open, such as Esc [ alone, ends only by time: the caller's table
    // then gives Esc and [, the console's nothing.
    decoder.poll(last + 100);
    for (KeyCode k; decoder.next(k);) keys.push_back(k);
    EXPECT_FALSE(decoder.waiting());
    return keys;
}

// The same bytes read by each side's table.
struct SidesCase {
    const char* name;
    std::vector<Byte> input;
    std::vector<KeyCode> caller;
    std::vector<KeyCode> console;
};

// A trailing x shows where a sequence ended, as it has to come out as a key of its own. With Esc
// at 0, [ at 2 and A at 4 the caller's table gives Up, since its wait starts again at each byte;
// the console's wait has run out since the Esc, so it types just the A.
const SidesCase sidesCases[] = {
    {"plain bytes", {{"a\r", 0}}, {'a', Key::enter}, {'a', Key::enter}},
    {"DEL", {{"\x7f", 0}}, {Key::rubout}, {Key::backspace}},
    {"ctrl left", {{"\x1b[1;5D", 0}}, {Key::ctrlLeft}, {Key::ctrlLeft}},
    {"alt up", {{"\x1b[1;3A", 0}}, {Key::up}, {Key::altUp}},
    {"ctrl alt right", {{"\x1b[1;7C", 0}}, {Key::ctrlRight}, {Key::altRight}},
    {"shift F1", {{"\x1b[1;2P", 0}}, {Key::f1}, {Key::shiftF1}},
    {"F5", {{"\x1b[15~x", 0}}, {'x'}, {Key::f5, 'x'}},
    {"SS3 C", {{"\x1bOC", 0}}, {Key::ctrlRight}, {Key::right}},
    {"SS3 with a modifier digit", {{"\x1bO3A", 0}}, {Key::up}, {Key::altUp}},
    {"BBS terminal end", {{"\x1b[Kx", 0}}, {Key::end, 'x'}, {'x'}},
    {"Linux console F2", {{"\x1b[[Bx", 0}}, {'x'}, {Key::f2, 'x'}},
    {"Esc and a letter", {{"\x1bk", 0}}, {Key::escape, 'k'}, {Key::altK}},
    {"Esc Esc and a letter", {{"\x1b\x1bk", 0}}, {Key::escape, Key::escape, 'k'}, {Key::altK}},
    {"Esc Esc then a sequence", {{"\x1b\x1b[D", 0}}, {Key::left}, {Key::altLeft}},
    {"Esc and a dot", {{"\x1b.", 0}}, {Key::escape, '.'}, {Key::escape, '.'}},
    {"Esc bracket alone", {{"\x1b[", 0}}, {Key::escape, '['}, {}},
    {"private mark", {{"\x1b[?5~x", 0}}, {'x'}, {Key::pageUp, 'x'}},
    {"intermediate byte", {{"\x1b[1$Ax", 0}}, {'x'}, {Key::up, 'x'}},
    {"colon parts parameters", {{"\x1b[1:5D", 0}}, {Key::ctrlLeft}, {Key::left}},
    {"a control byte breaks a sequence", {{"\x1b[1\rx", 0}}, {Key::enter, 'x'}, {'x'}},
    {"Esc breaks a sequence", {{"\x1b[1\x1b[B", 0}}, {Key::down}, {'[', 'B'}},
    {"shift tab", {{"\x1b[Z", 0}}, {Key::escape, '[', 'Z'}, {}},
    {"a five-digit modifier", {{"\x1b[1;10005D", 0}}, {Key::ctrlLeft}, {Key::altLeft}},
    {"bytes slower than each wait", {{"\x1b", 0}, {"[", 2}, {"A", 4}}, {Key::up}, {'A'}},
    {"a byte late for both", {{"\x1b", 0}, {"[A", 9}}, {Key::escape, '[', 'A'}, {Key::escape, '[', 'A'}},
};

class Sides : public ::testing::TestWithParam<SidesCase> {};

TEST_P(Sides, EachTableReadsTheBytesItsOwnWay) {
    const SidesCase& c = GetParam();
    EXPECT_EQ(decode(KeyDecoder::caller, c.input), c.caller);
    EXPECT_EQ(decode(KeyDecoder::console, c.input), c.console);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Sides, ::testing::ValuesIn(sidesCases), [](const auto& test) {
    std::string n = test.param.name;
    // GoogleTest takes only letters, digits and underscores here, so "SS3 C" becomes SS3_C. Two
    // names differing only in other characters would collide.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(KeyDecoder, TerminalAnswersAreReportedNotTyped) {
    struct Case {
        std::string bytes;
        bool answered;
        char mark;
    } cases[] = {
        {"\x1b[?1;2c", true, '?'}, {"\x1b[=67;84c", true, '='}, {"\x1b[c", true, 0},
        {"\x1b[1$c", false, 0},    {"\x1bOc", false, 0},
    };
    for (const Case& c : cases) {
        KeyDecoder decoder(KeyDecoder::caller);
        for (char b : c.bytes) decoder.feed(static_cast<std::uint8_t>(b), 0);
        // No case expects x, so a match below proves that takeAnswer set the mark, even to 0.
        char mark = 'x';
        EXPECT_EQ(decoder.takeAnswer(mark), c.answered) << testing::PrintToString(c.bytes);
        if (c.answered) {
            EXPECT_EQ(mark, c.mark) << testing::PrintToString(c.bytes);
        }
        // Taking an answer uses it up.
        EXPECT_FALSE(decoder.takeAnswer(mark));
        EXPECT_FALSE(decoder.ready());
        EXPECT_FALSE(decoder.waiting());
    }
}

TEST(KeyDecoder, TheCallersWaitRunsFromEachByteTheConsolesFromItsEsc) {
    KeyDecoder caller(KeyDecoder::caller), console(KeyDecoder::console);
    for (KeyDecoder* d : {&caller, &console}) {
        d->feed(Key::escape, 10);
        d->feed('[', 12);
    }
    EXPECT_EQ(caller.waitDeadline(), 12 + KeyDecoder::callerWaitTicks);
    EXPECT_EQ(console.waitDeadline(), 10 + KeyDecoder::consoleWaitTicks);
}

TEST(KeyDecoder, TheCallersTableSendsOnlyTheKeysTheEditorTakes) {
    for (KeyCode k : {Key::up, Key::f1, Key::ctrlHome, Key::ctrlEnd, Key::ctrlLeft, Key::del})
        EXPECT_TRUE(KeyDecoder::caller.sends(k)) << k;
    for (KeyCode k : {Key::f2, Key::altUp, Key::altK, Key::ctrlUp})
        EXPECT_FALSE(KeyDecoder::caller.sends(k)) << k;
    for (KeyCode k : {Key::f12, Key::altK, Key::alt0, Key::ctrlDel})
        EXPECT_TRUE(KeyDecoder::console.sends(k)) << k;
}

}  // namespace
