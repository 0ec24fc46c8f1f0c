#pragma once
#include "terminal/ansi.h"

// A caller's terminal that reads Avatar control codes (Ctrl-V sequences);
// it clears the screen the ANSI way and can scroll a band of rows.
class Avatar : public Ansi {
public:
    bool setColor(TextAttr attr) override;
    bool clearToEol() override;
    bool scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) override;
    bool scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) override;
    // The scroll codes go raw to the caller alone.
    bool scrollsLocalConsole() const override { return false; }

protected:
    // ^V^H row col, and the one-step moves ^V^C to ^V^F, one code a step.
    void absolute(Route& route, std::uint8_t col, std::uint8_t row) const override;
    void vertical(Route& route, int dy) const override;
    void horizontal(Route& route, int dx) const override;

private:
    bool scroll(std::uint8_t code, std::uint8_t top, std::uint8_t bottom, std::uint8_t lines);
};
