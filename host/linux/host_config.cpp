/*
 * Reads the host's settings file whole, then applies it line by line, each line setting one public
 * member. The first bad line stops the load; settings from the lines before it stay in place, and
 * names never mentioned keep the defaults from the class. parseLine reports through its error
 * argument and leaves problem alone, so load can put the file and line number in front.
 */
#include "host/linux/host_config.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/file_system.h"
#include "host/host_values.h"
#include "host/linux/text_fields.h"

namespace {

// Splits on white space only; quotes mean nothing, so a single argument cannot contain a blank.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

bool HostConfig::load(const std::string& path) {
    bool notRegular = false;
    int fd = FileSystem::openRegular(path, notRegular);
    std::string text;
    bool readFailed = fd < 0;
    char chunk[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            readFailed = true;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    // Saved before close, which may overwrite errno.
    int why = errno;
    if (fd >= 0) ::close(fd);
    if (readFailed) {
        problem = "cannot read host configuration " + path + ": " +
                  (notRegular ? "not a regular file" : std::strerror(why));
        return false;
    }
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::string wrong;
        if (!parseLine(line, wrong)) {
            problem = path + ":" + std::to_string(lineNumber) + ": " + wrong;
            return false;
        }
    }
    return true;
}

bool HostConfig::parseLine(const std::string& raw, std::string& error) {
    std::string line = trimmed(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') return true;
    // Tested before the search for '=', so a section such as [a=b] is skipped too.
    if (line.front() == '[' && line.back() == ']') return true;
    // The first '=' divides the line, so a value may itself contain '='.
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        error = "expected NAME = value: " + line;
        return false;
    }
    std::string name = trimmed(line.substr(0, eq));
    std::string value = trimmed(line.substr(eq + 1));
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    long n = 0;
    // n from value, in lo..hi; else the error says what the name takes.
    auto number = [&](long lo, long hi, const char* what) {
        if (parseNumber(value, lo, hi, n)) return true;
        error = name + " must be " + what + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ": " + value;
        return false;
    };
    if (name == "SYSOP") {
        sysopName = value;
    } else if (name == "LOGFILE") {
        logFile = value;
    } else if (name == "FREEMEMORY") {
        if (!parseNumber(value, minFreeMemory, 1000000000L, n)) {
            error = "FREEMEMORY must be a number from " + std::to_string(minFreeMemory) + ": " + value;
            return false;
        }
        freeMemory = static_cast<std::uint32_t>(n);
    } else if (name == "RECEIVE") {
        std::vector<std::string> command = words(value);
        if (command.empty()) {
            error = "RECEIVE needs a command";
            return false;
        }
        // Replaces the whole default command, its options included; nothing is merged.
        receiveCommand = command;
    } else if (name == "RECEIVEWAIT") {
        if (!number(1, 3600, "seconds")) return false;
        receiveWaitSeconds = static_cast<int>(n);
    } else if (name == "ROWS") {
        if (!number(minDisplayRows, maxDisplayRows, "a number")) return false;
        displayRows = static_cast<int>(n);
        displayRowsSet = true;
    } else if (name == "IDLETIMEOUT") {
        if (!number(0, 86400, "seconds")) return false;
        idleTimeoutSeconds = static_cast<int>(n);
    } else if (name.rfind("ALT-F", 0) == 0 && parseNumber(name.substr(5), 1, 10, n)) {
        // ALT-F1 to ALT-F10 fill slots 0 to 9. ALT-F11 fails the range test in the condition and
        // ends as an unknown name. Longer macros are cut to macroLength without complaint.
        altFunctionMacros[static_cast<std::size_t>(n - 1)] = value.substr(0, HostValues::macroLength);
    } else {
        error = "unknown name: " + name;
        return false;
    }
    return true;
}
