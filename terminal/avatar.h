#pragma once
#include "terminal/ansi.h"

// A caller's terminal that reads Avatar control codes (Ctrl-V sequences);
// it clears the screen the ANSI way and can scroll a band of rows.
class Avatar : public Ansi {
public:
    bool gotoXY(std::uint8_t col, std::uint8_t row) override;
    bool setColor(TextAttr attr) override;
    bool clearToEol() override;
    bool scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) override;
    bool scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) override;
    // The scroll codes go raw to the caller alone.
    bool scrollsLocalConsole() const override { return false; }

private:
    bool scroll(std::uint8_t code, std::uint8_t top, std::uint8_t bottom, std::uint8_t lines);
};
