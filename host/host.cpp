/*
 * Implements the parts of a host that need no system calls: output to both sides, the local key
 * handler, line input and the display of files. Keys, clock and waiting come from the derived
 * class through getKey, tickCount, releaseTimeSlice and idleWait. A pause in displayFile runs
 * through waitForWholeKey and pauseByte, while offerLocalKey can end it through the shared flags
 * pausing and localKeyEndedPause.
 */
#include "host/host.h"

#include <cstring>

#include "host/dos_file.h"
#include "host/key_decoder.h"

namespace {
Host* installed = nullptr;

void logFileProblem(const char* line) { currentHost().log(0, line); }
}  // namespace

// A host must be installed first; the pointer is not checked.
Host& currentHost() { return *installed; }
void setCurrentHost(Host* host) {
    installed = host;
    DosFile::setReporter(host != nullptr ? logFileProblem : nullptr);
}

Host::Host(int displayRows) : localConsole(displayRows) {}

Host::~Host() {
    // A host destroyed after another was installed leaves that one in place.
    if (installed == this) installed = nullptr;
}

void Host::print(const char* bytes, std::size_t n) {
    localConsole.write(bytes, n);
    sendToCaller(bytes, n);
}

bool Host::installHandler(int type, LocalKeyHandler h) {
    if (type != localKeyEvent) return false;
    handler = h;
    return true;
}

void Host::removeHandler(int type, LocalKeyHandler h) {
    // Only the handler now installed can be removed; a stale pointer changes nothing.
    if (type == localKeyEvent && handler == h) handler = nullptr;
}

bool Host::offerLocalKey(KeyCode key) {
    if (pausing) {  // it ends the pause and goes no further
        localKeyEndedPause = true;
        return true;
    }
    return handler != nullptr && handler(key);
}

void Host::exit() { throw EditorExit{}; }

int Host::waitForKey() {
    for (;;) {
        int k = getKey();
        if (k != 0) return k;
        releaseTimeSlice();
    }
}

int Host::pauseByte(std::int32_t ticks) {
    std::int32_t start = tickCount();
    for (;;) {
        int k = getKey();
        if (k != 0 || localKeyEndedPause) return k;
        // Counted from the start, so early wake-ups don't lengthen the pause: start 100, ticks 5,
        // now 103 leaves 2.
        std::int32_t left = ticks < 0 ? -1 : ticks - (tickCount() - start);
        if (ticks >= 0 && left <= 0) return 0;
        // Asleep until a key comes (or the rest of a sequence is due), as
        // the editor's own waits are.
        idleWait(left);
    }
}

// Read by the caller's key decoder, as the editor reads its keys, with the
// same pause between the bytes of a sequence.
void Host::waitForWholeKey() {
    // Bounds the loop should the decoder keep waiting for more bytes.
    constexpr int longestSequence = 32;
    pausing = true;
    localKeyEndedPause = false;
    KeyDecoder decoder(KeyDecoder::caller);
    int c = pauseByte(-1);
    for (int n = 0; c != 0 && n < longestSequence; ++n) {
        decoder.feed(static_cast<std::uint8_t>(c), tickCount());
        if (!decoder.waiting()) break;
        // A 0 here means the sequence stopped short or a local key came, and the loop ends.
        c = pauseByte(KeyDecoder::callerWaitTicks);
    }
    pausing = false;
}

void Host::inputLine(char* buffer, int max, int /*mode*/) {
    int n = 0;
    buffer[0] = '\0';
    for (;;) {
        int k = waitForKey();
        if (k == '\r' || k == '\n') break;
        if (k == 8 || k == 127) {
            if (n > 0) {
                buffer[--n] = '\0';
                print("\b \b", 3);
            }
            continue;
        }
        // With the terminator, buffer needs max + 1 bytes. Other control keys and keys beyond max
        // are dropped without echo.
        if (k < 32 || n >= max) continue;
        buffer[n++] = static_cast<char>(k);
        buffer[n] = '\0';
        char c = static_cast<char>(k);
        print(&c, 1);
    }
}

int Host::displayFile(const char* name, int, int) {
    DosFile file;
    // Opened in binary so that the loop below sees Ctrl-Z itself and CR LF reaches the terminals
    // unchanged.
    if (!file.open(name, "rb")) return 2;
    char chunk[512];
    for (;;) {
        std::size_t n = file.read(chunk, sizeof chunk);
        if (n == 0) break;
        // The first byte not yet shown: for "ab", Ctrl-A, "cd" it prints "ab", waits, moves start
        // to 3 and prints "cd" after the loop.
        std::size_t start = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (chunk[i] == 0x1A) {  // a SAUCE record or padding follows
                print(chunk + start, i - start);
                return 0;
            }
            if (chunk[i] == 0x01) {  // BBS display files pause here
                print(chunk + start, i - start);
                start = i + 1;
                waitForWholeKey();
            }
        }
        print(chunk + start, n - start);
    }
    return 0;
}
