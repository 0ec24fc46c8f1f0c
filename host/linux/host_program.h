#pragma once
#include <string>

// The door program as a whole: reads the command line, the host settings and
// the drop file, connects to the caller and calls the editor's entry point
// with argv[0] made the program's real path. Exit status 2 for a bad
// command line, settings or drop file (one line on standard error, nothing
// sent to the caller); otherwise what the run gives (LinuxHost::run).
class HostProgram {
public:
    using Entry = int (*)(int argc, char** argv);
    static int run(int argc, char** argv, Entry entry);
    // The executable's absolute path (from /proc/self/exe).
    static std::string programPath(const char* argv0);
};
