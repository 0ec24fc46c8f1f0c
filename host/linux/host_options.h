#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_values.h"

class DropFile;
class HostConfig;

// The host's command line: its long options, taken out, and the rest of the
// arguments, left for the editor.
class HostOptions {
public:
    enum class Action : std::uint8_t { run, help, version };
    enum class Line : std::uint8_t { stdio, socket, local };

    // False with error() set for an unknown option, a missing or bad value.
    bool parse(int argc, const char* const* argv);
    const std::string& error() const { return problem; }

    Action action = Action::run;
    Line line = Line::stdio;
    bool lineGiven = false;  // --local, --stdio or --socket on the command line
    int socketFd = -1;
    bool telnet = false;  // the caller's line carries the telnet protocol
    bool utf8 = false;    // the caller's terminal speaks UTF-8
    bool drafts = false;
    bool markQuotes = false;
    std::string dropFile;
    std::string hostConfig;
    std::string systemDir;
    std::optional<std::string> userName, sysopName, language;
    std::optional<int> screenLength;
    std::optional<std::uint16_t> emulationFlags;
    std::optional<std::int32_t> speed;
    HostValues::Rubout rubout = HostValues::Rubout::ask;
    // What the host log is to say of the options taken (a value brought
    // into its range).
    std::vector<std::string> notes;
    // Every argument that is not a host option, in order (argv[0] excluded).
    std::vector<std::string> editorArgs;

    // The host values: explicit options first, then the drop file, then the
    // host configuration, then the defaults. currentDir ends the system path
    // when no --system-dir was given.
    HostValues values(const DropFile* drop, const HostConfig& config, const std::string& currentDir) const;

    static std::string usage();
    // A language name usable as a file name: no path separator, no "..".
    static bool safeLanguage(const std::string& name);

private:
    // One "--name" or "--name=value" at argv[i]; i moves past a separate value.
    bool takeOption(const std::string& arg, int& i, int argc, const char* const* argv);
    bool fail(const std::string& text);
    std::string problem;
};
