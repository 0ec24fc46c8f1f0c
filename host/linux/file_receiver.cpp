#include "host/linux/file_receiver.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "host/file_system.h"
#include "host/transfer_log.h"

namespace {

using Clock = std::chrono::steady_clock;

// An option starts after a blank (or at the start): "/D" alone, or
// "/F=" and "/L=" in either case.
std::size_t optionLength(const std::string& p, std::size_t at) {
    if (at > 0 && p[at - 1] != ' ') return 0;
    if (p.compare(at, 2, "/D") == 0 || p.compare(at, 2, "/d") == 0)
        return at + 2 == p.size() || p[at + 2] == ' ' ? 2 : 0;
    if (at + 3 > p.size() || p[at] != '/' || p[at + 2] != '=') return 0;
    char c = static_cast<char>(p[at + 1] & ~0x20);
    return c == 'F' || c == 'L' ? 3 : 0;
}

std::size_t nextOption(const std::string& p, std::size_t from) {
    for (std::size_t at = from; at < p.size(); ++at)
        if (p[at] == '/' && optionLength(p, at) > 0) return at;
    return std::string::npos;
}

int msSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Writes what the descriptor takes now; false when it is gone.
bool sendSome(int fd, std::string& pending) {
    ssize_t n = ::write(fd, pending.data(), pending.size());
    if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
    return n >= 0 || errno == EAGAIN || errno == EINTR;
}

// Reads what is there; false at end of file or on a broken descriptor.
bool takeSome(int fd, std::string& into) {
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
}

// What a ZMODEM sender takes as the receiver giving up, so that a caller's
// program that started an upload on its own stops it.
const char abortSequence[] = "\x18\x18\x18\x18\x18\x18\x18\x18\x08\x08\x08\x08\x08\x08\x08\x08";

// A sender still sending when the receive fails is told again to stop each
// cancelAgainMs, and what it sends is dropped until the line has been quiet
// for senderQuietMs, but never for longer than drainLimitMs.
constexpr int cancelAgainMs = 1000;
constexpr int senderQuietMs = 1000;
constexpr int drainLimitMs = 60000;

bool writeFully(int fd, const char* bytes, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Puts a file in place at name the way the save does: filled as a new file
// of a fresh name beside it, made here and now, which then replaces name,
// so that a link planted at name is replaced, never written through.
bool replaceFile(const std::string& name, const std::function<bool(int fd)>& fill) {
    std::string scratch = name + ".XXXXXX";
    int fd = FileSystem::makeScratch(scratch);
    if (fd < 0) return false;
    bool ok = fill(fd);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(scratch.c_str(), name.c_str()) == 0;
    if (!ok) FileSystem::removeFile(scratch);
    return ok;
}

bool copyInto(int fd, const std::string& from) {
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return false;
    bool ok = true;
    char buffer[8192];
    for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0 && writeFully(fd, buffer, static_cast<std::size_t>(n));
    }
    ::close(in);
    return ok;
}

// What the program wrote before it ended.
std::string lastWords(int child) {
    std::string words;
    for (char buffer[4096];;) {
        ssize_t n = ::read(child, buffer, sizeof buffer);
        if (n <= 0) break;
        words.append(buffer, static_cast<std::size_t>(n));
    }
    return words;
}

// Gives what is left for the caller a moment to reach them, waking only
// when the line takes more.
void sendLast(int outFd, std::string& toCaller) {
    constexpr int lastWordsMs = 2000;
    Clock::time_point start = Clock::now();
    while (!toCaller.empty() && sendSome(outFd, toCaller) && !toCaller.empty()) {
        int left = lastWordsMs - msSince(start);
        pollfd p{outFd, POLLOUT, 0};
        if (left <= 0 || ::poll(&p, 1, left) == 0) return;
    }
}

// Without a descriptor for the program's end (a kernel before pidfd_open),
// the relay asks after it this often; more often once the program has
// closed its line, which it mostly does on its way out.
constexpr int childCheckMs = 1000;
constexpr int closedChildCheckMs = 20;

// The program's end as a descriptor that becomes readable when it ends,
// however it ends and whatever it did with its line; -1 where the kernel
// has none to give.
int endDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

}  // namespace

bool FileReceiver::parseParameters(const std::string& parameters, Request& request) {
    for (std::size_t at = nextOption(parameters, 0); at != std::string::npos;) {
        std::size_t length = optionLength(parameters, at);
        std::size_t next = nextOption(parameters, at + length);
        std::size_t valueEnd = next == std::string::npos ? parameters.size() : next;
        std::string value = parameters.substr(at + length, valueEnd - at - length);
        std::size_t last = value.find_last_not_of(' ');
        value.resize(last == std::string::npos ? 0 : last + 1);
        char option = static_cast<char>(parameters[at + 1] & ~0x20);
        if (length == 3 && option == 'F') request.target = value;
        if (length == 3 && option == 'L') request.log = value;
        at = next;
    }
    return !request.target.empty() && !request.log.empty();
}

std::string FileReceiver::makePrivateDir(const std::string& target) {
    // Next to the target, so the file can be renamed into place.
    std::size_t slash = target.rfind('/');
    std::string near = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& base : {near, std::string(tmp && *tmp ? tmp : "/tmp") + "/"}) {
        std::string pattern = base + ".quorvex-receive-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) return pattern;  // mode 0700
    }
    return {};
}

void FileReceiver::runChild(const std::string& dir, int lineFd) {
    if (inChild) inChild();
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    rlimit limit{static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int quiet = ::open("/dev/null", O_WRONLY);
    if (lineFd < 2 || quiet < 0) ::_exit(126);
    ::dup2(lineFd, 0);
    ::dup2(lineFd, 1);
    ::dup2(quiet, 2);  // the program's chatter must not reach the caller
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    std::vector<char*> args;
    for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

bool FileReceiver::finished(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) {
        failed = Failure::tooLarge;
        problem = "upload larger than the limit of " + std::to_string(sizeLimit) + " bytes";
        return false;
    }
    problem = WIFSIGNALED(status)
                  ? "receive program ended by signal " + std::to_string(WTERMSIG(status))
                  : "receive program failed with status " + std::to_string(WEXITSTATUS(status));
    return false;
}

int FileReceiver::untilNextLimit(int elapsedMs, int quietMs, UploadWatch::State upload,
                                 bool childOpen) const {
    int next = timeLimitMs - elapsedMs;
    if (upload == UploadWatch::State::waiting) {
        next = std::min(next, uploadWaitMs - elapsedMs);
        if (idleLimitMs > 0) next = std::min(next, idleLimitMs - quietMs);
    }
    if (childEnd < 0) next = std::min(next, childOpen ? childCheckMs : closedChildCheckMs);
    return std::max(next, 0);
}

const char* FileReceiver::leaveReason(int elapsedMs, int quietMs, UploadWatch::State upload) {
    if (elapsedMs >= timeLimitMs) return "receive program took too long";
    if (upload == UploadWatch::State::waiting && idleLimitMs > 0 && quietMs >= idleLimitMs) {
        failed = Failure::idle;
        return "no key for too long";
    }
    if (upload == UploadWatch::State::waiting && elapsedMs >= uploadWaitMs) return "no upload began";
    if (upload == UploadWatch::State::cancelled) return "cancelled by the caller";
    return nullptr;
}

void FileReceiver::stopSender(int inFd, int outFd) {
    std::string abort = abortSequence;
    sendSome(outFd, abort);
    Clock::time_point start = Clock::now(), cancelled = start, heard = start;
    while (msSince(heard) < senderQuietMs && msSince(start) < drainLimitMs) {
        pollfd p[2] = {{inFd, POLLIN, 0}, {stopRequested ? stopFd : -1, POLLIN, 0}};
        ::poll(p, 2, senderQuietMs - msSince(heard) + 1);
        if ((p[1].revents & POLLIN) && stopRequested && stopRequested()) return;
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        std::string raw, dropped, replies;
        bool open = takeSome(inFd, raw);
        lineToChild(raw, dropped, replies);  // through the line's protocol, so it stays in step
        if (!open) return;
        heard = Clock::now();
        if (msSince(cancelled) >= cancelAgainMs) {
            abort = abortSequence;
            sendSome(outFd, abort);
            cancelled = heard;
        }
    }
}

void FileReceiver::endChild(pid_t pid) {
    // A moment to end cleanly (and tell the sender), then no more.
    constexpr int cleanEndMs = 500;
    ::kill(pid, SIGTERM);
    if (childEnd >= 0) {
        pollfd p{childEnd, POLLIN, 0};
        Clock::time_point start = Clock::now();
        for (int left = cleanEndMs; left > 0; left = cleanEndMs - msSince(start)) {
            int n = ::poll(&p, 1, left);
            if (n > 0 || (n < 0 && errno != EINTR)) break;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    } else {
        for (int waited = 0; waited < cleanEndMs; waited += 10) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            ::poll(nullptr, 0, 10);
        }
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

// Copies bytes both ways until the program ends, watching the caller's
// side until the upload begins, the clock and the stop descriptor. It
// sleeps until one of them has something or the next limit falls due: a
// caller who has not begun the upload costs no wake-ups while waiting.
bool FileReceiver::relay(pid_t pid, int child, int inFd, int outFd) {
    Clock::time_point start = Clock::now(), heard = start - std::chrono::milliseconds(quietBeforeMs);
    UploadWatch watch;
    std::string toChild, toCaller;
    bool callerOpen = true, childOpen = true;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            childToLine(lastWords(child), toCaller);
            sendLast(outFd, toCaller);
            if (finished(status)) return true;
            if (watch.state() == UploadWatch::State::begun && callerOpen) stopSender(inFd, outFd);
            return false;
        }
        if (const char* leave = leaveReason(msSince(start), msSince(heard), watch.state())) {
            endChild(pid);
            problem = leave;
            if (watch.state() == UploadWatch::State::begun && callerOpen) {
                stopSender(inFd, outFd);
            } else {
                std::string abort = abortSequence;
                sendSome(outFd, abort);
            }
            return false;
        }
        // A descriptor is watched only for what is wanted of it now: one
        // that has hung up would otherwise wake the relay again and again.
        short fromChild = static_cast<short>((childOpen && toCaller.empty() ? POLLIN : 0) |
                                             (toChild.empty() ? 0 : POLLOUT));
        pollfd p[5] = {{callerOpen && toChild.empty() ? inFd : -1, POLLIN, 0},
                       {fromChild != 0 ? child : -1, fromChild, 0},
                       {toCaller.empty() ? -1 : outFd, POLLOUT, 0},
                       {stopRequested ? stopFd : -1, POLLIN, 0},
                       {childEnd, POLLIN, 0}};
        ::poll(p, 5, untilNextLimit(msSince(start), msSince(heard), watch.state(), childOpen));
        if ((p[3].revents & POLLIN) && stopRequested && stopRequested()) {
            endChild(pid);
            problem = "ended by the host";
            return false;
        }
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::size_t from = toChild.size();
            std::string raw;
            bool open = takeSome(inFd, raw);
            if (!raw.empty()) heard = Clock::now();
            lineToChild(raw, toChild, toCaller);
            if (!open) {
                callerOpen = false;  // the program sees the end of the line too
                if (toChild.empty()) ::shutdown(child, SHUT_WR);
            }
            for (std::size_t i = from; i < toChild.size(); ++i)
                watch.feed(static_cast<std::uint8_t>(toChild[i]));
        }
        if (p[1].revents & (POLLIN | POLLHUP)) {
            std::string raw;
            if (!takeSome(child, raw)) childOpen = false;
            childToLine(raw, toCaller);
        }
        if (!toChild.empty() && (p[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            if (!sendSome(child, toChild)) toChild.clear();  // the program reads no more
            if (toChild.empty() && !callerOpen) ::shutdown(child, SHUT_WR);
        }
        if (p[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
            if (!sendSome(outFd, toCaller)) toCaller.clear();  // the caller is gone
        }
    }
}

void FileReceiver::lineToChild(const std::string& raw, std::string& toChild, std::string& toCaller) const {
    if (fromLine)
        fromLine(raw, toChild, toCaller);
    else
        toChild += raw;
}

void FileReceiver::childToLine(const std::string& raw, std::string& toCaller) const {
    if (toLine)
        toLine(raw, toCaller);
    else
        toCaller += raw;
}

bool FileReceiver::takeFile(const std::string& dir, const std::string& target, std::uint64_t& size) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    std::string found;
    int entries = 0;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        ++entries;
        found = e->d_name;
    }
    ::closedir(d);
    if (entries != 1) {
        problem = entries == 0 ? "nothing received" : "more than one file received";
        return false;
    }
    std::string path = dir + "/" + found;
    struct stat st;
    // lstat: a link or a directory is not a received file.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "received something that is not a file";
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    if (::rename(path.c_str(), target.c_str()) == 0) return true;
    // The private directory is on another file system: a copy, made as
    // every file put in the node is.
    if (replaceFile(target, [&](int fd) { return copyInto(fd, path); })) return true;
    problem = std::string("cannot store the received file: ") + std::strerror(errno);
    return false;
}

bool FileReceiver::writeLog(const std::string& log, const char* tag, const std::string& target,
                            std::uint64_t size) {
    std::string line = tag + target + " " + std::to_string(size) + "\r\n";
    return replaceFile(log, [&](int fd) { return writeFully(fd, line.data(), line.size()); });
}

bool FileReceiver::receive(const Request& request, int inFd, int outFd) {
    problem.clear();
    failed = Failure::none;
    if (argv.empty()) {
        problem = "no receive command";
        return false;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        problem = "cannot make the program's line";
        return false;
    }
    std::string dir = makePrivateDir(request.target);
    if (dir.empty()) {
        problem = "cannot make a private directory";
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }
    bool ok = false;
    pid_t pid = ::fork();
    if (pid == 0) runChild(dir, pair[1]);
    ::close(pair[1]);
    ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    std::uint64_t size = 0;
    if (pid < 0) {
        problem = "cannot start the receive program";
    } else {
        childEnd = endDescriptor(pid);
        ok = relay(pid, pair[0], inFd, outFd) && takeFile(dir, request.target, size);
        if (childEnd >= 0) ::close(childEnd);
        childEnd = -1;
    }
    ::close(pair[0]);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (ok && !writeLog(request.log, TransferLog::receivedTag, request.target, size)) {
        problem = "cannot write the transfer log";
        ok = false;
    }
    // The editor is told why nothing came; nothing stale stands at the
    // target that the line names.
    if (failed == Failure::tooLarge && FileSystem::removeFile(request.target))
        writeLog(request.log, TransferLog::refusedTag, request.target, sizeLimit);
    if (!ok && failed == Failure::none) failed = Failure::other;
    return ok;
}
