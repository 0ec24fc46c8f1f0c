#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/linux/caller_line.h"
#include "host/linux/host_config.h"
#include "host/linux/hunspell_dictionary.h"
#include "host/linux/local_view.h"
#include "host/linux/signal_watch.h"
#include "host/linux/telnet_filter.h"
#include "host/linux/terminal_keys.h"
#include "host/utf8_codec.h"

// The host on Linux: a door runtime that plays the BBS. The caller is on a
// terminal, pipe or socket (or, locally, the sysop at this terminal, who
// sees the console drawn on it); the clock is monotonic; waiting for input
// sleeps at most a tick; a hang-up or a signal ends the editor as HostExit
// does and gives the terminal back as it was.
class LinuxHost : public Host {
public:
    enum class Mode : std::uint8_t { caller, local };
    enum class End : std::uint8_t { none, returned, exitCalled, hangUp, idle, signal };

    LinuxHost(Mode mode, int inFd, int outFd, const HostConfig& config);
    ~LinuxHost() override;

    // How the caller's line speaks (before start): the telnet protocol, a
    // UTF-8 terminal. The local console and, with Mode::local, the sysop's
    // terminal are not touched by either.
    void setLineCoding(bool telnet, bool utf8);
    // Takes the line (raw mode, signals, the local view); false with error.
    bool start(std::string& error);
    // With telnet: asks the caller's side for its window size and waits for
    // the answer at most timeoutMs; the rows, or 0 when none came. What the
    // caller types meanwhile is kept for the editor.
    int askWindowRows(int timeoutMs);
    // Whether the window sets the screen length (not when the command line
    // fixed it): a telnet report or a resize of a caller's terminal line
    // during the session, the sysop's terminal from the start (set before
    // start).
    void followWindowReports(bool on) { followWindow = on; }
    // A caller's console grid as tall as the caller's screen (and a row
    // for the bottom row's keeping), at most ROWS when the sysop set it;
    // the sysop's own console follows the terminal (fitLocalView).
    void fitCallerConsole();
    // Calls the entry point as the BBS would; returns the exit status.
    int run(const std::function<int()>& entry);
    End endReason() const { return ending; }
    bool callerLost() const override { return ending == End::hangUp || ending == End::idle; }
    // Flushes and gives the terminal back (idempotent; run does it too).
    void finish();

    // Host services
    void sendRawChar(std::uint8_t c) override;
    bool remoteOutputOn() override { return mode == Mode::caller && !line.gone(); }
    int getKey() override;
    bool keyIsRemote() override { return lastRemote; }
    void menuFunction(int function, const char* parameters) override;
    void log(int level, const char* text) override;
    std::uint32_t freeMemory() override { return config.freeMemory; }
    // Where log lines go when no LOGFILE is set or it cannot be written:
    // the system log (identity "quorvex"); tests put their own sink here.
    std::function<void(const std::string&)> systemLog = toSyslog;
    static void toSyslog(const std::string& line);
    std::int32_t tickCount() override;
    void releaseTimeSlice() override;
    void idleWait(std::int32_t ticks) override;
    std::int32_t idleTimeout() override;
    std::int32_t idleTicksLeft() override;
    // The system's Hunspell dictionaries (/usr/share/hunspell).
    bool spellOpen(const char* name) override { return dictionary.open(name); }
    bool spellCheck(const char* word) override { return dictionary.check(word); }
    int spellSuggest(const char* word, char (*out)[Spelling::wordSize], int max) override {
        return dictionary.suggest(word, out, max);
    }

protected:
    void sendToCaller(const char* bytes, std::size_t n) override;

private:
    static constexpr std::int64_t nanosPerTickTimes91 = 5000000000LL;  // a tick is 5e9/91 ns
    static constexpr std::int64_t noDeadline = INT64_MAX;

    std::int64_t nanosNow() const;
    std::int32_t ticksAt(std::int64_t nanos) const;
    int millisToNextTick() const;
    std::int64_t idleLimitTicks() const;
    bool readyToSleep();
    std::int64_t nanosAtTick(std::int32_t tick) const;
    // When the host next has something of its own to do while the editor
    // sleeps (a lone local Esc, the idle time-out, the console's clock).
    std::int64_t hostDeadline(std::int64_t now) const;
    void takeSignals();
    // Ends the run when the session is over; a hang-up only when sleeping.
    void checkEnd(bool sleeping);
    bool inputWaiting() const;  // a byte or key the editor has not been given
    int nextLocalKey();
    int nextCallerKey();
    int nextLineByte();  // the caller's next data byte after the telnet filter, -1 when none
    void filterArrived();
    // A size changed: the caller's window report or the terminal's resize.
    void windowChanged();
    int callerWindowRows();        // 0 when the line does not tell
    int lineTerminalRows() const;  // the caller's terminal line's rows; 0: not a terminal
    bool lineDataWaiting() const { return lineDataHead < lineData.size(); }
    void sendToLine(const char* bytes, std::size_t n);
    void drawLocal();
    std::string statusBar() const;
    void noteKey() { lastKeyTick = tickCount(); }

    Mode mode;
    HostConfig config;
    CallerLine line;
    SignalWatch signals;
    TerminalKeys keys;
    std::unique_ptr<LocalView> view;
    int terminalRows = 0;  // the sysop's terminal's height; 0: not known
    int lineRows = 0;      // a caller's terminal line's rows when last looked at
    // Reads the sysop's terminal's height and fits the console, the
    // screen length and the view to it.
    void fitLocalView();
    bool telnet = false;
    bool utf8 = false;
    bool followWindow = false;
    bool inSession = false;  // the entry point runs: a window report is a resize
    TelnetFilter telnetFilter;
    Utf8Codec codec;
    HunspellDictionary dictionary;
    std::string lineData;  // the caller's bytes with the telnet protocol taken out
    std::size_t lineDataHead = 0;
    std::string replies, encoded, escaped;  // kept so that output does not allocate each time
    std::int64_t startNanos;
    std::int32_t lastKeyTick = 0;
    bool lastRemote = false;
    bool started = false;
    bool finished = false;
    End ending = End::none;
    int endSignal = 0;
    bool hungUp = false;  // SIGHUP came
};
