#pragma once
#include <cstdint>
#include <string>

#include "editor/status_sink.h"
#include "terminal/stopwatch.h"

// The bottom row when nothing borrows it: the idle warning until a key,
// else a short message for a few seconds, else a fullness warning, else the
// rotating lines.
class StatusLine : public StatusSink {
public:
    static constexpr std::int16_t rotationTicks = 500;
    static constexpr std::int16_t messageTicks = 60;
    static constexpr std::uint8_t alertColor = 0x4E;

    StatusLine();

    void draw();
    // The periodic step of the main loop.
    void tick();
    void nextLine();
    void showMessage(const char* text) override;
    // The text was locked or unlocked: the warning changes on that key.
    void fullnessChanged() override;
    // Ticks until tick() has something to do on its own: a short message
    // to drop or the next rotating line; 0 when that is now; negative while
    // the idle warning holds the row.
    std::int32_t ticksUntilDue() const;
    // The host's idle time-out is near (empty: no longer): the row says so
    // over everything else; the rotation and a message wait meanwhile.
    void setIdleWarning(const std::string& text);

    std::int16_t lineIndex = 0;
    // The warning is due (shown, or held back by a short message) and, of
    // the two, the one for a locked text.
    bool warningShown = false;
    bool lockShown = false;
    Stopwatch stopwatch;
    bool hasMessage = false;
    std::string message;
    std::int16_t interval = rotationTicks;
    std::string idleWarning;
    // The row was lent and has been drawn over: the main loop draws the
    // status line again on its next pass.
    bool overwritten = false;

private:
    void drawWarning(bool full);
    void dropExpiredMessage();
    bool due() const;  // the rotation or the message has had its time
    void drawRotatingLine();
};

// The one StatusLine, null until start-up creates it.
extern StatusLine* theStatusLine;
