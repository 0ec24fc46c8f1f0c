#pragma once
// For the end-to-end tests and the benchmarks only: they start real
// programs and talk to them over a line, so the POSIX calls live here
// rather than behind the host interface.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// How a child program is started: its words, its environment and where.
struct Spawn {
    std::vector<std::string> argv;  // argv[0] a path, or a name found through PATH
    std::vector<std::string> env;   // "NAME=value", set in the child
    std::string dir;                // where it starts; empty: here
    // Runs in the child just before the program replaces it (to set limits
    // or drop privileges); it may _exit to refuse.
    std::function<void()> inChild;
};

// Replaces the calling (child) process by the program: 126 when dir cannot
// be entered, 127 when the program cannot be run.
[[noreturn]] void execSpawn(const Spawn& spawn);

// A child program with its line, the near end of which is kept here: a
// pseudo-terminal or a socket. Every byte the program writes on the line is
// kept in output and handed to onBytes as it comes.
class PtySession {
public:
    PtySession() = default;
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts the program on a pseudo-terminal of rows x cols, in the given
    // terminal mode (null: the system's default); false when the pty or the
    // fork failed.
    bool start(const Spawn& spawn, int rows, int cols, const termios* mode = nullptr);

    // Makes the socket pair of a socket line and returns the descriptor of
    // the program's end, which it inherits under that number (so a command
    // line can name it before start); -1 when it could not.
    int openSocket();
    // Starts the program on the socket line (opened here unless openSocket
    // did it), its end also at each descriptor in at (none: only under its
    // own number); standard input and output not in at read and write
    // /dev/null, standard error too when quietErrors.
    bool startOnSocket(const Spawn& spawn, const std::vector<int>& at = {}, bool quietErrors = false);

    // Gives the pseudo-terminal a new size and tells the program by
    // SIGWINCH, as a terminal emulator does when its window is resized;
    // false when the line is no pty or the program is gone.
    bool resize(int rows, int cols);

    // Writes all of bytes to the program; false when the line took less.
    bool send(const std::string& bytes);

    // One read with a wait of at most ms; false when nothing came. Once the
    // line is gone it only looks for the program's end, pausing up to 20 ms.
    bool readSome(int ms);
    // Reads until done() holds or timeoutMs passed; with stopAtExit also
    // once the program ended and left nothing more on the line. The last
    // answer of done().
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs, bool stopAtExit = false);
    // Reads whatever comes for ms milliseconds.
    std::size_t pumpFor(int ms);
    // Waits up to firstMs for the first byte, then reads until nothing came
    // for quietMs, at most maxMs in all (negative: no limit). The bytes read.
    std::size_t drain(int firstMs, int quietMs, int maxMs = -1);

    // Waits for the program to end, reading meanwhile, and takes what it
    // wrote last; false when it had not ended after timeoutMs.
    bool waitExit(int timeoutMs);
    // Ends the program if it still runs: with graceMs, SIGTERM first and
    // that long to end; then SIGKILL. Closes the near end.
    void stop(int graceMs = 0);
    // Closes the near end: the line drops.
    void hangUp();
    // Looks (without waiting) whether the program has ended.
    void reap(bool block = false);

    // Runs another program with its standard input and output on this line
    // (its standard error on /dev/null) until it ends, relaying the bytes
    // both ways, so that its own terminal handling never touches the
    // line's; what passes is not kept in output. Its waitpid status, -1
    // when it could not start or did not end within timeoutMs.
    int relayThrough(const Spawn& spawn, int timeoutMs);
    // The same on a line with a protocol of its own (telnet): what the
    // program writes goes through toLine, what the line brings through
    // toProgram; each appends its bytes to out.
    struct Coding {
        std::function<void(const char*bytes, std::size_t n, std::string&out)> toLine, toProgram;
    };
    int relayThrough(const Spawn& spawn, int timeoutMs, const Coding& coding);

    bool running() const { return pid > 0 && !ended; }
    bool exited() const { return ended; }
    bool lineGone() const { return gone; }
    int exitStatus() const { return status; }  // the waitpid status, -1 until it ended
    pid_t processId() const { return pid; }
    int fd() const { return nearEnd; }  // the pty master or the near socket

    // Processor time the program used so far (user and system), in clock
    // ticks and in milliseconds; -1 when it cannot be read.
    long cpuTicks() const;
    double cpuMs() const;
    // Milliseconds since start.
    double elapsedMs() const;

    std::string output;
    std::function<void(const char*, std::size_t)> onBytes;

private:
    pid_t pid = -1;
    int nearEnd = -1;
    int farEnd = -1;  // the program's end of a socket line, until start
    bool ended = false;
    bool gone = false;
    int status = -1;
    std::chrono::steady_clock::time_point startedAt;
};
