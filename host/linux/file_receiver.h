#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Receives one file from the caller with an external program (rz by
// default), started without a shell in a new private directory, with the
// caller's line as its input and output, a file-size limit and a time
// limit. The one regular file it leaves there is moved to the target, and
// the transfer log gets one line: four characters, the path, a blank, the
// size. Nothing received, nothing logged.
class FileReceiver {
public:
    struct Request {
        std::string target, log;
    };
    // "/D /F=target /L=log"; false when a name is missing.
    static bool parseParameters(const std::string& parameters, Request& request);

    explicit FileReceiver(std::vector<std::string> command) : argv(std::move(command)) {}

    std::uint64_t sizeLimit = 4u << 20;
    int timeLimitMs = 120000;
    // Run in the child before the program starts (the host restores the
    // signal mask there).
    std::function<void()> inChild;

    // Returns true when a file was received; why() says what went wrong.
    bool receive(const Request& request, int inFd, int outFd);
    const std::string& why() const { return problem; }

private:
    std::string makePrivateDir(const std::string& target);
    [[noreturn]] void runChild(const std::string& dir, int inFd, int outFd);
    bool waitChild(pid_t pid);
    bool takeFile(const std::string& dir, const std::string& target, std::uint64_t& size);
    bool writeLog(const std::string& log, const std::string& target, std::uint64_t size);

    std::vector<std::string> argv;
    std::string problem;
};
