#include "host/linux/host_program.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "host/dos_file.h"
#include "host/linux/drop_file.h"
#include "host/linux/host_config.h"
#include "host/linux/host_options.h"
#include "host/linux/linux_host.h"

namespace {

int refuse(const std::string& why) {
    std::fprintf(stderr, "quorvex: %s\n", why.c_str());
    return 2;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A session cut short (hang-up, idle, signal) saved nothing; but when it
// ended before the editor had read MSGTMP (at the full-quote question) the
// file still holds the message being answered, which the BBS would take for
// the caller's new text. With -S the new text goes elsewhere and MSGTMP is
// not ours to judge.
void discardUnsavedMessage(LinuxHost::End end, const std::string& systemPath,
                           const std::vector<std::string>& editorArgs) {
    if (end != LinuxHost::End::hangUp && end != LinuxHost::End::idle && end != LinuxHost::End::signal) return;
    for (const std::string& a : editorArgs)
        if (a.size() >= 2 && a[0] == '-' && std::toupper(static_cast<unsigned char>(a[1])) == 'S') return;
    DosFile::remove((systemPath + "MSGTMP").c_str());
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
        std::puts("quorvex 2.11");
        return 0;
    }
    HostConfig config;
    if (!options.hostConfig.empty() && !config.load(options.hostConfig)) return refuse(config.error());
    DropFile drop;
    bool haveDrop = !options.dropFile.empty();
    if (haveDrop && !drop.load(options.dropFile)) return refuse(drop.error());
    if (!options.systemDir.empty() && !isDirectory(options.systemDir))
        return refuse("no such directory: " + options.systemDir);
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return refuse("cannot tell the current directory");

    bool local = options.line == HostOptions::Line::local;
    bool socket = options.line == HostOptions::Line::socket;
    LinuxHost host(local ? LinuxHost::Mode::local : LinuxHost::Mode::caller, socket ? options.socketFd : 0,
                   socket ? options.socketFd : 1, config);
    host.values = options.values(haveDrop ? &drop : nullptr, config, cwd);
    std::string error;
    if (!host.start(error)) return refuse(error);

    std::vector<std::string> args{programPath(argv[0])};
    args.insert(args.end(), options.editorArgs.begin(), options.editorArgs.end());
    std::vector<char*> editorArgv;
    for (std::string& a : args) editorArgv.push_back(a.data());
    editorArgv.push_back(nullptr);
    int status = host.run([&] { return entry(static_cast<int>(args.size()), editorArgv.data()); });
    discardUnsavedMessage(host.endReason(), host.values.systemPath, options.editorArgs);
    setCurrentHost(nullptr);
    return status;
}
