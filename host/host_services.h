#pragma once
#include <cstdint>

#include "host/host_values.h"
#include "host/spelling.h"
#include "host/types.h"

// The BBS host services by the names the editor calls them; each reaches the
// installed Host (host.h).

int HostPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void HostSendRawChar(char c);
int HostRemoteOutputOn();
int HostGetKey();
int HostKeyIsRemote();
void HostIdleA();
void HostIdleB();
int HostInstallHandler(int type, LocalKeyHandler handler);
void HostRemoveHandler(int type, LocalKeyHandler handler);
void HostInputLine(char* buffer, int max, int mode);
int HostDisplayFile(const char* name, int a, int b);
void HostMenuFunction(int function, const char* parameters);
void HostLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::uint32_t HostFreeMemory();
// Copies at most capacity - 1 characters and a terminator; returns dest.
char* HostCopyText(const char* source, char* dest, int capacity);
void HostAfterStatusLine();
[[noreturn]] void HostExit();
// The status the host returns if it ends the run before the entry point
// returns (HostExit, a hang-up, the idle limit).
void HostSetEndStatus(int status);
// Nonzero when the run is ending because the caller hung up or idled out.
int HostCallerLost();

// The host's spelling dictionary, words in code page 437 (spelling.h):
// HostSpellOpen opens the dictionary of that name (at once when it is the
// one open), false when there is none or the name is no name;
// HostSpellCheck is true when the open dictionary knows the word (or none
// is open); HostSpellSuggest fills out with at most max suggestions (at
// most Spelling::maxSuggestions), best first, and says how many. The
// editor's side passes fixed buffers: nothing is allocated for it.
bool HostSpellOpen(const char* name);
bool HostSpellCheck(const char* word);
int HostSpellSuggest(const char* word, char out[][Spelling::wordSize], int max);

// In place of the PC BIOS and the multiplex interrupt.
std::int32_t HostTickCount();
void HostReleaseTimeSlice();
// The main loop's idle pass: nothing of the editor's is due for ticks ticks
// (negative: nothing until a key); the host sleeps until then or input.
void HostIdleWait(std::int32_t ticks);
// Ticks a session may go without a key before the host ends it (0: no
// limit), and how many of them are left (negative: no limit); a key starts
// the count again.
std::int32_t HostIdleTimeout();
std::int32_t HostIdleTicksLeft();

// How often the screen has changed size so far; when it moves, the new
// size is in HostData().screenLength and HostConsole().
std::uint32_t HostScreenChanges();

// The host values: user record, configuration record, system path, speed.
HostValues& HostData();

class Console;
// The local console the host keeps (in place of the video BIOS and memory).
Console& HostConsole();
