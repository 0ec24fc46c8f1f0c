#pragma once
#include <climits>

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
    // Sends the shortest of the ways there: relative moves (a carriage
    // return among them, and the cells on the way sent again), an absolute
    // position, or a line feed for the start of the next row.
    bool gotoXY(std::uint8_t col, std::uint8_t row) override;
    bool setColor(TextAttr attr) override;
    bool clearToEol() override;
    bool scrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) override;
    bool scrollDown(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines) override;
    // The line codes go out with the rest and the local console reads them.
    bool scrollsLocalConsole() const override { return true; }

protected:
    // The bytes of one way to move the cursor. A way longer than capacity
    // is never the shortest, and is marked impossible rather than kept.
    struct Route {
        static constexpr int capacity = 32;
        char bytes[capacity] = {};
        int length = 0;
        bool possible = true;

        void add(const char* s, int n);
        void add(const char* s);
        void addNumber(int n);  // in decimal; n >= 0
        // A code with a count, "ESC [ n final", the count left out when 1.
        void addCounted(int n, char final);
        int cost() const { return possible ? length : INT_MAX; }
    };

    // Records attr; false when nothing is to be sent (same colour, or 0).
    bool colorChanges(TextAttr attr);

    // The terminal's own codes for a move straight to (col, row), for dy
    // rows up (negative) or down, and for dx columns left or right.
    virtual void absolute(Route& route, std::uint8_t col, std::uint8_t row) const;
    virtual void vertical(Route& route, int dy) const;
    virtual void horizontal(Route& route, int dx) const;

private:
    // The shortest way from column `from` to column `to` on `row`, added to
    // route: a move, a carriage return with or without a move, or (with
    // cells) the cells on the way sent again.
    void along(Route& route, std::uint8_t from, std::uint8_t to, std::uint8_t row, bool cells) const;
    // Adds the cells from..to-1 of row when they hold what the caller's
    // screen shows in the colour in force; false when they do not.
    bool rewrite(Route& route, std::uint8_t from, std::uint8_t to, std::uint8_t row) const;
    // Deletes lines at row `from` and inserts as many at row `to`: the rows
    // between move by lines, and those below the band come back in place.
    bool moveBand(std::uint8_t top, std::uint8_t bottom, std::uint8_t lines, std::uint8_t from,
                  std::uint8_t to);

    bool lineCodes;
};
