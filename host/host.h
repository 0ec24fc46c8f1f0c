#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/console.h"
#include "host/host_values.h"
#include "host/spelling.h"
#include "host/types.h"

// Thrown by Host::exit so that the host's call of the entry point unwinds
// at once, the way a BBS regains control when its plug-in calls HostExit.
// Only host code catches it; the editor never sees it.
struct EditorExit {};

// The one door from the editor to the outside world: the BBS services, the
// local console and the clock. A Linux host and the scripted test host
// stand behind it; the free functions of host_services.h reach the
// installed one.
class Host {
public:
    static constexpr int localKeyEvent = 6;

    explicit Host(int displayRows = 25);
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HostValues values;

    Console& console() { return localConsole; }

    // Output: print reaches the caller and the local console, raw bytes the
    // caller only.
    void print(const char* bytes, std::size_t n);
    virtual void sendRawChar(std::uint8_t c) = 0;
    virtual bool remoteOutputOn() = 0;

    // Keys: next byte from either side, 0 when none; never waits.
    virtual int getKey() = 0;
    virtual bool keyIsRemote() = 0;
    virtual void idleA() {}
    virtual void idleB() {}
    bool installHandler(int type, LocalKeyHandler handler);
    void removeHandler(int type, LocalKeyHandler handler);

    // Line input at the cursor on either side, echoed; Backspace edits,
    // Enter ends; at most max characters.
    virtual void inputLine(char* buffer, int max, int mode);
    // Shows a file up to its first Ctrl-Z; Ctrl-A waits for a key.
    // 2 when the file does not exist, else 0.
    virtual int displayFile(const char* name, int a, int b);
    virtual void menuFunction(int function, const char* parameters) = 0;
    virtual void log(int level, const char* line) = 0;
    virtual std::uint32_t freeMemory() = 0;
    virtual void afterStatusLine() {}
    [[noreturn]] void exit();
    // The status a run that the host ends early (HostExit, a hang-up, the
    // idle limit) returns: the editor sets it on its way out, since it
    // alone knows whether the message answered is still left to be posted.
    void setEndStatus(int status) { reportedEndStatus = status; }
    int endStatus() const { return reportedEndStatus; }
    // True once the session ended because the caller hung up or stayed
    // silent too long (not because the BBS ended it).
    virtual bool callerLost() const { return false; }

    // The caller's screen or the console showing it changed size (the new
    // sizes are already in values.screenLength and the console): counted,
    // so that the editor lays its screen out again on its next pass. One
    // way in for every cause (a telnet window report, a terminal resize).
    void screenResized() { ++resizes; }
    std::uint32_t screenResizes() const { return resizes; }
    // The spelling dictionary (spelling.h), its words in code page 437 as
    // the editor's text holds them. A host without one has none to open.
    // Opens the dictionary of that name (one already open under that name
    // stays as it is); false when there is none, and then none is open.
    virtual bool spellOpen(const char* /*name*/) { return false; }
    // Whether the open dictionary knows the word; true when none is open.
    virtual bool spellCheck(const char* /*word*/) { return true; }
    // Up to max suggestions for the word, best first, into out; how many.
    virtual int spellSuggest(const char* /*word*/, char (* /*out*/)[Spelling::wordSize], int /*max*/) {
        return 0;
    }

    // In place of the PC BIOS: the timer tick count (18.2 per second) and
    // the release of the time slice, which waits for input at most a tick.
    virtual std::int32_t tickCount() = 0;
    virtual void releaseTimeSlice() = 0;
    // The editor has nothing to do for ticks ticks (negative: until a key
    // comes): sleep until input arrives, those ticks have passed or
    // something of the host's own falls due, whichever is first.
    virtual void idleWait(std::int32_t ticks) = 0;
    // The session's idle time-out: the ticks it may go without a key before
    // the host ends it (0: never), and the ticks left of them now (negative
    // without a limit; 0 at the end). Every key starts the count again.
    virtual std::int32_t idleTimeout() { return 0; }
    virtual std::int32_t idleTicksLeft() { return -1; }

protected:
    // Where print's bytes go besides the local console.
    virtual void sendToCaller(const char* bytes, std::size_t n) = 0;
    // Offers a local extended key to the installed handler; false when
    // there is none or it refused the key.
    bool offerLocalKey(KeyCode key);
    // Blocks (releasing the time slice) until a key byte comes.
    int waitForKey();
    // A display's pause: any key ends it, and a key that sends a sequence
    // is taken whole, so that its tail is never read as typing afterwards.
    void waitForWholeKey();

private:
    // The next byte of a pause, 0 when ticks pass first (negative: no limit)
    // or a local extended key ended it.
    int pauseByte(std::int32_t ticks);

    Console localConsole;
    LocalKeyHandler handler = nullptr;
    int reportedEndStatus = 0;
    std::uint32_t resizes = 0;
    bool pausing = false;
    bool localKeyEndedPause = false;
};

// The host the free host services reach. Set by whoever runs the editor.
Host& currentHost();
void setCurrentHost(Host* host);
