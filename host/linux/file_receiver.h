#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/linux/upload_watch.h"

// Receives one file from the caller with an external program (rz by
// default), started without a shell in a new private directory, with a
// file-size limit and a time limit. The host relays between the caller's
// line and the program, so it can leave the receive when no upload begins
// in time, when the caller cancels before it begins, or when the host must
// end (a signal): the program is ended then, not waited for. A receive that
// fails once the upload has begun tells the sender to stop and drops what
// it still sends, which would otherwise be read as the caller's keys. The
// one regular file it leaves is moved to the target, and the transfer log
// gets one line: four characters, the path, a blank, the size. Nothing
// received, nothing logged, except an upload refused as too large, whose
// line says so (TransferLog::refusedTag).
class FileReceiver {
public:
    struct Request {
        std::string target, log;
    };
    // "/D /F=target /L=log"; a name runs to the next option, blanks and
    // all. False when a name is missing.
    static bool parseParameters(const std::string& parameters, Request& request);

    explicit FileReceiver(std::vector<std::string> command) : argv(std::move(command)) {}

    std::uint64_t sizeLimit = 4u << 20;
    int timeLimitMs = 120000;
    int uploadWaitMs = 30000;  // no upload begun by then: the receive is left
    // Nothing from the caller for this long while no upload has begun: the
    // caller is idle, and the session is to end (0: no limit). The caller
    // had been quiet for quietBeforeMs when the receive began.
    int idleLimitMs = 0;
    int quietBeforeMs = 0;
    // When stopFd becomes readable, stopRequested says whether to end the
    // receive now.
    int stopFd = -1;
    std::function<bool()> stopRequested;
    // A line with a protocol of its own (telnet): what the caller sends is
    // decoded before the program sees it, with the answers owed to the
    // caller's side in replies, and what the program sends is encoded for
    // the line. Unset: the bytes go as they are.
    std::function<void(const std::string& raw, std::string& data, std::string& replies)> fromLine;
    std::function<void(const std::string& raw, std::string& out)> toLine;
    // Run in the child before the program starts (the host restores the
    // signal mask there).
    std::function<void()> inChild;

    // What went wrong, where the host acts on it.
    enum class Failure : std::uint8_t { none, other, idle, tooLarge };

    // Returns true when a file was received; why() says what went wrong.
    bool receive(const Request& request, int inFd, int outFd);
    const std::string& why() const { return problem; }
    Failure failure() const { return failed; }

private:
    std::string makePrivateDir(const std::string& target);
    [[noreturn]] void runChild(const std::string& dir, int lineFd);
    bool relay(pid_t pid, int child, int inFd, int outFd);
    void lineToChild(const std::string& raw, std::string& toChild, std::string& toCaller) const;
    void childToLine(const std::string& raw, std::string& toCaller) const;
    bool finished(int status);
    void stopSender(int inFd, int outFd);
    const char* leaveReason(int elapsedMs, int quietMs, UploadWatch::State upload);
    // Milliseconds the relay may sleep before a limit falls due (or, with
    // no descriptor for the program's end, before it asks after it).
    int untilNextLimit(int elapsedMs, int quietMs, UploadWatch::State upload, bool childOpen) const;
    void endChild(pid_t pid);
    bool takeFile(const std::string& dir, const std::string& target, std::uint64_t& size);
    bool writeLog(const std::string& log, const char* tag, const std::string& target, std::uint64_t size);

    std::vector<std::string> argv;
    std::string problem;
    Failure failed = Failure::none;
    int childEnd = -1;  // readable once the program has ended; -1: none to be had
};
