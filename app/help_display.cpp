#include "app/help_display.h"

#include <string>

#include "config/language_table.h"
#include "config/settings.h"
#include "host/host_services.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

namespace {

constexpr int displayMissing = 2;
constexpr int noHelpText = 7;
constexpr int noHelpTextEnd = 8;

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
    theScreen->printCentered(static_cast<std::uint8_t>(theScreen->rows - 1),
                             theSettings->items[Settings::menuBar].attr, "%s %s", getText(noHelpText),
                             getText(noHelpTextEnd));
    theKeyInput->waitKey();
    return false;
}
