#pragma once
#include <cstdint>
#include <memory>

#include "host/types.h"
#include "terminal/layout.h"
#include "terminal/local_screen.h"
#include "terminal/terminal.h"

// The one output object: routes all drawing to the caller's terminal driver
// (whose output the host mirrors locally), keeps the local console's
// colour, scrolling and cursor shape in step, and holds the layout in force.
class Screen {
public:
    static constexpr std::uint8_t kindAnsi = 1;
    static constexpr std::uint8_t kindAvatar = 2;
    static constexpr int textCapacity = 256;

    // Laid out as the host's screen and the settings say now.
    Screen() : Screen(Layout::fromHost()) {}
    explicit Screen(const Layout& layout);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Clears the whole screen in the current colour and homes the cursor.
    void clearScreen();
    void setColor(TextAttr attr);
    TextAttr getColor() const;
    void gotoXY(std::uint8_t col, std::uint8_t row);
    void clearToEol();
    // Clears from the cursor to the end of the row unless the screen shows
    // blanks there in the current colour's background already.
    void clearRestOfRow();
    // True when the count cells from col (to the end of the row when count
    // is negative) show blanks in attr's background and blink, which is all
    // of a blank that shows: the local console holds what the caller sees.
    bool showsBlank(std::uint8_t col, std::uint8_t row, TextAttr attr, int count = -1) const;
    // False when the terminal cannot scroll: nothing moved anywhere and the
    // caller brings the rows up to date itself.
    bool scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines);
    bool scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines);
    void putString(const char* s);
    // Formats into the text buffer (a longer result is cut at 255
    // characters) and writes the finished text as it stands.
    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Writes a line centred on row in attr, the row cleared in attr first;
    // the colour and cursor are restored afterwards.
    void printCentered(std::uint8_t row, TextAttr attr, const char* fmt, ...)
        __attribute__((format(printf, 4, 5)));
    void hideCursor();
    void showCursor();

    const Layout& layout() const { return current; }
    std::uint8_t rows() const { return current.rows; }
    // The host counts its changes of screen size: true when one came that
    // the layout has not followed yet.
    bool sizeChanged() const;
    // Follows the host's count: the layout taken again when it moved; true
    // when the screen must be repainted.
    bool followHost();
    // A size too low holds the layout: the console shows the caller's
    // small screen, not the layout, until a size that fits repaints it.
    bool squeezedOut() const { return squeezed; }

    std::unique_ptr<LocalScreen> local;
    std::unique_ptr<Terminal> terminal;  // null only when it could not be allocated
    std::uint8_t width = Layout::width;
    std::uint8_t terminalKind = kindAnsi;

private:
    static std::uint8_t chooseKind();
    // Takes the layout the host's screen and the settings give now; true
    // when the screen must be repainted: the layout changed, or the screen
    // comes back to it after a size too low for it. A screen too low keeps
    // the layout in force (once one fitted), and the console the rows it
    // draws on.
    bool relayout();

    Layout current;
    std::uint32_t followedChanges;  // the host's count the layout follows
    bool squeezed = false;          // a size too low came since the layout was drawn
    char text[textCapacity] = {};
};

// The one Screen, null until start-up creates it.
extern Screen* theScreen;
