#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/types.h"
#include "terminal/last_column.h"
#include "terminal/shadow_row.h"

// A rectangle of the screen whose rows remember what is wanted and what is
// shown, so that an update sends only what changed over the caller's line.
class ShadowWindow {
public:
    ShadowWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, TextAttr attr);
    ~ShadowWindow();
    ShadowWindow(const ShadowWindow&) = delete;
    ShadowWindow& operator=(const ShadowWindow&) = delete;

    // Moves the window to a new rectangle; every row is blank and counts as
    // shown so until the next redraw (the screen is repainted after it).
    void place(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);

    // Rows are 0-based within the window; a row outside it is ignored.
    void setRow(std::uint8_t row, const char* text, TextAttr attr);
    // The row counts as shown blank in the window colour (after a scroll).
    void clearRow(std::uint8_t row);
    void gotoXY(std::uint8_t col, std::uint8_t row);
    // Sends the changed spans of every row.
    void update();
    // Repaints every row in full (after the screen was cleared).
    void redraw();
    // Scroll rows from .. from + count - 1 by one line when the terminal
    // can; otherwise nothing changes and the next update sends the rows.
    void scrollUp(std::uint8_t from, std::uint8_t count);
    void scrollDown(std::uint8_t from, std::uint8_t count);

    std::vector<std::unique_ptr<ShadowRow>> shadowRows;
    TextAttr attr;
    std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint8_t width = 0, height = 0;

private:
    bool validBand(std::uint8_t from, std::uint8_t count) const;
    void freedRow(std::uint8_t row);
};
