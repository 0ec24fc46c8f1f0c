/*
 * Feeds scripted bytes and key presses to a KeyInput and checks which key codes come out, in what
 * order and after how many clock ticks. The tables hold arrivals with their times; the tests load
 * them into the scripted host, then wait for as many keys as expected and check that nothing is
 * left over. Caller bytes pass through the escape sequence decoder, while local keys arrive as
 * they are or through the handler that the object installs in the host. The fixture shares host,
 * settings and input, and points the global pointers at them while a test runs.
 */
#include "terminal/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "host/scripted/scripted_host.h"

namespace {

// Bytes that reach the host at a given tick, from the caller's side when remote is true and from
// the local keyboard otherwise.
struct Arrival {
    bool remote;
    std::string bytes;
    std::int32_t tick;
};

// The arrivals are listed in time order, and keys is the complete result: one key too many fails
// the case just as a missing one does.
struct KeyCase {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<KeyCode> keys;
};

// The default tick of 0 makes the bytes available from the start, so a sequence given as one
// string has no gaps in it.
const Arrival caller(const std::string& bytes, std::int32_t tick = 0) { return {true, bytes, tick}; }
const Arrival local(const std::string& bytes, std::int32_t tick = 0) { return {false, bytes, tick}; }

// Each test gets a new fixture, so no queued key, pending sequence or learned rubout meaning
// carries over to the next one.
class KeyInputTest : public ::testing::Test {
protected:
    // The clock moves in steps of one tick, fine enough for the cases that tell a gap of 8 ticks
    // from one of 9. The globals are set here because the members they point to are already built
    // when the constructor body runs.
    KeyInputTest() {
        host.tickStep = 1;
        theSettings = &settings;
        theKeyInput = &input;
    }
    // The body runs before the members are destroyed, so neither global is left pointing at a dead
    // object.
    ~KeyInputTest() override {
        theKeyInput = nullptr;
        theSettings = nullptr;
    }

    // Waits for n keys; the run fails when the input never delivers them.
    std::vector<KeyCode> wait(std::size_t n) {
        // The list is filled by reference from inside the run. If the script ends early, the keys
        // read so far are still returned and show up in the caller's comparison.
        std::vector<KeyCode> got;
        // Waiting has to happen inside run, which returns false when the wait outlasts the script.
        // A key that never comes thus fails the test instead of hanging it.
        bool ended = host.run([&] {
            while (got.size() < n) got.push_back(input.waitKey());
        });
        EXPECT_TRUE(ended) << "the key wait ran out of script";
        return got;
    }

    // The order of these members matters. The input installs a key handler in the host for as long
    // as it lives, so the host must be built before it and destroyed after it.
    ScriptedHost host;
    Settings settings;
    KeyInput input;
};

// Keys as today's terminals send them. A dropped sequence is followed by an
// "x" to show that nothing of it was typed and the next key still comes.
const KeyCase keyCases[] = {
    {"plain characters", {caller("ab")}, {'a', 'b'}},
    {"sequence then text", {caller("\x1b[Ax")}, {Key::up, 'x'}},
    // xterm, normal cursor mode
    {"xterm up", {caller("\x1b[A")}, {Key::up}},
    {"xterm down", {caller("\x1b[B")}, {Key::down}},
    {"xterm right", {caller("\x1b[C")}, {Key::right}},
    {"xterm left", {caller("\x1b[D")}, {Key::left}},
    {"xterm home", {caller("\x1b[H")}, {Key::home}},
    {"xterm end", {caller("\x1b[F")}, {Key::end}},
    {"xterm page up", {caller("\x1b[5~")}, {Key::pageUp}},
    {"xterm page down", {caller("\x1b[6~")}, {Key::pageDown}},
    {"xterm insert", {caller("\x1b[2~")}, {Key::insert}},
    {"xterm delete", {caller("\x1b[3~")}, {Key::del}},
    {"xterm shift up", {caller("\x1b[1;2Ax")}, {Key::up, 'x'}},
    {"xterm shift right", {caller("\x1b[1;2C")}, {Key::right}},
    {"xterm alt down", {caller("\x1b[1;3B")}, {Key::down}},
    {"xterm ctrl up", {caller("\x1b[1;5A")}, {Key::up}},
    {"xterm ctrl left", {caller("\x1b[1;5D")}, {Key::ctrlLeft}},
    {"xterm ctrl right", {caller("\x1b[1;5C")}, {Key::ctrlRight}},
    {"xterm ctrl shift left", {caller("\x1b[1;6D")}, {Key::ctrlLeft}},
    {"xterm ctrl alt right", {caller("\x1b[1;7C")}, {Key::ctrlRight}},
    {"xterm shift home", {caller("\x1b[1;2H")}, {Key::home}},
    {"xterm ctrl home", {caller("\x1b[1;5H")}, {Key::ctrlHome}},
    {"xterm ctrl end", {caller("\x1b[1;5F")}, {Key::ctrlEnd}},
    {"xterm ctrl delete", {caller("\x1b[3;5~")}, {Key::del}},
    {"xterm shift page up", {caller("\x1b[5;2~")}, {Key::pageUp}},
    {"xterm alt page down", {caller("\x1b[6;3~")}, {Key::pageDown}},
    {"xterm ctrl insert", {caller("\x1b[2;5~")}, {Key::insert}},
    {"xterm F1", {caller("\x1bOP")}, {Key::f1}},
    {"xterm shift F1", {caller("\x1b[1;2P")}, {Key::f1}},
    {"xterm F2 dropped", {caller("\x1bOQx")}, {'x'}},
    {"xterm F3", {caller("\x1bORx")}, {Key::f3, 'x'}},
    {"xterm F4", {caller("\x1bOSx")}, {Key::f4, 'x'}},
    {"xterm ctrl F4 dropped", {caller("\x1b[1;5Sx")}, {'x'}},
    {"xterm F5 dropped", {caller("\x1b[15~x")}, {'x'}},
    {"xterm F6 dropped", {caller("\x1b[17~x")}, {'x'}},
    {"xterm F7", {caller("\x1b[18~x")}, {Key::f7, 'x'}},
    {"xterm shift F7", {caller("\x1b[18;2~")}, {Key::f7}},
    {"xterm ctrl F7", {caller("\x1b[18;5~")}, {Key::f7}},
    {"putty F7", {caller("\x1b[18~")}, {Key::f7}},
    {"alt F7 as Esc Esc", {caller("\x1b\x1b[18~")}, {Key::f7}},
    {"xterm F8 dropped", {caller("\x1b[19~x")}, {'x'}},
    {"xterm F9 dropped", {caller("\x1b[20~x")}, {'x'}},
    {"xterm F10 dropped", {caller("\x1b[21~x")}, {'x'}},
    {"xterm F11 dropped", {caller("\x1b[23~x")}, {'x'}},
    {"xterm F12 dropped", {caller("\x1b[24~x")}, {'x'}},
    {"xterm ctrl F5 dropped", {caller("\x1b[15;5~x")}, {'x'}},
    {"xterm alt up as escape prefix", {caller("\x1b\x1b[A")}, {Key::up}},
    // PuTTY, default settings
    {"putty home", {caller("\x1b[1~")}, {Key::home}},
    {"putty end", {caller("\x1b[4~")}, {Key::end}},
    {"putty ctrl left", {caller("\x1bOD")}, {Key::ctrlLeft}},
    {"putty ctrl right", {caller("\x1bOC")}, {Key::ctrlRight}},
    {"putty ctrl up", {caller("\x1bOA")}, {Key::up}},
    {"putty ctrl down", {caller("\x1bOB")}, {Key::down}},
    {"putty F1", {caller("\x1b[11~")}, {Key::f1}},
    {"putty F2 dropped", {caller("\x1b[12~x")}, {'x'}},
    {"putty F3", {caller("\x1b[13~x")}, {Key::f3, 'x'}},
    {"putty F4", {caller("\x1b[14~x")}, {Key::f4, 'x'}},
    {"putty shift F4", {caller("\x1b[14;2~")}, {Key::f4}},
    {"putty alt left", {caller("\x1b\x1b[D")}, {Key::left}},
    {"putty alt ctrl right", {caller("\x1b\x1bOC")}, {Key::ctrlRight}},
    // PuTTY in application cursor mode (until the reset reaches it), its
    // Linux function keys and its application keypad
    {"putty application up", {caller("\x1bOA")}, {Key::up}},
    {"putty application down", {caller("\x1bOB")}, {Key::down}},
    {"putty application ctrl left", {caller("\x1b[D")}, {Key::left}},
    {"putty application home", {caller("\x1bOH")}, {Key::home}},
    {"putty application end", {caller("\x1bOF")}, {Key::end}},
    {"putty linux F1", {caller("\x1b[[A")}, {Key::f1}},
    {"putty linux F5 dropped", {caller("\x1b[[Ex")}, {'x'}},
    {"putty keypad digit dropped", {caller("\x1bOpx")}, {'x'}},
    // SyncTERM
    {"syncterm home", {caller("\x1b[H")}, {Key::home}},
    {"syncterm end", {caller("\x1b[K")}, {Key::end}},
    {"syncterm page up", {caller("\x1b[V")}, {Key::pageUp}},
    {"syncterm page down", {caller("\x1b[U")}, {Key::pageDown}},
    {"syncterm insert", {caller("\x1b[@")}, {Key::insert}},
    {"syncterm backspace", {caller("\x08")}, {Key::backspace}},
    {"syncterm delete", {caller("\x7f")}, {Key::rubout}},
    {"syncterm F1", {caller("\x1bOP")}, {Key::f1}},
    {"syncterm F3", {caller("\x1bOR")}, {Key::f3}},
    {"syncterm F4", {caller("\x1bOS")}, {Key::f4}},
    {"syncterm F5 dropped", {caller("\x1bOtx")}, {'x'}},
    {"syncterm shift tab stays three keys", {caller("\x1b[Z")}, {Key::escape, '[', 'Z'}},
    // xterm.js (web terminals)
    {"xterm.js home", {caller("\x1b[H")}, {Key::home}},
    {"xterm.js end", {caller("\x1b[F")}, {Key::end}},
    {"xterm.js delete", {caller("\x1b[3~")}, {Key::del}},
    {"xterm.js ctrl left", {caller("\x1b[1;5D")}, {Key::ctrlLeft}},
    {"xterm.js ctrl right", {caller("\x1b[1;5C")}, {Key::ctrlRight}},
    {"xterm.js shift up", {caller("\x1b[1;2A")}, {Key::up}},
    {"xterm.js alt left", {caller("\x1b[1;3D")}, {Key::left}},
    {"xterm.js F1", {caller("\x1bOP")}, {Key::f1}},
    {"xterm.js F12 dropped", {caller("\x1b[24~x")}, {'x'}},
    // Terminal answers and reports never become keys
    {"VT answer consumed", {caller("\x1b[?1;2cx")}, {'x'}},
    {"BBS terminal answer consumed", {caller("\x1b[=67;84;101;114;109;49;48;57cx")}, {'x'}},
    {"secondary answer consumed", {caller("\x1b[>0;276;0cx")}, {'x'}},
    {"cursor report dropped", {caller("\x1b[12;40Rx")}, {'x'}},
    {"paste brackets dropped", {caller("\x1b[200~hi\x1b[201~")}, {'h', 'i'}},
    // Escape as the key map has it
    {"lone escape", {caller("\x1b"), caller("q", 30)}, {Key::escape, 'q'}},
    {"escape and a letter", {caller("\x1bx")}, {Key::escape, 'x'}},
    {"escape and a digit",
     {caller("\x1b"
             "5")},
     {Key::escape, '5'}},
    {"two lone escapes", {caller("\x1b\x1b"), caller("q", 40)}, {Key::escape, Key::escape, 'q'}},
    {"escape escape letter", {caller("\x1b\x1bx")}, {Key::escape, Key::escape, 'x'}},
    {"escape then a sequence", {caller("\x1b\x1b\x1b[A")}, {Key::escape, Key::up}},
    {"escape bracket alone", {caller("\x1b["), caller("q", 30)}, {Key::escape, '[', 'q'}},
    {"escape O alone", {caller("\x1bO"), caller("q", 30)}, {Key::escape, 'O', 'q'}},
    // Timing on the scripted clock
    {"second byte in time", {caller("\x1b"), caller("[", 8), caller("A", 16)}, {Key::up}},
    {"second byte too late", {caller("\x1b"), caller("[A", 9)}, {Key::escape, '[', 'A'}},
    {"third byte too late", {caller("\x1b["), caller("A", 9)}, {Key::escape, '[', 'A'}},
    {"slow sequence in time",
     {caller("\x1b[1"), caller(";", 8), caller("5", 16), caller("D", 24)},
     {Key::ctrlLeft}},
    {"sequence cut by its time-out", {caller("\x1b[1;5"), caller("Dx", 9)}, {'D', 'x'}},
    {"tilde too late", {caller("\x1b[3"), caller("~", 9)}, {'~'}},
    // Broken and hostile sequences
    {"control byte breaks a sequence", {caller("\x1b[1;5\r")}, {Key::enter}},
    {"escape breaks a sequence", {caller("\x1b[1;5\x1b[B")}, {Key::down}},
    {"intermediate byte dropped", {caller("\x1b[1$Ax")}, {'x'}},
    {"private mark on a key dropped", {caller("\x1b[?1Ax")}, {'x'}},
    {"huge number held", {caller("\x1b[" + std::string(300, '9') + ";5Dx")}, {Key::ctrlLeft, 'x'}},
    {"many parameters", {caller("\x1b[" + std::string(500, ';') + "Ax")}, {Key::up, 'x'}},
    {"long intermediates", {caller("\x1b[" + std::string(500, ' ') + "Ax")}, {'x'}},
    {"local escape is not decoded", {local("\x1b[A")}, {Key::escape, '[', 'A'}},
    {"local key during a sequence",
     {caller("\x1b"), local("z", 2), caller("[", 3), caller("A", 4)},
     {Key::up, 'z'}},
};

// Combines the shared fixture with a table parameter, so the cases can use wait() and the globals
// set up there.
class KeyTable : public KeyInputTest, public ::testing::WithParamInterface<KeyCase> {};

// A gap of up to 8 ticks between bytes keeps a sequence together, counted anew from each byte:
// arrivals at 0, 8, 16 and 24 still make ctrl-left. At 9 ticks it is given up. A bare ESC or ESC[
// is then delivered as separate keys, but once a parameter has begun the start is dropped, so
// ESC[3 followed late by a tilde leaves the tilde alone.
TEST_P(KeyTable, DecodesToKeys) {
    const KeyCase& c = GetParam();
    // The whole script is loaded before the first wait; the ticks decide when each part becomes
    // visible to the input.
    for (const Arrival& a : c.arrivals) {
        if (a.remote)
            host.typeCaller(a.bytes, a.tick);
        else
            host.typeLocal(a.bytes, a.tick);
    }
    // Waiting for the exact count is not enough by itself. The two checks after it catch a surplus
    // key in the queues and bytes that were never read.
    EXPECT_EQ(wait(c.keys.size()), c.keys);
    EXPECT_TRUE(input.isEmpty());
    EXPECT_FALSE(host.inputPending());
}

// Case names contain blanks and dots, which are not allowed in test names, so each such character
// becomes an underscore. Two names that differ only in punctuation would then clash.
INSTANTIATE_TEST_SUITE_P(Sequences, KeyTable, ::testing::ValuesIn(keyCases), [](const auto& test) {
    std::string n = test.param.name;
    // The cast in the loop is needed because isalnum is undefined for negative values, which a
    // plain char may hold.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// What the caller's 0x7F means, by what the terminal answered and when.
enum class Ask { no, yes, fixedBackspace, fixedDelete };

// The ask field says what happens before the first byte arrives: nothing, a query to the terminal,
// or a fixed meaning for 0x7F. Key::rubout in the results stands for delete at the cursor.
struct RuboutCase {
    const char* name;
    Ask ask;
    std::vector<Arrival> arrivals;
    std::vector<KeyCode> keys;
};

// After this answer 0x7F means backspace, provided the terminal was asked and no meaning has been
// fixed.
const std::string vtAnswer = "\x1b[?1;2c";
// This one differs in the mark after the bracket and leaves 0x7F as delete, with 0x08 for
// backspace. It has the same final letter as the other answer, so the letter alone can't decide.
const std::string ctermAnswer = "\x1b[=67;84;101;114;109;49;48;57c";

// While an answer is due, a 0x7F is held back, and so is what was typed after it: "b" comes out
// after the backspace although the answer arrives at tick 6. The first 0x7F that waits in vain
// settles the meaning, so an answer at tick 40 no longer changes it. If no 0x7F came before that
// answer, it still counts.
const RuboutCase ruboutCases[] = {
    {"not asked: delete at the cursor", Ask::no, {caller("\x7f\x08")}, {Key::rubout, Key::backspace}},
    {"fixed as backspace", Ask::fixedBackspace, {caller("\x7f")}, {Key::backspace}},
    {"fixed as delete", Ask::fixedDelete, {caller("\x7f")}, {Key::rubout}},
    {"fixed meaning ignores an answer", Ask::fixedDelete, {caller(vtAnswer + "\x7f")}, {Key::rubout}},
    {"VT answer first", Ask::yes, {caller(vtAnswer + "\x7f")}, {Key::backspace}},
    {"BBS terminal answer first",
     Ask::yes,
     {caller(ctermAnswer + "\x7f\x08")},
     {Key::rubout, Key::backspace}},
    {"key waits for the answer",
     Ask::yes,
     {caller("a\x7f"
             "b"),
      caller(vtAnswer, 6)},
     {'a', Key::backspace, 'b'}},
    {"no answer: delete at the cursor", Ask::yes, {caller("\x7f")}, {Key::rubout}},
    {"late answer before any rubout counts",
     Ask::yes,
     {caller(vtAnswer, 40), caller("\x7f", 41)},
     {Key::backspace}},
    {"late answer after a rubout changes nothing",
     Ask::yes,
     {caller("\x7f"), caller(vtAnswer + "\x7f", 40)},
     {Key::rubout, Key::rubout}},
    {"answer mixed into typing",
     Ask::yes,
     {caller("ab" + vtAnswer + "c\x7f")},
     {'a', 'b', 'c', Key::backspace}},
};

class RuboutTable : public KeyInputTest, public ::testing::WithParamInterface<RuboutCase> {};

// The query or the fixed meaning must be in place before the bytes are read, since it decides how
// the first 0x7F is taken.
TEST_P(RuboutTable, GivesTheTerminalsMeaning) {
    const RuboutCase& c = GetParam();
    // With Ask::no none of the three conditions holds, and the input keeps the meaning it starts
    // with, delete at the cursor.
    if (c.ask == Ask::yes) host.run([&] { input.askTerminal(); });
    if (c.ask == Ask::fixedBackspace) input.setRubout(KeyInput::Rubout::backspace);
    if (c.ask == Ask::fixedDelete) input.setRubout(KeyInput::Rubout::deleteChar);
    // All arrivals here are typed as the caller's, whatever their remote flag says.
    for (const Arrival& a : c.arrivals) host.typeCaller(a.bytes, a.tick);
    EXPECT_EQ(wait(c.keys.size()), c.keys);
    EXPECT_TRUE(input.isEmpty());
    // This also proves that the terminal's answer was read completely and not left behind as
    // input.
    EXPECT_FALSE(host.inputPending());
}

INSTANTIATE_TEST_SUITE_P(Answers, RuboutTable, ::testing::ValuesIn(ruboutCases), [](const auto& test) {
    std::string n = test.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(KeyInputTest, AskingSendsTheQueryRawAndAnUnansweredRuboutWaitsItsTicks) {
    host.run([&] { input.askTerminal(); });
    // The first sequence puts the cursor keys back into normal mode, the second asks the terminal
    // to identify itself.
    EXPECT_EQ(host.raw, "\x1b[?1l\x1b[c");
    EXPECT_TRUE(host.printed.empty());  // never on the local console
    host.typeCaller("\x7f");
    EXPECT_EQ(wait(1), std::vector<KeyCode>{Key::rubout});
    // The lower bound shows that the key really waited for an answer. The upper one leaves three
    // ticks for the passes of the wait itself.
    EXPECT_GE(host.ticks, KeyInput::answerTicks);
    EXPECT_LE(host.ticks, KeyInput::answerTicks + 3);
}

// The query is still open here, yet an ordinary key has to come through in under three ticks; the
// delay is meant for 0x7F.
TEST_F(KeyInputTest, OtherKeysDoNotWaitForTheAnswer) {
    host.run([&] { input.askTerminal(); });
    host.typeCaller("a");
    EXPECT_EQ(wait(1), std::vector<KeyCode>{'a'});
    EXPECT_LT(host.ticks, 3);
}

TEST_F(KeyInputTest, LoneCallerEscapeWaitsNineTicks) {
    host.typeCaller("\x1b");
    // The key itself is covered by the table, so the result is ignored and just the elapsed time
    // is checked.
    wait(1);
    // This agrees with the table, where a second byte after 8 ticks is in time and one after 9 is
    // too late.
    EXPECT_GE(host.ticks, 9);
    EXPECT_LE(host.ticks, 11);
}

// Local keys are not decoded as sequences, so there is no second byte to wait for.
TEST_F(KeyInputTest, LocalEscapeComesAtOnce) {
    host.typeLocal("\x1b");
    EXPECT_EQ(wait(1), std::vector<KeyCode>{Key::escape});
    EXPECT_LT(host.ticks, 3);
}

// The second argument of pushKey is true for a local key. The caller's key was pushed last but
// comes out first, and the two local ones keep their order.
TEST_F(KeyInputTest, CallerKeysComeBeforeLocalKeys) {
    ASSERT_TRUE(input.pushKey('l', true));
    ASSERT_TRUE(input.pushKey('m', true));
    ASSERT_TRUE(input.pushKey('r', false));
    EXPECT_EQ(wait(3), (std::vector<KeyCode>{'r', 'l', 'm'}));
}

TEST_F(KeyInputTest, NinthKeyIsLost) {
    // Each side has a queue of its own with room for eight keys. Both turns use the same input, so
    // the first has to leave it empty for the second to start from nothing.
    for (bool local : {true, false}) {
        for (KeyCode k = 1; k <= 8; ++k) EXPECT_TRUE(input.pushKey(k, local));
        // A full queue refuses the new key and keeps the old ones, as the next wait shows.
        EXPECT_FALSE(input.pushKey(9, local));
        std::vector<KeyCode> expected{1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(wait(8), expected);
        EXPECT_TRUE(input.isEmpty());
    }
}

// Code 0 stands for no key, the value peekKey returns when there is nothing. Pushing it counts as
// success and takes no place in the queue.
TEST_F(KeyInputTest, PushingNoKeyStoresNothing) {
    EXPECT_TRUE(input.pushKey(0, true));
    EXPECT_TRUE(input.isEmpty());
}

TEST_F(KeyInputTest, PeekOnEmptyQueuesShowsThePolledKeyNextTime) {
    host.typeCaller("q");
    host.run([&] {
        // The first peek looks at the queues before it polls the host, so it returns 0 while it
        // fetches the key for the next call. Code that peeks once must not take 0 to mean that
        // nothing was typed.
        EXPECT_EQ(input.peekKey(), 0);
        EXPECT_EQ(input.peekKey(), 'q');
        // Peeking leaves the key where it is; waitKey then removes it.
        EXPECT_EQ(input.peekKey(), 'q');
        EXPECT_EQ(input.waitKey(), 'q');
    });
    EXPECT_TRUE(input.isEmpty());
}

TEST_F(KeyInputTest, WaitingReleasesTheSliceOnEveryEmptyPass) {
    // The key arrives at tick 5, so the wait has to make several empty passes first.
    host.typeCaller("k", 5);
    EXPECT_EQ(wait(1), std::vector<KeyCode>{'k'});
    ASSERT_FALSE(host.idleCalls.empty());
    std::string pairs;
    // Each pass calls the two idle routines in the order A, B. The halved length rounds down, so
    // an unpaired call makes the strings differ, as does a swapped order.
    for (std::size_t i = 0; i < host.idleCalls.size() / 2; ++i) pairs += "AB";
    EXPECT_EQ(host.idleCalls, pairs);
    long passes = static_cast<long>(pairs.size() / 2);
    // Every pass gave the time slice away but the one that read the key
    // and the one that returned it, which must not delay the key.
    EXPECT_EQ(host.releases, passes - 2);
    EXPECT_GE(host.ticks, 5);
}

TEST_F(KeyInputTest, IdleCallsComeEvenOnThePassThatReturns) {
    // The key is already queued, so the wait returns on its first pass, and that pass must still
    // make both idle calls.
    input.pushKey('a', false);
    EXPECT_EQ(wait(1), std::vector<KeyCode>{'a'});
    EXPECT_EQ(host.idleCalls, "AB");
}

// With taken true the key is expected in the queue, otherwise among the host's refused keys.
struct LocalCase {
    bool rawKeys;
    KeyCode key;
    bool taken;
};

class LocalHandler : public KeyInputTest, public ::testing::WithParamInterface<LocalCase> {};

// A key pressed at the local keyboard is offered to the installed handler while the input calls
// the host. The test checks both ends: what the input then shows and what the host got back.
TEST_P(LocalHandler, TakesOrLeavesTheKey) {
    const LocalCase& c = GetParam();
    // Raw keys change the handler's choice: up, F3 and alt-F1 are taken without them and refused
    // with them, while alt-K is taken either way.
    settings.rawKeys = c.rawKeys;
    host.pressLocal(c.key);
    host.run([&] {
        // This first peek returns 0 even for a key that is taken, because the handler stores it
        // during the poll that follows the look at the queues.
        EXPECT_EQ(input.peekKey(), 0);
        EXPECT_EQ(input.peekKey(), c.taken ? c.key : 0);
    });
    EXPECT_EQ(host.refusedKeys.empty(), c.taken);
}

const LocalCase localCases[] = {
    {false, Key::altP, true},       {false, Key::altK, true},
    {false, Key::altB, true},       {false, Key::home, true},
    {false, Key::up, true},         {false, Key::pageUp, true},
    {false, Key::left, true},       {false, Key::right, true},
    {false, Key::end, true},        {false, Key::down, true},
    {false, Key::pageDown, true},   {false, Key::insert, true},
    {false, Key::del, true},        {false, Key::altF1, true},
    {false, Key::altF5, true},      {false, Key::altF10, true},
    {false, Key::ctrlLeft, true},   {false, Key::ctrlRight, true},
    {false, Key::f1, true},         {false, Key::ctrlHome, true},
    {false, Key::ctrlEnd, true},    {false, Key::f3, true},
    {false, Key::f4, true},         {true, Key::f3, false},
    {false, Key::f2, false},        {false, Key::ctrlPrintScreen, false},
    {false, Key::altF11, false},    {false, Key::altKeypadMinus, false},
    {false, Key::altF1 + 1, false},  // not an extended key: its low byte is set
    {true, Key::up, false},         {true, Key::altF1, false},
    {true, Key::altK, true},
};

// There is no name function here, so the tests are numbered by their place in the table.
INSTANTIATE_TEST_SUITE_P(Keys, LocalHandler, ::testing::ValuesIn(localCases));

// Taking a key and having room for it are separate matters: with the local queue full, the key is
// lost, but the host must not get it back as refused.
TEST_F(KeyInputTest, HandlerTakesAKeyEvenWhenTheQueueIsFull) {
    for (KeyCode k = 1; k <= 8; ++k) input.pushKey(k, true);
    host.pressLocal(Key::up);
    EXPECT_EQ(host.getKey(), 0);  // the host offers the key inside any service
    // The eight earlier keys come out unchanged, and the up key is not among them.
    std::vector<KeyCode> expected{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(wait(8), expected);
    EXPECT_TRUE(host.refusedKeys.empty());
    EXPECT_TRUE(input.isEmpty());
}

// This test does without the fixture because it needs the input to be destroyed before the host,
// in the middle of the test.
TEST(KeyInputLifetime, HandlerIsInstalledForTheObjectsLife) {
    ScriptedHost host;
    {
        KeyInput input;
        theKeyInput = &input;
        host.pressLocal(Key::up);
        // The result of the peek doesn't matter; the call gives the host an occasion to offer the
        // key to the handler.
        host.run([&] { input.peekKey(); });
        EXPECT_TRUE(host.refusedKeys.empty());
        // The global is cleared while the object still exists, since the closing brace destroys
        // it.
        theKeyInput = nullptr;
    }
    // The same key is pressed again with no input alive. It now lands among the refused keys,
    // which shows that the destructor removed the handler.
    host.pressLocal(Key::up);
    EXPECT_EQ(host.getKey(), 0);
    EXPECT_EQ(host.refusedKeys, std::vector<KeyCode>{Key::up});
}

}  // namespace
