#include "terminal/layout.h"

#include <algorithm>

#include "config/settings.h"
#include "host/console.h"
#include "host/host_services.h"
#include "terminal/last_column.h"

namespace {

// The user's screen length, within what the console shows above its own
// last row (and the 255 a row number holds).
int usableRows(int screenLength, int consoleRows) {
    int most = std::clamp(consoleRows - 1, 1, 255);
    return std::min(std::max(screenLength, static_cast<int>(Layout::minimumRows)), most);
}

}  // namespace

Layout::Layout(int screenLength, int shownRows, int top)
    : consoleRows(static_cast<std::int16_t>(std::max(shownRows, 1))),
      rows(static_cast<std::uint8_t>(usableRows(screenLength, shownRows))) {
    // The window ends above the bottom row and keeps its least rows,
    // whatever row the INI file puts its top on.
    int bottom = rows > 2 ? rows - 2 : 0;
    cramped = std::min(screenLength, shownRows - 1) <
              std::max(static_cast<int>(minimumRows), top + minimumWindowRows + 1);
    if (top > bottom - (minimumWindowRows - 1)) top = bottom - (minimumWindowRows - 1);
    if (top < 0) top = 0;
    windowTop = static_cast<std::uint8_t>(top);
    windowBottom = static_cast<std::uint8_t>(std::max(bottom, top));
    windowLeft = 0;
    windowRight = std::min(static_cast<std::uint8_t>(width - 2), lastWritableCol);
    std::uint8_t height = windowHeight();
    paneRow = static_cast<std::uint8_t>(height / 3 * 2);
    paneHeight = static_cast<std::uint8_t>(height - paneRow);
    bottomRow = static_cast<std::uint8_t>(rows - 1);
}

Layout Layout::fromHost() {
    int top = theSettings != nullptr ? theSettings->items[Settings::textWindow].row : 0;
    return Layout(HostData().screenLength, HostConsole().rows(), top);
}
