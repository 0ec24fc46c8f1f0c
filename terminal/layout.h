#pragma once
#include <cstdint>

// Where everything goes on the caller's screen: the rows the editor draws
// on, the text window with the quote pane's share of it, and the bottom
// row. Worked out in one place from the caller's screen length, the local
// console's rows and the window's top row of the INI file; those that draw
// are handed it and follow a new one.
class Layout {
public:
    // Room for a window and a status row, whatever the user's screen length.
    static constexpr std::uint8_t minimumRows = 8;
    // The window keeps at least these rows, whatever row its top is put on.
    static constexpr int minimumWindowRows = 3;
    static constexpr std::uint8_t width = 80;

    // A caller's screen of screenLength lines shown on a local console of
    // consoleRows rows (the row below the editor's stays the host's), the
    // text window's top wanted on windowTop.
    Layout(int screenLength, int consoleRows, int windowTop);
    // From what the host says now and [TEXTWINDOW] ROW (0 without settings).
    static Layout fromHost();

    std::uint8_t windowHeight() const { return static_cast<std::uint8_t>(windowBottom - windowTop + 1); }
    std::uint8_t windowWidth() const { return static_cast<std::uint8_t>(windowRight - windowLeft + 1); }
    bool operator==(const Layout&) const = default;

    std::int16_t consoleRows = 25;
    std::uint8_t rows = 0;  // the caller's screen rows the editor draws on
    // The text window, inclusive, in screen rows and columns.
    std::uint8_t windowLeft = 0;
    std::uint8_t windowTop = 0;
    std::uint8_t windowRight = 0;
    std::uint8_t windowBottom = 0;
    // The quote pane's first row and its rows, counted within the window;
    // its title takes the row above it.
    std::uint8_t paneRow = 0;
    std::uint8_t paneHeight = 0;
    // Shared by the status line, the menu bar and the prompts.
    std::uint8_t bottomRow = 0;
    // The caller's screen (within the console) has fewer rows than the
    // header, the window's least rows and the bottom row take, or than the
    // least the layout has: the window's top was moved up, or rows beyond
    // the screen's end are drawn on.
    bool cramped = false;
};
