#pragma once
#include <vterm.h>

#include <cstdint>
#include <string>

// The screen of the terminal at the other end of the line, kept by libvterm:
// a code page 437 ANSI terminal, an Avatar terminal (its codes turned into
// the ANSI that does the same before libvterm sees them), or a UTF-8
// terminal such as the sysop's own.
class CallerScreen {
public:
    enum class Kind : std::uint8_t { ansi437, avatar437, utf8 };

    static constexpr int defaultRows = 25;
    static constexpr int cols = 80;

    explicit CallerScreen(Kind kind, int rows = defaultRows);
    int rows() const { return screenRows; }
    // The terminal's window made rows high, as a caller or the sysop
    // resizes it: the rows that stay keep what they show.
    void resize(int rows);
    ~CallerScreen();
    CallerScreen(const CallerScreen&) = delete;
    CallerScreen& operator=(const CallerScreen&) = delete;

    void feed(const char* bytes, std::size_t n);
    // A terminal without background colour erase: what the erase codes,
    // insert and delete line and the scrolls open takes the terminal's own
    // default background, whatever colour is in force.
    void eraseInDefaultBackground() { backgroundErase = false; }
    // Row r as UTF-8, trailing blanks removed.
    std::string row(int r) const;
    // Whether text stands on any row.
    bool shows(const std::string& text) const;
    // Columns from col, length n, as UTF-8 (blanks kept).
    std::string text(int r, int col, int n) const;
    std::string dump() const;
    int cursorRow() const;
    int cursorCol() const;
    // The cell's foreground and background as ANSI colour indexes (0-15;
    // -1 for the default colour).
    int foreground(int r, int col) const;
    int background(int r, int col) const;
    // The BELs the terminal has sounded (an Avatar code's bytes are none).
    int bells() const { return bellCount; }

private:
    int screenRows;
    void feedAvatar(std::uint8_t c, std::string& out);
    void emit(std::uint8_t c, std::string& out);
    void cell(int r, int col, VTermScreenCell& c) const;
    // Hands ANSI bytes to libvterm, each code that opens or erases cells
    // with the pen's background set to the default just for it.
    void input(const std::string& bytes);
    void write(const std::string& bytes);
    std::string penBackground() const;

    Kind kind;
    VTerm* vt;
    VTermScreen* screen;
    // An Avatar code in progress: the bytes seen after ^V.
    std::string avatarCode;
    bool inAvatar = false;
    int bellCount = 0;
    bool backgroundErase = true;
    std::string pendingCode;  // an ANSI code not yet complete
};
