#pragma once
#include "terminal/terminal.h"

// A caller's terminal that reads ANSI escape sequences.
class Ansi : public Terminal {
public:
    // With line codes the caller's terminal has insert and delete line
    // (ESC [ n L, ESC [ n M), and a band of rows can be scrolled with them.
    explicit Ansi(bool withLineCodes = false) : lineCodes(withLineCodes) {}

    // Sends the clear and then an explicit home: VT-style terminals leave
    // the cursor in place on a clear, BBS terminals home it.
    bool clearScreen() override;
    bool gotoXY(std::uint8_t col, std::uint8_t row) override;
    bool setColor(TextAttr attr) override;
    bool clearToEol() override;
    bool scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) override;
    bool scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) override;
    // The line codes go out with the rest and the local console reads them.
    bool scrollsLocalConsole() const override { return true; }

protected:
    // Records attr; false when nothing is to be sent (same colour, or 0).
    bool colorChanges(TextAttr attr);
    // Sends the cells from the cursor up to col again in place of a move
    // right, when they hold what the caller's screen shows in the colour in
    // force and that is shorter than the move of cost bytes.
    bool rewriteInsteadOfMove(std::uint8_t col, int cost);

private:
    // Deletes lines at row `from` and inserts as many at row `to`: the rows
    // between move by lines, and those below the band come back in place.
    bool moveBand(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines, std::uint8_t from,
                  std::uint8_t to);

    bool lineCodes;
};
