/*
 * Counts runs of cancel keys until a frame start or a full run settles the state for good.
 */
#include "host/linux/upload_watch.h"

namespace {

constexpr std::uint8_t cancel = 0x18;
constexpr std::uint8_t escape = 0x1b;

bool startsFrame(std::uint8_t b) {
    return b == '*' || b == 0x01 || b == 0x02;  // ZPAD, SOH, STX
}

}  // namespace

UploadWatch::State UploadWatch::feed(std::uint8_t b) {
    if (now != State::waiting) return now;
    // Any other byte breaks the run: four Ctrl-X, a letter and one more Ctrl-X leave the count at
    // 1.
    cancels = b == cancel ? cancels + 1 : 0;
    escapes = b == escape ? escapes + 1 : 0;
    if (cancels >= cancelsToLeave || escapes >= escapesToLeave)
        now = State::cancelled;
    else if (startsFrame(b))
        now = State::begun;
    return now;
}
