#pragma once
#include <cstdint>

#include "host/types.h"
#include "terminal/cursor_pos.h"
#include "terminal/last_column.h"

class Layout;

// Direct access to the local console: its cells, cursor, cursor shape and
// scrolling, for what the host does not mirror and for drawing without a
// terminal driver.
class LocalScreen : public CursorPos {
public:
    LocalScreen();

    void gotoXY(std::uint8_t newCol, std::uint8_t newRow);
    void setColor(TextAttr a) { attr = a; }
    TextAttr getColor() const { return attr; }

    // Writing puts cells at the remembered position; the console cursor
    // stays where it was last set.
    void putChar(char ch);
    void putString(const char* s);
    // A formatted text: newline, carriage return and tab move; other
    // control bytes are dropped.
    void print(const char* text);

    // Blanks from the remembered column to lastWritableCol in the current colour.
    void clearToEol();
    void clearScreen();
    // Scrolls rows top..bottom by lines (0 blanks the band), filling with
    // the current colour.
    void scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines);
    void scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines);

    // Takes the console's rows from a new layout.
    void follow(const Layout& layout);

    void hideCursor();
    // Brings back the shape the console had when this object was built.
    void showCursor();

    TextAttr attr = 0;
    std::int16_t screenWidth = 80;
    std::int16_t displayRows = 25;
    std::uint16_t startShape = 0;
};
