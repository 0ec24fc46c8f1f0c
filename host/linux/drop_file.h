#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The user values a BBS leaves for its doors in a drop file: DOOR32.SYS,
// DOOR.SYS or DORINFO*.DEF, told apart by name and, failing that, by content.
// The password line of DOOR.SYS is skipped unread.
class DropFile {
public:
    enum class Kind : std::uint8_t { unknown, door32, doorSys, dorinfo };

    // False with error() set when the file cannot be read or is none of the
    // three kinds.
    bool load(const std::string& path);
    const std::string& error() const { return problem; }

    Kind kind = Kind::unknown;
    std::string userName;
    std::string sysopName;
    int screenLength = 0;  // 0: not given
    std::uint16_t emulationFlags = 0;
    std::int32_t speed = -1;  // -1: not given
    int commType = -1;        // DOOR32.SYS: 0 local, 1 serial, 2 socket
    int commHandle = -1;
    // Values the file gave that were refused (and left "not given"), one
    // line each, for the host's log.
    std::vector<std::string> refused;

private:
    static constexpr int doorSysPasswordLine = 14;
    static constexpr int maxLines = 64;

    static Kind kindByName(const std::string& path);
    static Kind kindByContent(const std::string& first, const std::string& fourth);
    void parseDoor32(int number, const std::string& line);
    void parseDoorSys(int number, const std::string& line);
    void parseDorinfo(int number, const std::string& line);
    void takeScreenLength(const std::string& line);
    std::string dorinfoFirst;  // the first name waits for the last name
    std::string problem;
};
