#pragma once
#include <cstdint>
#include <string>

struct ScreenItem;

// The message header: the template screen the host shows, with the nine
// fields of the INI file written over it.
class HeaderDisplay {
public:
    // A shown state meaning "not drawn yet", so the next update draws it.
    static constexpr std::uint8_t notShown = 2;

    explicit HeaderDisplay(const char* directory);

    // Forgets what the status fields show, then draws everything.
    void redrawHeader();
    void drawHeader();
    // Redraws the insert-mode and raw-keys fields when their state changed.
    void updateStatusFields();

    std::uint8_t shownInsertMode = notShown;
    std::uint8_t shownRawKeys = notShown;
    bool templateMissingLogged = false;
    std::string directory;

private:
    void showTemplate();
    // Draws the insert-mode and raw-keys fields whose state changed, in
    // their colours, leaving colour and cursor where they end.
    void drawStatusFields();
    static void drawField(const ScreenItem& item);
    static void setStatusText(int item, bool on, int onText, int offText);
};

// The one HeaderDisplay, null until start-up creates it.
extern HeaderDisplay* theHeader;
