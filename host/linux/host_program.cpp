#include "host/linux/host_program.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "host/dos_file.h"
#include "host/entry_point.h"
#include "host/linux/drop_file.h"
#include "host/linux/host_config.h"
#include "host/linux/host_options.h"
#include "host/linux/linux_host.h"
#include "host/version.h"

namespace {

// How long start-up waits for a telnet client to tell its window size.
constexpr int windowSizeWaitMs = 400;

int refuse(const std::string& why) {
    std::fprintf(stderr, "quorvex: %s\n", why.c_str());
    return 2;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The handle a BBS hands over as the caller's socket must be one: anything
// else (a stale number naming a file) would be written into. A terminal is
// taken too, as Magicka hands its SSH callers' pty over as the socket, but
// it carries no telnet. Empty when usable.
std::string socketProblem(int fd, bool& terminal) {
    terminal = false;
    std::string named = "descriptor " + std::to_string(fd) + ", handed over as the caller's socket,";
    struct stat st;
    if (::fstat(fd, &st) != 0) return named + " is not open";
    if (S_ISSOCK(st.st_mode)) return {};
    terminal = ::isatty(fd) != 0;
    if (terminal) return {};
    const char* kind = S_ISREG(st.st_mode)    ? "a regular file"
                       : S_ISDIR(st.st_mode)  ? "a directory"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                                              : "a device";
    return named + " is " + kind + ", not a socket";
}

}  // namespace

std::string HostProgram::programPath(const char* argv0) {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
    if (::realpath(argv0, buffer) != nullptr) return buffer;
    return argv0;
}

int HostProgram::run(int argc, char** argv, Entry entry) {
    HostOptions options;
    if (!options.parse(argc, argv)) return refuse(options.error() + " (try --help)");
    if (options.action == HostOptions::Action::help) {
        std::fputs(HostOptions::usage().c_str(), stdout);
        return 0;
    }
    if (options.action == HostOptions::Action::version) {
        std::printf("quorvex %s\n", quorvexVersion);
        return 0;
    }
    HostConfig config;
    if (!options.hostConfig.empty() && !config.load(options.hostConfig)) return refuse(config.error());
    DropFile drop;
    bool haveDrop = !options.dropFile.empty();
    if (haveDrop && !drop.load(options.dropFile)) return refuse(drop.error());
    if (!options.systemDir.empty() && !isDirectory(options.systemDir)) {
        struct stat st;
        bool exists = ::stat(options.systemDir.c_str(), &st) == 0;
        return refuse((exists ? "not a directory: " : "no such directory: ") + options.systemDir);
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return refuse("cannot tell the current directory");

    // A DOOR32.SYS of comm type 2 hands over the caller's socket, as door
    // kits take it; a line named on the command line wins.
    int socketFd = options.socketFd;
    bool socket = options.line == HostOptions::Line::socket;
    if (!options.lineGiven && haveDrop && drop.kind == DropFile::Kind::door32 && drop.commType == 2) {
        if (drop.commHandle < 0) return refuse("the drop file names no socket handle: " + options.dropFile);
        socket = true;
        socketFd = drop.commHandle;
    }
    bool terminalAsSocket = false;
    if (socket) {
        if (std::string why = socketProblem(socketFd, terminalAsSocket); !why.empty()) return refuse(why);
    }
    bool local = options.line == HostOptions::Line::local;
    LinuxHost host(local ? LinuxHost::Mode::local : LinuxHost::Mode::caller, socket ? socketFd : 0,
                   socket ? socketFd : 1, config);
    host.values = options.values(haveDrop ? &drop : nullptr, config, cwd);
    host.setLineCoding(options.telnet && !terminalAsSocket, options.utf8);
    // The caller's window, when the telnet client tells it, and the sysop's
    // terminal size the screen unless the command line fixed it.
    host.followWindowReports(!options.screenLength);
    std::string error;
    if (!host.start(error)) return refuse(error);
    for (const std::string& line : drop.refused) host.log(0, line.c_str());
    for (const std::string& line : options.notes) host.log(0, line.c_str());
    int rows = host.askWindowRows(windowSizeWaitMs);
    if (rows > 0 && !options.screenLength)
        host.values.screenLength = static_cast<std::uint16_t>(
            std::clamp(rows, HostValues::minScreenLength, HostValues::maxScreenLength));
    host.fitCallerConsole();

    std::vector<std::string> args{programPath(argv[0])};
    args.insert(args.end(), options.editorArgs.begin(), options.editorArgs.end());
    std::vector<char*> editorArgv;
    editorArgv.reserve(args.size() + 1);
    for (std::string& a : args) editorArgv.push_back(a.data());
    editorArgv.push_back(nullptr);
    int status = host.run([&] { return entry(static_cast<int>(args.size()), editorArgv.data()); });
    setCurrentHost(nullptr);
    return status;
}
