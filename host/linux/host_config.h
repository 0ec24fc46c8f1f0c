#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The host's own settings, from a small INI file of "NAME = value" lines
// (names in any case; ';' or '#' starts a comment line; [sections] are
// allowed and ignored). Never Quorvex.INI, which is the editor's.
class HostConfig {
public:
    static constexpr std::uint32_t defaultFreeMemory = 125534;  // room for 32767 characters
    static constexpr std::uint32_t minFreeMemory = 64000;       // below, the editor has no room

    // False with error() set ("file:line: what") for an unreadable file, an
    // unknown name or a bad value.
    bool load(const std::string& path);
    bool parseLine(const std::string& line, std::string& error);
    const std::string& error() const { return problem; }

    std::string sysopName;
    std::array<std::string, 10> altFunctionMacros;
    std::string logFile;  // empty: no log
    std::uint32_t freeMemory = defaultFreeMemory;
    std::vector<std::string> receiveCommand{"rz", "-R", "-b", "-q"};
    int receiveWaitSeconds = 30;  // for the caller's upload to begin
    static constexpr int minDisplayRows = 10, maxDisplayRows = 100;
    int displayRows = 25;
    bool displayRowsSet = false;  // ROWS given: it wins over the terminal's size
    int idleTimeoutSeconds = 0;   // 0: none

private:
    std::string problem;
};
