#pragma once
#include "terminal/terminal.h"

// A caller's terminal that reads ANSI escape sequences.
class Ansi : public Terminal {
public:
    // Sends the clear and then an explicit home: VT-style terminals leave
    // the cursor in place on a clear, BBS terminals home it.
    bool clearScreen() override;
    bool gotoXY(std::uint8_t col, std::uint8_t row) override;
    bool setColor(TextAttr attr) override;
    bool clearToEol() override;

protected:
    // Records attr; false when nothing is to be sent (same colour, or 0).
    bool colorChanges(TextAttr attr);
};
