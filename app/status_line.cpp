#include "app/status_line.h"

#include "config/language_table.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "host/host_services.h"
#include "host/version.h"
#include "terminal/screen.h"

StatusLine* theStatusLine = nullptr;

namespace {

std::uint8_t bottomRow() { return theScreen->layout().bottomRow; }

TextAttr menuColor() { return theSettings->items[Settings::menuBar].attr; }

bool nearlyFull() { return theEditor != nullptr && theEditor->isNearlyFull(); }

// Also brings the lock up to date; a locked text stays locked down to 90
// per cent, so it can be locked while below 99.
bool locked() { return theEditor != nullptr && theEditor->lockIfFull(); }

}  // namespace

StatusLine::StatusLine() { stopwatch.start(); }

void StatusLine::drawWarning(bool full) {
    if (full)
        theScreen->printCentered(bottomRow(), alertColor, "%s %s", getText(LanguageTable::fullText),
                                 getText(LanguageTable::fullTextEnd));
    else
        theScreen->printCentered(bottomRow(), alertColor, "%s", getText(LanguageTable::nearlyFullText));
}

void StatusLine::drawRotatingLine() {
    if (lineIndex == 1)
        theScreen->printCentered(bottomRow(), menuColor(), "%s", "Advanced full screen message editor");
    else if (lineIndex == 2 && theSettings->bannerText != nullptr)
        theScreen->printCentered(bottomRow(), menuColor(), "%s", theSettings->bannerText);
    else
        theScreen->printCentered(bottomRow(), menuColor(), "%s v%s", "Quorvex", quorvexVersion);
}

// A short message has its few seconds even over the fill warning: it may
// say why the text is full (a file cut to fit), and the warning comes back
// when it goes.
void StatusLine::draw() {
    overwritten = false;
    bool full = locked();
    lockShown = full;
    warningShown = full || nearlyFull();
    dropExpiredMessage();
    if (!idleWarning.empty())
        theScreen->printCentered(bottomRow(), alertColor, "%s", idleWarning.c_str());
    else if (hasMessage)
        theScreen->printCentered(bottomRow(), alertColor, "%s", message.c_str());
    else if (warningShown)
        drawWarning(full);
    else
        drawRotatingLine();
    HostAfterStatusLine();
}

// A negative time means the tick count wrapped at midnight: move on
// rather than wait a day.
bool StatusLine::due() const {
    std::int32_t elapsed = stopwatch.elapsed();
    return elapsed >= interval || elapsed < 0;
}

void StatusLine::tick() {
    if (!idleWarning.empty()) return;
    if (due()) {
        nextLine();  // which drops the message whose time is up
    } else if (locked() != lockShown || nearlyFull() != warningShown) {
        draw();
    }
}

void StatusLine::fullnessChanged() { draw(); }

// Without the periodic step (STOPBANNER) nothing else ends a message whose
// time is up.
void StatusLine::dropExpiredMessage() {
    if (hasMessage && due()) {
        hasMessage = false;
        message.clear();
    }
}

std::int32_t StatusLine::ticksUntilDue() const {
    if (!idleWarning.empty()) return -1;
    std::int32_t elapsed = stopwatch.elapsed();  // read once: the clock moves
    return elapsed < 0 || elapsed >= interval ? 0 : interval - elapsed;
}

void StatusLine::nextLine() {
    dropExpiredMessage();
    stopwatch.start();
    interval = rotationTicks;
    if (lineIndex == 0)
        lineIndex = 1;
    else if (lineIndex == 1 && theSettings->bannerText != nullptr)
        lineIndex = 2;
    else
        lineIndex = 0;
    draw();
}

void StatusLine::showMessage(const char* text) {
    hasMessage = true;
    message = text ? text : "";
    stopwatch.start();
    interval = messageTicks;
    draw();
}

void StatusLine::setIdleWarning(const std::string& text) {
    idleWarning = text;
    draw();
}
