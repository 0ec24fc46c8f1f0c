#include <cstring>

#include "config/settings.h"
#include "host/dos_file.h"

namespace {
constexpr int lineSize = 79;  // 78 characters and the terminator
constexpr int lineCount = 6;
}  // namespace

void readMessageInfo(Settings& settings) {
    DosFile file;
    if (!file.open("MSGINF", "rt")) return;
    char line[lineSize];
    for (int n = 0; n < lineCount && !file.eof(); ++n) {
        if (file.gets(line, lineSize) == nullptr) break;
        for (char* p = line; *p != '\0'; ++p)
            if (*p == '_') *p = ' ';
        line[std::strcspn(line, "\r\n")] = '\0';
        if (n == Settings::privateMsg)
            settings.items[n].setText(settings.language.entry(line[0] == 'Y' ? 1 : 3));
        else
            settings.items[n].setText(line);
    }
    file.close();
}
