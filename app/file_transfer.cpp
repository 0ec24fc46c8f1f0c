#include "app/file_transfer.h"

#include <cstring>
#include <string>

#include "app/bottom_row.h"
#include "app/status_line.h"
#include "config/language_table.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "host/dos_file.h"
#include "host/host_services.h"
#include "host/transfer_log.h"

namespace {

constexpr int receiveFunction = 33;
constexpr std::size_t nameStart = TransferLog::tagLength;
constexpr int chunk = 256;

bool isNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The whole first line, however long: a long path must not be cut to a
// name that another file may have.
bool readFirstLine(DosFile& log, std::string& line) {
    char part[chunk];
    while (log.gets(part, sizeof part) != nullptr) {
        line += part;
        if (!line.empty() && line.back() == '\n') break;
    }
    return !line.empty();
}

void insertReceived(const std::string& name) {
    Message& text = *theEditor->message;
    std::uint16_t offset = text.cursorOffset();
    std::uint16_t inserted = text.loadFile(name.c_str());
    if (inserted != 0) text.setCursorOffset(static_cast<std::uint16_t>(offset + inserted));
}

}  // namespace

std::string receivedFileName(const std::string& line) {
    if (line.size() <= nameStart) return std::string();
    std::string rest = line.substr(nameStart);
    std::size_t end = rest.find_last_not_of("\r\n");
    std::string fields = end == std::string::npos ? std::string() : rest.substr(0, end + 1);
    for (std::size_t blank = fields.rfind(' '); blank != std::string::npos && blank > 0;
         blank = fields.rfind(' ', blank - 1)) {
        std::size_t next = fields.find(' ', blank + 1);
        std::string field = fields.substr(blank + 1, next == std::string::npos ? next : next - blank - 1);
        if (isNumber(field)) return fields.substr(0, blank);
    }
    return rest;
}

bool receiveFile(const char* systemPath) {
    std::string target = std::string(systemPath) + "Quorvex.MSG";
    std::string logName = std::string(systemPath) + "Quorvex.LOG";
    // An old log must never make a failed transfer insert an old file.
    DosFile::remove(logName.c_str());
    // The host waits for the caller's upload and ends the receive on the
    // keys it names; the caller has to know both before the protocol takes
    // the line.
    BottomRow().show(getText(LanguageTable::uploadPromptText));
    std::string parameters = "/D /F=" + target + " /L=" + logName;
    HostMenuFunction(receiveFunction, parameters.c_str());

    DosFile log;
    std::string line;
    bool read = log.open(logName.c_str(), "rt") && readFirstLine(log, line);
    log.close();
    // Read once, the log has done its work: nothing of the transfer stays
    // in the node.
    DosFile::remove(logName.c_str());
    if (!read) return true;
    std::string name = receivedFileName(line);
    if (line.compare(0, nameStart, TransferLog::refusedTag) == 0) {
        theStatusLine->showMessage(getText(LanguageTable::uploadRefusedText));
    } else if (!name.empty()) {
        insertReceived(name);
        DosFile::remove(name.c_str());
    }
    return true;
}
