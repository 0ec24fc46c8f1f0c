#include "app/idle_warning.h"

#include <algorithm>

#include "config/language_table.h"
#include "config/settings.h"
#include "host/host_services.h"

namespace {

constexpr char bell = '\a';

}  // namespace

// A third of a short time-out leaves the caller time to read the warning
// without it standing for most of the session.
std::int32_t IdleWarning::leadTicks(std::int32_t limit) {
    if (limit <= 0) return 0;
    return std::min(longestLead, limit - limit * 2 / 3);
}

std::int32_t IdleWarning::ticksToGo() {
    std::int32_t left = HostIdleTicksLeft();
    if (left < 0) return -1;
    return std::max(left - leadTicks(HostIdleTimeout()), 0);
}

bool IdleWarning::update() {
    bool due = ticksToGo() == 0;
    if (due == isShown) return false;
    isShown = due;
    if (due) {
        // Rounded: a wake-up a little late still says the lead it meant.
        std::int32_t left = HostIdleTicksLeft();
        secondsLeft = static_cast<std::uint32_t>(std::max((left * 10 + 91) / 182, 1));
        // The caller's terminal sounds it; the host passes it on to the sysop.
        HostPrintf("%c", bell);
    }
    return true;
}

std::int32_t IdleWarning::ticksUntilDue() const { return isShown ? -1 : ticksToGo(); }

std::string IdleWarning::text() const {
    auto entry = HostData().keepDrafts ? LanguageTable::idleDraftWarningText : LanguageTable::idleWarningText;
    return LanguageTable::withCounts(getText(entry), {secondsLeft});
}
