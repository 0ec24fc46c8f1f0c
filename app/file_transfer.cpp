#include "app/file_transfer.h"

#include <cstring>
#include <string>

#include "editor/message_editor.h"
#include "host/dos_file.h"
#include "host/host_services.h"

namespace {

constexpr int receiveFunction = 33;
constexpr int logLineLength = 128;
constexpr std::size_t nameStart = 4;

// The received file's name: the log line from its fifth character up to the
// first blank (or the end of what was read).
std::string receivedName(const char* line) {
    std::size_t length = std::strlen(line);
    if (length <= nameStart) return std::string();
    std::string name(line + nameStart, length - nameStart);
    std::size_t blank = name.find(' ');
    if (blank != std::string::npos) name.resize(blank);
    return name;
}

void insertReceived(const std::string& name) {
    Message& text = *theEditor->message;
    std::uint16_t offset = text.cursorOffset();
    std::uint16_t inserted = text.loadFile(name.c_str());
    if (inserted != 0) text.setCursorOffset(static_cast<std::uint16_t>(offset + inserted));
}

}  // namespace

bool receiveFile(const char* systemPath) {
    std::string target = std::string(systemPath) + "Quorvex.MSG";
    std::string logName = std::string(systemPath) + "Quorvex.LOG";
    // An old log must never make a failed transfer insert an old file.
    DosFile::remove(logName.c_str());
    std::string parameters = "/D /F=" + target + " /L=" + logName;
    HostMenuFunction(receiveFunction, parameters.c_str());

    DosFile log;
    if (!log.open(logName.c_str(), "rt")) return true;
    char line[logLineLength + 1] = {};
    if (log.gets(line, sizeof line) == nullptr) {
        log.close();
        return true;
    }
    std::string name = receivedName(line);
    if (!name.empty()) {
        insertReceived(name);
        DosFile::remove(name.c_str());
    }
    log.close();
    return true;
}
