#pragma once
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/caller_screen.h"
#include "tests/support/pty_session.h"

// The quorvex executable on a pseudo-terminal of 80x25, run in a fresh copy
// of the demo node directory, with the other end of the line kept as a
// caller's screen. Every byte the program writes is kept and fed to the
// screen.
class EditorSession {
public:
    explicit EditorSession(CallerScreen::Kind kind = CallerScreen::Kind::ansi437,
                           int rows = CallerScreen::defaultRows);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // The executable started; a test may point it at a copy with other
    // files beside it.
    std::string executable = QUORVEX_EXE;

    // The node directory (a temporary copy of the demo node); exists from
    // construction, so a test can change it before start.
    const std::string& dir() const { return nodeDir; }
    std::string path(const std::string& name) const { return nodeDir + "/" + name; }
    bool exists(const std::string& name) const;
    std::string fileBytes(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& bytes) const;

    // The terminal answers each Device Attributes query (ESC [ c) the program
    // sends with these bytes, as the caller's terminal would; empty (the
    // default): it never answers. Set before start.
    void answerDeviceAttributes(const std::string& answer) { daAnswer = answer; }

    // Starts the program with these options; false when it could not.
    // inChild runs in the child just before the program replaces it (to
    // set limits or drop privileges); it may _exit to refuse.
    bool start(const std::vector<std::string>& options, const std::function<void()>& inChild = {});
    // Starts it with the caller on a socket (descriptor socketFd in the
    // program, named by the options), the way a BBS hands over its
    // caller's connection; the session keeps the other end.
    static constexpr int socketFd = 3;
    bool startOnSocket(const std::vector<std::string>& options);
    void send(const std::string& bytes);
    // The terminal resized to rows (the pty and the screen alike), the
    // program told by SIGWINCH; false when it could not be.
    bool resize(int rows);

    // Reads until pred holds (checked after every read) or timeoutMs passed.
    bool waitFor(const std::function<bool(const CallerScreen&)>& pred, int timeoutMs = 4000);
    bool waitForText(int row, const std::string& text, int timeoutMs = 4000);
    bool waitForAnyRow(const std::string& text, int timeoutMs = 4000);
    bool waitForOutput(const std::string& bytes, int timeoutMs = 4000);
    // Reads until nothing came for quietMs, at most maxMs in all.
    void settle(int quietMs = 150, int maxMs = 3000);
    // Reads for ms, whatever comes.
    void pumpFor(int ms);

    // Closes the master side: the line drops.
    void hangUp();
    // Waits for the program to end; false when it had not after timeoutMs.
    bool waitExit(int timeoutMs);
    bool exited() const { return line.exited(); }
    int exitStatus() const { return line.exitStatus(); }  // the waitpid status
    pid_t processId() const { return line.processId(); }
    int masterFd() const { return line.fd(); }

    // True when the line reads lines with echo again, as before the
    // program took it raw.
    bool lineIsCooked() const;

    // Processor time used so far (user and system), in clock ticks.
    long cpuTicks() const { return line.cpuTicks(); }

    // Runs program with its standard input and output on the line until it
    // ends (a file transfer from the caller's side), relaying the bytes so
    // that its own terminal handling never touches the line's; the
    // program's output is not shown on the screen. Its waitpid status, -1
    // when it could not start or did not end within timeoutMs.
    int runOnLine(const std::vector<std::string>& program, int timeoutMs);
    // The same with the bytes coded both ways (a telnet client's program).
    int runOnLine(const std::vector<std::string>& program, int timeoutMs, const PtySession::Coding& coding);

    const CallerScreen& screen() const { return *caller; }
    const std::string& output() const { return line.output; }
    std::string dump() const { return caller->dump(); }

private:
    Spawn spawnOf(const std::vector<std::string>& options) const;
    void answerQueries();

    std::unique_ptr<CallerScreen> caller;
    std::string nodeDir;
    std::string daAnswer;
    std::size_t queriesSeenUpTo = 0;  // the output is searched for queries from here
    PtySession line;
};

// Runs the program without a terminal (standard input from /dev/null) and
// collects what it writes.
struct CommandResult {
    int exitCode = -1;  // -1: did not end normally
    std::string out, err;
};
// Runs the program with standard input at /dev/null, in dir (else here).
CommandResult runQuorvex(const std::vector<std::string>& options, int timeoutMs = 5000,
                         const std::string& dir = {});
