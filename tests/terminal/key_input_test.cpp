#include "terminal/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "host/scripted/scripted_host.h"

namespace {

struct Arrival {
    bool remote;
    std::string bytes;
    std::int32_t tick;
};

struct KeyCase {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<KeyCode> keys;
};

const Arrival caller(const std::string& bytes, std::int32_t tick = 0) { return {true, bytes, tick}; }
const Arrival local(const std::string& bytes, std::int32_t tick = 0) { return {false, bytes, tick}; }

class KeyInputTest : public ::testing::Test {
protected:
    KeyInputTest() {
        host.tickStep = 1;
        theSettings = &settings;
        theKeyInput = &input;
    }
    ~KeyInputTest() override {
        theKeyInput = nullptr;
        theSettings = nullptr;
    }

    // Waits for n keys; the run fails when the input never delivers them.
    std::vector<KeyCode> wait(std::size_t n) {
        std::vector<KeyCode> got;
        bool ended = host.run([&] {
            while (got.size() < n) got.push_back(input.waitKey());
        });
        EXPECT_TRUE(ended) << "the key wait ran out of script";
        return got;
    }

    ScriptedHost host;
    Settings settings;
    KeyInput input;
};

const KeyCase keyCases[] = {
    {"plain characters", {caller("ab")}, {'a', 'b'}},
    {"cursor up", {caller("\x1b[A")}, {Key::up}},
    {"cursor down", {caller("\x1b[B")}, {Key::down}},
    {"cursor right", {caller("\x1b[C")}, {Key::right}},
    {"cursor left", {caller("\x1b[D")}, {Key::left}},
    {"home", {caller("\x1b[H")}, {Key::home}},
    {"end as K", {caller("\x1b[K")}, {Key::end}},
    {"end as F", {caller("\x1b[F")}, {Key::end}},
    {"page up as V", {caller("\x1b[V")}, {Key::pageUp}},
    {"page down as U", {caller("\x1b[U")}, {Key::pageDown}},
    {"insert as @", {caller("\x1b[@")}, {Key::insert}},
    {"home as 1~", {caller("\x1b[1~")}, {Key::home}},
    {"insert as 2~", {caller("\x1b[2~")}, {Key::insert}},
    {"delete as 3~", {caller("\x1b[3~")}, {Key::del}},
    {"end as 4~", {caller("\x1b[4~")}, {Key::end}},
    {"page up as 5~", {caller("\x1b[5~")}, {Key::pageUp}},
    {"page down as 6~", {caller("\x1b[6~")}, {Key::pageDown}},
    {"application up", {caller("\x1bOA")}, {Key::up}},
    {"application down", {caller("\x1bOB")}, {Key::down}},
    {"application right", {caller("\x1bOC")}, {Key::right}},
    {"application left", {caller("\x1bOD")}, {Key::left}},
    {"application home", {caller("\x1bOH")}, {Key::home}},
    {"application end", {caller("\x1bOF")}, {Key::end}},
    {"sequence then text", {caller("\x1b[Ax")}, {Key::up, 'x'}},
    {"lone escape", {caller("\x1b"), caller("q", 30)}, {0x1B, 'q'}},
    {"escape and a letter", {caller("\x1bx")}, {0x1B, 'x'}},
    {"unknown final byte", {caller("\x1b[Z")}, {0x1B, '[', 'Z'}},
    {"unknown numbered key", {caller("\x1b[7~")}, {0x1B, '[', '7', '~'}},
    {"numbered key without tilde", {caller("\x1b[5x")}, {0x1B, '[', '5', 'x'}},
    {"unknown application key", {caller("\x1bOZ")}, {0x1B, 'O', 'Z'}},
    {"two escapes", {caller("\x1b\x1b[A")}, {0x1B, 0x1B, '[', 'A'}},
    {"second byte in time", {caller("\x1b"), caller("[", 8), caller("A", 16)}, {Key::up}},
    {"second byte too late", {caller("\x1b"), caller("[A", 9)}, {0x1B, '[', 'A'}},
    {"third byte too late", {caller("\x1b["), caller("A", 9)}, {0x1B, '[', 'A'}},
    {"tilde too late", {caller("\x1b[3"), caller("~", 9)}, {0x1B, '[', '3', '~'}},
    {"local escape is not decoded", {local("\x1b[A")}, {0x1B, '[', 'A'}},
    {"local key during a sequence",
     {caller("\x1b"), local("z", 2), caller("[", 3), caller("A", 4)},
     {Key::up, 'z'}},
};

class KeyTable : public KeyInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, DecodesToKeys) {
    const KeyCase& c = GetParam();
    for (const Arrival& a : c.arrivals) {
        if (a.remote)
            host.typeCaller(a.bytes, a.tick);
        else
            host.typeLocal(a.bytes, a.tick);
    }
    EXPECT_EQ(wait(c.keys.size()), c.keys);
    EXPECT_TRUE(input.isEmpty());
    EXPECT_FALSE(host.inputPending());
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyTable, ::testing::ValuesIn(keyCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(KeyInputTest, LoneCallerEscapeWaitsNineTicks) {
    host.typeCaller("\x1b");
    wait(1);
    EXPECT_GE(host.ticks, 9);
    EXPECT_LE(host.ticks, 11);
}

TEST_F(KeyInputTest, LocalEscapeComesAtOnce) {
    host.typeLocal("\x1b");
    EXPECT_EQ(wait(1), std::vector<KeyCode>{0x1B});
    EXPECT_LT(host.ticks, 3);
}

TEST_F(KeyInputTest, CallerKeysComeBeforeLocalKeys) {
    ASSERT_TRUE(input.pushKey('l', true));
    ASSERT_TRUE(input.pushKey('m', true));
    ASSERT_TRUE(input.pushKey('r', false));
    EXPECT_EQ(wait(3), (std::vector<KeyCode>{'r', 'l', 'm'}));
}

TEST_F(KeyInputTest, NinthKeyIsLost) {
    for (bool local : {true, false}) {
        for (KeyCode k = 1; k <= 8; ++k) EXPECT_TRUE(input.pushKey(k, local));
        EXPECT_FALSE(input.pushKey(9, local));
        std::vector<KeyCode> expected{1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(wait(8), expected);
        EXPECT_TRUE(input.isEmpty());
    }
}

TEST_F(KeyInputTest, PushingNoKeyStoresNothing) {
    EXPECT_TRUE(input.pushKey(0, true));
    EXPECT_TRUE(input.isEmpty());
}

TEST_F(KeyInputTest, PeekOnEmptyQueuesShowsThePolledKeyNextTime) {
    host.typeCaller("q");
    host.run([&] {
        EXPECT_EQ(input.peekKey(), 0);
        EXPECT_EQ(input.peekKey(), 'q');
        EXPECT_EQ(input.peekKey(), 'q');
        EXPECT_EQ(input.waitKey(), 'q');
    });
    EXPECT_TRUE(input.isEmpty());
}

TEST_F(KeyInputTest, WaitingReleasesTheSliceOnEveryEmptyPass) {
    host.typeCaller("k", 5);
    EXPECT_EQ(wait(1), std::vector<KeyCode>{'k'});
    ASSERT_FALSE(host.idleCalls.empty());
    std::string pairs;
    for (std::size_t i = 0; i < host.idleCalls.size() / 2; ++i) pairs += "AB";
    EXPECT_EQ(host.idleCalls, pairs);
    long passes = static_cast<long>(pairs.size() / 2);
    // Every pass but the one that read the key gave the time slice away.
    EXPECT_EQ(host.releases, passes - 1);
    EXPECT_GE(host.ticks, 5);
}

TEST_F(KeyInputTest, IdleCallsComeEvenOnThePassThatReturns) {
    input.pushKey('a', false);
    EXPECT_EQ(wait(1), std::vector<KeyCode>{'a'});
    EXPECT_EQ(host.idleCalls, "AB");
}

struct LocalCase {
    bool rawKeys;
    KeyCode key;
    bool taken;
};

class LocalHandler : public KeyInputTest, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalHandler, TakesOrLeavesTheKey) {
    const LocalCase& c = GetParam();
    settings.rawKeys = c.rawKeys;
    host.pressLocal(c.key);
    host.run([&] {
        EXPECT_EQ(input.peekKey(), 0);
        EXPECT_EQ(input.peekKey(), c.taken ? c.key : 0);
    });
    EXPECT_EQ(host.refusedKeys.empty(), c.taken);
}

const LocalCase localCases[] = {
    {false, Key::altP, true},     {false, Key::altK, true},      {false, Key::altB, true},
    {false, Key::home, true},     {false, Key::up, true},        {false, Key::pageUp, true},
    {false, Key::left, true},     {false, Key::right, true},     {false, Key::end, true},
    {false, Key::down, true},     {false, Key::pageDown, true},  {false, Key::insert, true},
    {false, Key::del, true},      {false, Key::altF1, true},     {false, 0x6C00, true},
    {false, Key::altF10, true},   {false, Key::ctrlLeft, true},  {false, Key::ctrlRight, true},
    {false, 0x3B00, false},       {false, 0x7200, false},        {false, 0x8B00, false},
    {false, 0x4A00, false},       {false, 0x6801, false},        {true, Key::up, false},
    {true, Key::altF1, false},    {true, Key::altK, true},
};

INSTANTIATE_TEST_SUITE_P(Keys, LocalHandler, ::testing::ValuesIn(localCases));

TEST_F(KeyInputTest, HandlerTakesAKeyEvenWhenTheQueueIsFull) {
    for (KeyCode k = 1; k <= 8; ++k) input.pushKey(k, true);
    host.pressLocal(Key::up);
    EXPECT_EQ(host.getKey(), 0);  // the host offers the key inside any service
    std::vector<KeyCode> expected{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(wait(8), expected);
    EXPECT_TRUE(host.refusedKeys.empty());
    EXPECT_TRUE(input.isEmpty());
}

TEST(KeyInputLifetime, HandlerIsInstalledForTheObjectsLife) {
    ScriptedHost host;
    {
        KeyInput input;
        theKeyInput = &input;
        host.pressLocal(Key::up);
        host.run([&] { input.peekKey(); });
        EXPECT_TRUE(host.refusedKeys.empty());
        theKeyInput = nullptr;
    }
    host.pressLocal(Key::up);
    EXPECT_EQ(host.getKey(), 0);
    EXPECT_EQ(host.refusedKeys, std::vector<KeyCode>{Key::up});
}

}  // namespace
