#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "editor/key_binding.h"
#include "host/types.h"

class ShadowWindow;

// A growable list of text lines with a scrolling pane onto it in the lower
// rows of a shadow window.
class QuoteList {
public:
    static constexpr std::int16_t growth = 8;
    // The largest multiple of 8 that the 16-bit count can reach.
    static constexpr std::int16_t maxLines = 32760;
    static constexpr int lineSize = 80;  // a part of a file line read at once, with the zero
    static constexpr int popSize = 128;  // the buffer popLast writes into

    explicit QuoteList(ShadowWindow* window);
    ~QuoteList();
    QuoteList(const QuoteList&) = delete;
    QuoteList& operator=(const QuoteList&) = delete;

    // Adds a copy of s at the end; null adds nothing.
    void append(const char* s);
    // Line i, or null when there is none.
    const char* lineAt(std::int32_t i) const;
    // Moves the last line into dest (popSize bytes); false when none.
    bool popLast(char* dest);
    std::int16_t lineCount() const { return count; }
    std::int32_t currentIndex() const { return top + cursor; }
    void removeFirst();
    // Appends the lines of a text file and one empty line; false when it
    // cannot be opened. A line longer than a text row comes as pieces
    // that each fit one.
    bool loadFile(const char* path);

    // Each true when the pane must be drawn again.
    bool lineUp();
    bool lineDown();
    bool pageUp();
    bool pageDown();

    // Takes a new place for the pane in the window; the current line stays
    // current (and in the pane).
    void follow(std::uint8_t row, std::uint8_t height);

    // Puts the pane's rows into the window's shadow rows; nothing is sent.
    void draw();
    void placeCursor();
    // 0 when the pane used k, else k unchanged.
    KeyCode handleKey(KeyCode k);
    // The pane's key map: a row per move, with its keys.
    static std::span<const KeyBinding<QuoteList>> keyBindings();

    ShadowWindow* window;  // borrowed
    char** lines = nullptr;
    std::int16_t count = 0;
    std::int16_t capacity = 0;
    // 32 bits wide, so that every line of a long reply can be reached.
    std::int32_t top = 0;
    std::int32_t cursor = 0;
    TextAttr color = 0;
    std::uint8_t paneRow = 0;
    std::uint8_t paneHeight = 0;
    bool open = false;
    bool focus = false;
    bool dirty = true;

private:
    bool grow();
    // Appends one line of the file (with its line end, unless it is the
    // last line and has none), in pieces when it is longer than a row.
    void appendLine(const std::string& line);
};
