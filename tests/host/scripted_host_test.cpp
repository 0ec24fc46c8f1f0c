#include "host/scripted/scripted_host.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/host_services.h"
#include "host/key_codes.h"

namespace {

// The handler is a plain function with nowhere to keep results, so they are collected here; a test
// that uses it has to clear the list first.
std::vector<KeyCode> handled;
bool takeEvenKeys(KeyCode k) {
    // Judges by the high byte of the key code. The test below relies on Key::up being even there
    // and Key::pageUp being odd, so that one is taken and the other refused.
    if ((k >> 8) % 2 != 0) return false;
    handled.push_back(k);
    return true;
}

TEST(ScriptedHost, HandsOutKeysMarkedBySideAndTick) {
    ScriptedHost host;
    host.typeCaller("ab");
    host.typeLocal("c");
    host.typeCaller("d", 5);
    std::string got;
    for (int i = 0; i < 3; ++i) {
        got += static_cast<char>(HostGetKey());
        // Tells about the key handed out last, so it has to be asked after HostGetKey and before
        // the next key.
        got += HostKeyIsRemote() ? 'R' : 'L';
    }
    EXPECT_EQ(got, "aRbRcL");
    EXPECT_EQ(HostGetKey(), 0);  // 'd' is due at tick 5
    host.ticks = 5;
    EXPECT_EQ(HostGetKey(), 'd');
    EXPECT_TRUE(HostKeyIsRemote());
}

TEST(ScriptedHost, ClockMovesOnlyByTheTestOrPerRelease) {
    ScriptedHost host;
    HostGetKey();
    HostReleaseTimeSlice();
    EXPECT_EQ(HostTickCount(), 0);
    host.tickStep = 3;
    HostReleaseTimeSlice();
    HostReleaseTimeSlice();
    // The first release ran with a step of 0, the next two with 3 each, which makes 6 ticks but
    // three releases.
    EXPECT_EQ(HostTickCount(), 6);
    EXPECT_EQ(host.releases, 3);
}

TEST(ScriptedHost, OffersLocalExtendedKeysToTheHandler) {
    ScriptedHost host;
    handled.clear();
    ASSERT_EQ(HostInstallHandler(6, takeEvenKeys), 1);
    host.pressLocal(Key::up);
    host.pressLocal(Key::pageUp);
    host.typeLocal("x");
    // One call works through both waiting extended keys and goes on to the plain one.
    EXPECT_EQ(HostGetKey(), 'x');
    EXPECT_EQ(handled, std::vector<KeyCode>{Key::up});
    EXPECT_EQ(host.refusedKeys, std::vector<KeyCode>{Key::pageUp});
    HostRemoveHandler(6, takeEvenKeys);
    host.pressLocal(Key::up);
    // Keys are offered to a handler when they are read, so this call is needed to make the host
    // deal with the arrow.
    HostGetKey();
    EXPECT_EQ(host.refusedKeys.size(), 2u);
}

TEST(ScriptedHost, KeepsPrintedAndRawApartAndFeedsTheConsole) {
    ScriptedHost host;
    HostPrintf("%s=%d", "n", 42);
    HostSendRawChar(0x16);
    EXPECT_EQ(host.printed, "n=42");
    EXPECT_EQ(host.raw, "\x16");
    EXPECT_EQ(host.wire, "n=42\x16");
    EXPECT_EQ(host.console().rowText(0), "n=42");
}

TEST(ScriptedHost, HostExitEndsTheRunObservably) {
    ScriptedHost host;
    bool after = false;
    // HostExit does not return to its caller, so the line after it must not run. The same host can
    // be used for another run afterwards.
    EXPECT_FALSE(host.run([&] {
        HostLog(0, "%s: bye", "Quorvex");
        HostExit();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_TRUE(host.exitCalled);
    EXPECT_EQ(host.logLines, std::vector<std::string>{"Quorvex: bye"});
    EXPECT_TRUE(host.run([] {}));
}

TEST(ScriptedHost, EndsARunWhoseScriptRanOut) {
    ScriptedHost host;
    // The loop below has no end of its own; the limit is what stops it once there are no keys
    // left.
    host.idleLimit = 50;
    EXPECT_FALSE(host.run([] {
        for (;;) {
            HostGetKey();
            HostReleaseTimeSlice();
        }
    }));
    EXPECT_TRUE(host.scriptExhausted);
}

TEST(ScriptedHost, InputLineEditsAndEchoes) {
    ScriptedHost host;
    host.typeCaller("abx\bc\r");
    // Room for 60 characters and the terminating zero. Of the 70 typed further down, the last ten
    // are dropped.
    char buf[61];
    HostInputLine(buf, 60, 0x80);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(host.console().rowText(0), "abc");
    host.typeCaller(std::string(70, 'z') + "\r");
    HostInputLine(buf, 60, 0x80);
    EXPECT_EQ(std::strlen(buf), 60u);
}

// As the Linux host counts: the session ends at the first tick past the
// time-out, which every key starts again.
TEST(ScriptedHost, EndsASilentSessionAtItsIdleTimeOut) {
    ScriptedHost host;
    EXPECT_EQ(HostIdleTimeout(), 0);
    // With no time-out set the total is 0 and the ticks left are negative, which tells "no limit"
    // from "about to end".
    EXPECT_LT(HostIdleTicksLeft(), 0);
    host.sessionIdleTicks = 10;
    host.idleJumps = true;
    host.typeCaller("k", 6);
    std::vector<std::int32_t> left;
    bool ran = host.run([&] {
        EXPECT_EQ(HostIdleTimeout(), 10);
        left.push_back(HostIdleTicksLeft());
        HostIdleWait(2);
        left.push_back(HostIdleTicksLeft());
        HostIdleWait(-1);  // until the key at 6
        EXPECT_EQ(HostGetKey(), 'k');
        left.push_back(HostIdleTicksLeft());
        HostIdleWait(-1);  // until the end
        ADD_FAILURE() << "the session went on past its time-out";
    });
    EXPECT_FALSE(ran);
    // A limit of 10 leaves 11 ticks, as the end comes at the first tick past it. Waiting 2 leaves
    // 9, and the key at tick 6 brings back 11, so the session ends at 6 + 11 = 17.
    EXPECT_EQ(left, (std::vector<std::int32_t>{11, 9, 11}));
    EXPECT_TRUE(host.idledOut);
    EXPECT_TRUE(HostCallerLost());
    EXPECT_EQ(host.ticks, 6 + 11);
}

TEST(HostServices, CopyTextAndValues) {
    ScriptedHost host;
    char buf[5];
    // The size includes the terminating zero, so 5 leaves room for four characters.
    EXPECT_STREQ(HostCopyText("abcdef", buf, 5), "abcd");
    EXPECT_STREQ(HostCopyText("ab", buf, 5), "ab");
    EXPECT_EQ(HostFreeMemory(), 125534u);
    host.values.connectionSpeed = 2400;
    EXPECT_EQ(HostData().connectionSpeed, 2400);
}

}  // namespace
