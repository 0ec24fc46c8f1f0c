#pragma once
// Benchmarks only: runs a program under a pseudo-terminal and counts what it
// writes there. It is not part of the editor, so the POSIX calls live here
// rather than behind the host interface.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// A child process on a pseudo-terminal of a fixed size; every byte it writes
// to the terminal is kept in output.
class PtySession {
public:
    PtySession() = default;
    ~PtySession() { stop(); }
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts argv[0] (found through PATH) in dir with the extra environment
    // entries ("NAME=value"); false when the pty or the fork failed.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& dir, int rows = 25, int cols = 80) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid < 0) return false;
        if (pid == 0) exec(argv, env, dir);
        startTime = std::chrono::steady_clock::now();
        return true;
    }

    bool running() const { return pid > 0 && !exited; }
    pid_t processId() const { return pid; }

    void send(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size() && master >= 0) {
            ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    // Reads what the child writes: waits up to firstMs for the first byte,
    // then goes on until nothing came for quietMs. Returns the bytes read.
    std::size_t drain(int firstMs, int quietMs) {
        std::size_t before = output.size();
        int wait = firstMs;
        while (readSome(wait)) wait = quietMs;
        return output.size() - before;
    }

    // Reads whatever comes for ms milliseconds.
    std::size_t listen(int ms) {
        std::size_t before = output.size();
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now()).count();
            if (left <= 0) break;
            readSome(static_cast<int>(left));
        }
        return output.size() - before;
    }

    // Reads until pred(output) holds or timeoutMs passed; true when it held.
    template <class Pred>
    bool readUntil(Pred pred, int timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!pred(output)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            if (!readSome(static_cast<int>(left)) && exited) return pred(output);
        }
        return true;
    }

    // Milliseconds since start.
    double elapsedMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                         startTime).count();
    }

    // Waits for the child to end, reading its output meanwhile.
    bool waitExit(int timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!exited) {
            reap(false);
            if (exited) break;
            if (std::chrono::steady_clock::now() >= end) return false;
            readSome(20);
        }
        return true;
    }

    // Ends the child if it still runs and releases the terminal.
    void stop() {
        if (pid > 0 && !exited) {
            ::kill(pid, SIGTERM);
            if (!waitExit(2000)) {
                ::kill(pid, SIGKILL);
                reap(true);
            }
        }
        if (master >= 0) ::close(master);
        master = -1;
    }

    std::string output;

private:
    [[noreturn]] static void exec(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env, const std::string& dir) {
        if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }

    // One read with a wait of at most ms; false when nothing came.
    bool readSome(int ms) {
        if (master < 0) return false;
        if (hungUp) {
            reap(false);
            ::usleep(static_cast<useconds_t>(ms > 20 ? 20000 : ms * 1000));
            return false;
        }
        pollfd p{master, POLLIN, 0};
        int r = ::poll(&p, 1, ms);
        if (r <= 0) return false;
        char buffer[4096];
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            // EIO: the child closed its side of the terminal.
            hungUp = true;
            reap(false);
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    void reap(bool block) {
        if (pid <= 0 || exited) return;
        int status = 0;
        pid_t r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        if (r == pid) exited = true;
    }

    int master = -1;
    pid_t pid = -1;
    bool exited = false;
    bool hungUp = false;
    std::chrono::steady_clock::time_point startTime;
};

}  // namespace bench
