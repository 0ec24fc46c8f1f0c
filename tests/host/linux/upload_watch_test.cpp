/*
 * Checks a byte watcher that decides, before an upload starts, whether the caller has cancelled or
 * the sender has begun. It starts out waiting, and the first deciding bytes fix the state for
 * good.
 */
#include "host/linux/upload_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = UploadWatch::State;

struct WatchCase {
    const char* name;
    std::string bytes;
    State state;
};

TEST(UploadWatch, CancelsOnlyOnUnbrokenRunsBeforeTheUploadBegins) {
    // A cancel takes five Ctrl-X or two Esc in a row. Three and two with a letter between them do
    // not add up to five, and the Escs of two arrow keys are kept apart by the bytes between them.
    const WatchCase cases[] = {
        {"NothingYet", "", State::waiting},
        {"KeysAreIgnored", "hello\r\n", State::waiting},
        {"FourCtrlX", "\x18\x18\x18\x18", State::waiting},
        {"FiveCtrlX", "\x18\x18\x18\x18\x18", State::cancelled},
        {"CtrlXRunBroken",
         "\x18\x18\x18"
         "a\x18\x18",
         State::waiting},
        {"EscTwice", "\x1b\x1b", State::cancelled},
        {"ArrowKeysAreNotEscTwice", "\x1b[A\x1b[B", State::waiting},
        {"ZmodemSender",
         "rz\r**\x18"
         "B00",
         State::begun},
        {"XmodemBlock", std::string("\x01\x01\xfe", 3), State::begun},
        {"YmodemLongBlock", "\x02", State::begun},
        {"CancelsAfterTheStartAreData", "*\x1b\x1b\x18\x18\x18\x18\x18", State::begun},
        {"CancelledStaysCancelled", "\x1b\x1b**", State::cancelled},
    };
    for (const WatchCase& c : cases) {
        UploadWatch w;
        // Starts as waiting because the empty case never calls feed.
        State last = State::waiting;
        for (char b : c.bytes) last = w.feed(static_cast<std::uint8_t>(b));
        EXPECT_EQ(last, c.state) << c.name;
        EXPECT_EQ(w.state(), c.state) << c.name;
    }
}

}  // namespace
