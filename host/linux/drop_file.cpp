/*
 * Reads a drop file line by line and picks the user's values out by line number. The file's name
 * decides the kind; if it does not, the first four lines are held back, tested and then handed to
 * the parser of the kind they show. Each parser sets fields from the lines it knows and passes
 * over the rest, so a value whose line is absent keeps its default. Numbers go through
 * leadingNumber, whose -1 matches the "not given" of the speed and comm fields.
 */
#include "host/linux/drop_file.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/file_system.h"
#include "host/host_values.h"
#include "host/linux/text_fields.h"

namespace {

// The leading number of a line ("38400 BAUD,N,8,1" gives 38400); -1 for none.
long leadingNumber(const std::string& s) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return -1;
    long v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Growth stops at nine digits, so the result fits the 32-bit fields it is cast to:
        // "12345678901" gives 123456789, and the remaining digits are passed over.
        if (v < 100000000L) v = v * 10 + (c - '0');
    }
    return v;
}

// True for "COM" in either case, at least one digit and nothing more, except that colon demands
// exactly one ':' at the end. "COM12:" passes with colon set and fails without it.
bool isComPort(const std::string& s, bool colon) {
    if (s.size() < 4 || strncasecmp(s.c_str(), "COM", 3) != 0) return false;
    std::size_t i = 3;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == 3) return false;
    return colon ? i + 1 == s.size() && s[i] == ':' : i == s.size();
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DropFile::Kind DropFile::kindByName(const std::string& path) {
    std::string name = baseName(path);
    if (strcasecmp(name.c_str(), "DOOR32.SYS") == 0) return Kind::door32;
    if (strcasecmp(name.c_str(), "DOOR.SYS") == 0) return Kind::doorSys;
    // Eleven is the seven of "DORINFO" plus the four of ".DEF", so prefix and ending cannot
    // overlap and the step back of four stays inside the name. What stands between them is not
    // checked.
    if (name.size() >= 11 && strncasecmp(name.c_str(), "DORINFO", 7) == 0 &&
        strcasecmp(name.c_str() + name.size() - 4, ".DEF") == 0)
        return Kind::dorinfo;
    return Kind::unknown;
}

// Takes the first and fourth lines, already trimmed. A first line of one digit from 0 to 2 is the
// weakest sign, a DOOR32.SYS comm type, and so is tried last.
DropFile::Kind DropFile::kindByContent(const std::string& first, const std::string& fourth) {
    if (isComPort(first, true)) return Kind::doorSys;    // "COM1:"
    if (isComPort(fourth, false)) return Kind::dorinfo;  // "COM1"
    if (first.size() == 1 && first[0] >= '0' && first[0] <= '2') return Kind::door32;
    return Kind::unknown;
}

bool DropFile::load(const std::string& path) {
    bool notRegular = false;
    int fd = FileSystem::openRegular(path, notRegular);
    std::FILE* f = fd >= 0 ? FileSystem::attachStream(fd, "rb") : nullptr;
    if (f == nullptr) {
        problem = "cannot read drop file " + path + ": " +
                  (notRegular ? "not a regular file" : std::strerror(errno));
        return false;
    }
    // Lines are read one at a time; the password line of DOOR.SYS is read
    // into the buffer and wiped, never stored.
    std::vector<std::string> kept;  // the first four lines, for the content test
    Kind byName = kindByName(path);
    kind = byName;
    char buffer[256];
    int number = 0;
    // number counts every line read, held back or not, because the parsers know a value only by
    // its line number.
    while (number < maxLines && std::fgets(buffer, sizeof buffer, f) != nullptr) {
        ++number;
        // The kind is known by then: the content test ends after line 4.
        bool secret = number == doorSysPasswordLine && kind == Kind::doorSys;
        // fgets stops after 255 bytes of a longer line. Unless the remainder were read off here,
        // it would come back as a line of its own and shift every later number.
        std::size_t len = std::strlen(buffer);
        // The rest of an over-long line is skipped.
        while (len > 0 && buffer[len - 1] != '\n' && !std::feof(f)) {
            int c = std::fgetc(f);
            if (c == EOF || c == '\n') break;
        }
        if (secret) {
            std::memset(buffer, 0, sizeof buffer);
            continue;
        }
        std::string line = trimmed(buffer);
        if (kind == Kind::unknown) {
            kept.push_back(line);
            // A file with an unknown name and fewer than four lines never reaches the test, stays
            // unknown and is refused after the loop.
            if (kept.size() < 4) continue;
            kind = kindByContent(kept[0], kept[3]);
            if (kind == Kind::unknown) break;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                std::string l = kept[i];
                kept[i].clear();
                switch (kind) {
                case Kind::door32: parseDoor32(static_cast<int>(i) + 1, l); break;
                case Kind::doorSys: parseDoorSys(static_cast<int>(i) + 1, l); break;
                // Only dorinfo is left for default, since unknown has already ended the loop.
                default: parseDorinfo(static_cast<int>(i) + 1, l); break;
                }
            }
            continue;
        }
        switch (kind) {
        case Kind::door32: parseDoor32(number, line); break;
        case Kind::doorSys: parseDoorSys(number, line); break;
        default: parseDorinfo(number, line); break;
        }
    }
    // fgets returns null for a failed read as well as for the end of the file, so the stream is
    // asked which it was, and that has to happen before it is closed. Values parsed up to then
    // stay in the fields even though load returns false.
    bool readError = std::ferror(f) != 0;
    static_cast<void>(std::fclose(f));  // only read: nothing to lose
    if (readError) {
        problem = "cannot read drop file " + path;
        return false;
    }
    if (kind == Kind::unknown) {
        problem = "not a DOOR32.SYS, DOOR.SYS or DORINFO*.DEF file: " + path;
        return false;
    }
    return true;
}

void DropFile::parseDoor32(int number, const std::string& line) {
    switch (number) {
    case 1: commType = static_cast<int>(leadingNumber(line)); break;
    case 2: commHandle = static_cast<int>(leadingNumber(line)); break;
    case 3: speed = static_cast<std::int32_t>(leadingNumber(line)); break;
    case 6: userName = line; break;
    case 10: {
        long e = leadingNumber(line);  // 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 full
        // 3 and 4 count as ANSI as well; 0 and a line without a number (-1) give no flags.
        emulationFlags = e == 2 ? HostValues::flagAvatar : e >= 1 ? HostValues::flagAnsi : 0;
        break;
    }
    default: break;
    }
}

void DropFile::parseDoorSys(int number, const std::string& line) {
    switch (number) {
    case 2: speed = static_cast<std::int32_t>(leadingNumber(line)); break;
    case 10: userName = line; break;
    case 20:  // "GR" ANSI graphics, "NG" none, "7E" 7-bit
        // Only the first two letters count, in either case; anything but "GR" clears the flags.
        emulationFlags = strncasecmp(line.c_str(), "GR", 2) == 0 ? HostValues::flagAnsi : 0;
        break;
    case 21: takeScreenLength(line); break;
    case 35: sysopName = line; break;
    default: break;
    }
}

// The range of --screen-length; a value outside it counts as not given.
void DropFile::takeScreenLength(const std::string& line) {
    // An empty line means the BBS gave no length, so it leaves no entry in refused, unlike a value
    // out of range.
    if (line.empty()) return;
    long n = leadingNumber(line);
    if (n >= HostValues::minScreenLength && n <= HostValues::maxScreenLength) {
        screenLength = static_cast<int>(n);
        return;
    }
    refused.push_back("Screen length \"" + line + "\" in the drop file refused (" +
                      std::to_string(HostValues::minScreenLength) + " to " +
                      std::to_string(HostValues::maxScreenLength) + ").");
}

void DropFile::parseDorinfo(int number, const std::string& line) {
    auto joined = [](const std::string& first, const std::string& last) {
        // An empty last name adds no blank, so a single-word name stays without a trailing space.
        return last.empty() ? first : first + " " + last;
    };
    switch (number) {
    case 2: dorinfoFirst = line; break;
    case 3: sysopName = joined(dorinfoFirst, line); break;
    case 5: speed = static_cast<std::int32_t>(leadingNumber(line)); break;
    case 7: dorinfoFirst = line; break;
    case 8: userName = joined(dorinfoFirst, line); break;
    case 10: {
        long g = leadingNumber(line);  // 0 ASCII, 1 ANSI, 2 Avatar
        // Unlike in parseDoor32, a number above 2 gives no flags here.
        emulationFlags = g == 2 ? HostValues::flagAvatar : g == 1 ? HostValues::flagAnsi : 0;
        break;
    }
    default: break;
    }
}
