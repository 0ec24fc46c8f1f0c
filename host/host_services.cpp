/*
 * Turns free function calls into calls on the object that currentHost() returns, looked up afresh
 * each time, so no state is kept here. Most functions only forward, turning a bool answer into 1
 * or 0 where the declared result is int. The two printf-style functions first build their text
 * through one shared formatter, which hands it to a callback. The spelling functions check their
 * arguments before the host is asked.
 */
#include "host/host_services.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "host/host.h"

namespace {

// Formats into a fixed buffer; a longer result goes through a string once.
template <typename Sink>
__attribute__((format(printf, 1, 0))) void formatInto(const char* format, va_list args, Sink sink) {
    char small[1024];
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass reads a copy and args stays fresh
    // for a second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // On a formatting error the sink is never called: HostPrintf then returns 0 and HostLog logs
    // nothing.
    if (n < 0) return;
    // n leaves out the terminator: 1023 characters still fit, 1024 take the string of 1025 bytes.
    if (static_cast<std::size_t>(n) < sizeof small) {
        sink(small, static_cast<std::size_t>(n));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    sink(big.data(), static_cast<std::size_t>(n));
}

}  // namespace

int HostPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = 0;
    // The text lives only until formatInto returns, so it has to be used inside the callback.
    formatInto(format, args, [&](const char* s, std::size_t n) {
        currentHost().print(s, n);
        written = static_cast<int>(n);
    });
    va_end(args);
    return written;
}

// The cast keeps high characters positive: 0xE9 goes out as 233, even where char is signed.
void HostSendRawChar(char c) { currentHost().sendRawChar(static_cast<std::uint8_t>(c)); }
int HostRemoteOutputOn() { return currentHost().remoteOutputOn() ? 1 : 0; }
int HostGetKey() { return currentHost().getKey(); }
int HostKeyIsRemote() { return currentHost().keyIsRemote() ? 1 : 0; }
void HostIdleA() { currentHost().idleA(); }
void HostIdleB() { currentHost().idleB(); }

int HostInstallHandler(int type, LocalKeyHandler handler) {
    return currentHost().installHandler(type, handler) ? 1 : 0;
}

void HostRemoveHandler(int type, LocalKeyHandler handler) { currentHost().removeHandler(type, handler); }

void HostInputLine(char* buffer, int max, int mode) { currentHost().inputLine(buffer, max, mode); }
int HostDisplayFile(const char* name, int a, int b) { return currentHost().displayFile(name, a, b); }
void HostMenuFunction(int function, const char* parameters) {
    currentHost().menuFunction(function, parameters);
}

void HostLog(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    formatInto(format, args,
               [&](const char* s, std::size_t n) { currentHost().log(level, std::string(s, n).c_str()); });
    va_end(args);
}

std::uint32_t HostFreeMemory() { return currentHost().freeMemory(); }

char* HostCopyText(const char* source, char* dest, int capacity) {
    // With no room even for the terminator, dest is left untouched.
    if (capacity <= 0) return dest;
    int i = 0;
    // Capacity 4 turns "HELLO" into "HEL".
    for (; i < capacity - 1 && source[i] != '\0'; ++i) dest[i] = source[i];
    dest[i] = '\0';
    return dest;
}

void HostAfterStatusLine() { currentHost().afterStatusLine(); }
void HostExit() { currentHost().exit(); }
void HostSetEndStatus(int status) { currentHost().setEndStatus(status); }
int HostCallerLost() { return currentHost().callerLost() ? 1 : 0; }
// A name that usableName rejects never reaches the host.
bool HostSpellOpen(const char* name) { return Spelling::usableName(name) && currentHost().spellOpen(name); }
// A null word counts as known, so it is not reported as misspelled.
bool HostSpellCheck(const char* word) { return word == nullptr || currentHost().spellCheck(word); }
int HostSpellSuggest(const char* word, char out[][Spelling::wordSize], int max) {
    if (word == nullptr || out == nullptr || max <= 0) return 0;
    if (max > Spelling::maxSuggestions) max = Spelling::maxSuggestions;
    int n = currentHost().spellSuggest(word, out, max);
    // Keeps the count within 0 to max, so a caller can loop over out by it.
    return n < 0 ? 0 : (n > max ? max : n);
}
std::int32_t HostTickCount() { return currentHost().tickCount(); }
void HostReleaseTimeSlice() { currentHost().releaseTimeSlice(); }
void HostIdleWait(std::int32_t ticks) { currentHost().idleWait(ticks); }
std::uint32_t HostScreenChanges() { return currentHost().screenResizes(); }

std::int32_t HostIdleTimeout() { return currentHost().idleTimeout(); }
std::int32_t HostIdleTicksLeft() { return currentHost().idleTicksLeft(); }
HostValues& HostData() { return currentHost().values; }
Console& HostConsole() { return currentHost().console(); }
