#pragma once
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/caller_screen.h"
#include "tests/support/pty_session.h"

// A BBS running an external program for a caller, as a test plays it: the
// caller's line as that BBS makes it (a pseudo-terminal in cooked mode or of
// a fixed size, a pass-through socket, or a raw socket that speaks telnet),
// the directory the program starts in, its command line, and the caller's
// screen at the other end.
class BbsRun {
public:
    enum class Line { cookedPty, fixedPty, socket, telnet };

    // The caller's screen rows high (what a telnet client reports).
    explicit BbsRun(Line line, int rows = CallerScreen::defaultRows);
    ~BbsRun();
    BbsRun(const BbsRun&) = delete;
    BbsRun& operator=(const BbsRun&) = delete;

    // The descriptor the program inherits for a socket line (the BBS names
    // it on the command line); -1 for a pty. Valid from construction.
    int programSocket() const { return childEnd; }
    // The pty's size: the rows the BBS gives it.
    int ptyRows = CallerScreen::defaultRows;

    // Starts argv (argv[0] a path) in dir, with PATH as given when not
    // empty; false when it could not.
    bool start(const std::string& dir, const std::vector<std::string>& argv, const std::string& path = {});

    // What the caller types: on a telnet line IAC is doubled and CR goes as
    // CR NUL; a filter may drop bytes first (a BBS's input pump).
    void send(const std::string& bytes);
    std::function<bool(char)> dropsInput;
    // A telnet client's report of its window (80 columns, the screen's
    // rows), as after a resize.
    void tellWindowSize();
    // The caller's window resized: the screen, and on a telnet line the
    // client's report of it.
    void resizeWindow(int rows);
    // A BBS's output pump: LF becomes CR LF before the caller sees it.
    bool lfToCrLf = false;

    bool waitFor(const std::function<bool(const CallerScreen&)>& pred, int timeoutMs = 8000);
    bool waitForText(int row, const std::string& text, int timeoutMs = 8000);
    bool waitForAnyRow(const std::string& text, int timeoutMs = 8000);
    // Telnet commands the program sent (IAC and what follows), in order.
    const std::string& telnetSeen() const { return commands; }
    // Every byte the program sent, as it came.
    const std::string& output() const { return received; }

    // The caller drops the line.
    void hangUp();
    bool waitExit(int timeoutMs);
    int exitStatus() const { return pty.exitStatus(); }  // the waitpid status
    std::string dump() const { return screen->dump(); }
    const CallerScreen& caller() const { return *screen; }

private:
    void feed(const char* bytes, std::size_t n);
    void feedTelnet(unsigned char c, std::string& data);
    void answer(unsigned char verb, unsigned char option);
    void writeLine(const std::string& bytes);

    Line line;
    std::unique_ptr<CallerScreen> screen;
    PtySession pty;  // the caller's end of the line
    int childEnd = -1;
    // Telnet decoding of what the program sends.
    std::string pending;
    std::string commands;
    std::string answered;
    std::string received;
};
