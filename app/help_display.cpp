#include "app/help_display.h"

#include <string>

#include "app/bottom_row.h"
#include "config/language_table.h"
#include "config/settings.h"
#include "host/host_services.h"
#include "terminal/screen.h"

namespace {

constexpr int displayMissing = 2;

}  // namespace

bool showHelp(const char* programDir) {
    // Built whole rather than in the host's format buffer: paths have no limit.
    std::string dir = programDir;
    int r = HostDisplayFile((dir + theSettings->languageName + ".HLP").c_str(), 0, 0);
    if (r == displayMissing) r = HostDisplayFile((dir + "Quorvex.HLP").c_str(), 0, 0);
    // Whatever the host's display left behind, the next colour goes out.
    theScreen->setColor(0);
    if (r != displayMissing) return true;
    HostLog(0, "Quorvex: no help file %sQuorvex.HLP", dir.c_str());
    std::string missing = getText(LanguageTable::noHelpText);
    missing = missing + " " + getText(LanguageTable::noHelpTextEnd);
    BottomRow row;
    row.show(missing.c_str());
    row.waitKey();  // any key goes on, and is not typed
    return false;
}
