#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"

// A host for tests: a test sets its values, queues the keys of the caller
// and of the local keyboard (with the tick at which each arrives), drives
// its clock, and afterwards reads what was printed, what went out raw, the
// log and the local console.
class ScriptedHost : public Host {
public:
    explicit ScriptedHost(int displayRows = 25);
    ~ScriptedHost() override;

    // --- the script ---
    // Bytes typed by the caller (remote) or at the local keyboard, arriving
    // at the given tick (now when negative).
    void typeCaller(const std::string& bytes, std::int32_t atTick = -1);
    void typeLocal(const std::string& bytes, std::int32_t atTick = -1);
    // An extended key pressed at the local keyboard: offered to the
    // installed handler; a refused key is kept in refusedKeys.
    void pressLocal(KeyCode key, std::int32_t atTick = -1);
    // The caller's screen becomes rows lines at the given tick, the local
    // console one row more (as at start, a row below the editor's), and
    // the host tells the editor it changed.
    void resize(int rows, std::int32_t atTick = -1);
    bool inputPending() const { return !script.empty(); }

    // Runs body as the host's call of the editor's entry point; false when
    // the run ended through HostExit (or because the script ran out).
    bool run(const std::function<void()>& body);

    // --- what a test sets ---
    std::int32_t ticks = 0;
    std::int32_t tickStep = 0;  // ticks added by each release of the time slice
    // Off: an idle wait passes time as a release does (tickStep). On: it
    // sleeps as a real host does, the clock jumping to the wait's end or to
    // the next scripted input, whichever comes first.
    bool idleJumps = false;
    bool remoteOutput = true;
    std::uint32_t freeBytes = 125534;
    // Consecutive empty polls after which a run with nothing left to
    // deliver is ended, so that a test never hangs.
    long idleLimit = 20000;
    // When the script runs out the caller hangs up (instead of the run
    // simply being ended).
    bool hangUpAtEnd = false;
    // Ticks without a key after which the host ends the session, as the
    // Linux host's IDLETIMEOUT does: the caller counts as lost (0: never).
    std::int32_t sessionIdleTicks = 0;
    std::function<void(int function, const std::string& parameters)> onMenuFunction;
    std::function<void(ScriptedHost&)> onRelease;  // after each release or idle wait
    // The dictionaries a test gives, by name, in UTF-8 as the system's
    // are: the words each knows (a capitalised form of a known word is
    // known too) and the suggestions for words it lacks. The host converts
    // from and to the editor's code page 437 as the Linux host does.
    struct Dictionary {
        std::vector<std::string> words;
        std::map<std::string, std::vector<std::string>> suggestions;
    };
    std::map<std::string, Dictionary> dictionaries;

    // --- what a test reads ---
    std::string printed;  // HostPrintf output
    std::string raw;      // HostSendRawChar output
    std::string wire;     // both, in the order they went to the caller
    std::vector<std::string> logLines;
    std::vector<KeyCode> refusedKeys;
    std::vector<std::string> displayedFiles;
    std::vector<std::string> menuCalls;
    std::string idleCalls;  // "AB" for each pass of a key wait
    long releases = 0;
    struct IdleWait {
        std::int32_t at;     // the tick it began
        std::int32_t ticks;  // what the editor asked for (negative: until input)
    };
    std::vector<IdleWait> idleWaits;
    long afterStatusLineCalls = 0;
    std::vector<std::string> spellOpened;   // each name asked for
    std::vector<std::string> spellChecked;  // each word looked up, in UTF-8
    bool exitCalled = false;
    bool scriptExhausted = false;
    bool idledOut = false;  // sessionIdleTicks passed without a key

    void clearOutput() {
        printed.clear();
        raw.clear();
        wire.clear();
    }

    // Host services
    void sendRawChar(std::uint8_t c) override;
    bool remoteOutputOn() override { return remoteOutput; }
    int getKey() override;
    bool keyIsRemote() override { return lastRemote; }
    void idleA() override { idleCalls += 'A'; }
    void idleB() override { idleCalls += 'B'; }
    int displayFile(const char* name, int a, int b) override;
    void menuFunction(int function, const char* parameters) override;
    void log(int level, const char* line) override;
    std::uint32_t freeMemory() override { return freeBytes; }
    void afterStatusLine() override { ++afterStatusLineCalls; }
    bool callerLost() const override { return lost; }
    std::int32_t tickCount() override { return ticks; }
    void releaseTimeSlice() override;
    void idleWait(std::int32_t ticks) override;
    std::int32_t idleTimeout() override { return sessionIdleTicks > 0 ? sessionIdleTicks : 0; }
    std::int32_t idleTicksLeft() override;
    bool spellOpen(const char* name) override;
    bool spellCheck(const char* word) override;
    int spellSuggest(const char* word, char (*out)[Spelling::wordSize], int max) override;

protected:
    void sendToCaller(const char* bytes, std::size_t n) override;

private:
    struct Input {
        std::int32_t tick;
        bool remote;
        int byte;  // 0 for an extended key or a resize
        KeyCode extended;
        int rows = 0;  // a resize to so many rows
    };
    void queue(const std::string& bytes, bool remote, std::int32_t atTick);
    // Ends the session once sessionIdleTicks have passed since the last key.
    void checkIdleEnd();

    std::deque<Input> script;
    bool lastRemote = false;
    long emptyPolls = 0;
    bool lost = false;
    std::int32_t lastKeyTick = 0;
    const Dictionary* openDictionary = nullptr;
    Spelling::Encoding utf8{"UTF-8"};
};
