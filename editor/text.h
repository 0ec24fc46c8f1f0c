#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "editor/key_binding.h"
#include "editor/rows.h"
#include "host/types.h"

class DosFile;
class ShadowWindow;
class StatusSink;

// An editable text shown in one screen window: a flat buffer of paragraphs,
// its row index, a cursor and the part of the text the window shows.
class Text {
public:
    // The most characters replaceAtCursor takes away at a time.
    static constexpr std::uint16_t longestReplaced = 128;

    explicit Text(ShadowWindow* window);
    virtual ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    virtual void toggleInsertMode();
    virtual std::int16_t currentRow();
    virtual const char* rowText(std::int16_t row);
    virtual void rewrap();
    virtual bool insertChar(std::uint8_t c);
    virtual bool backspace();
    virtual bool deleteChar();
    virtual bool deleteWordRight();
    virtual bool deleteRow();
    virtual bool insertString(const char* s);
    // Puts s in place of the n characters at the cursor and leaves the
    // cursor behind it, the rows wrapped and the window following as after
    // typing. Refused, the text as it was, when the text is read-only, s
    // does not fit, or the row index cannot reach its end (reported as for
    // a key).
    bool replaceAtCursor(std::uint16_t n, const char* s);
    virtual std::uint16_t percentUsed();
    virtual const char* wordBeforeCursor();
    virtual const char* currentParagraph();
    // Inserts a text file at the cursor; one too big for the room goes in
    // up to its last line end that fits, and the status line says so.
    virtual std::uint16_t loadFile(const char* path);
    virtual bool saveFile(const char* path, const char* trailer);
    // The whole text, then the trailer (if any) after an empty line: what a
    // save writes.
    std::string contents(const char* trailer) const;
    virtual void placeCursor();
    virtual bool cursorLeft();
    virtual bool cursorRight();
    virtual bool cursorUp();
    virtual bool cursorDown();
    virtual bool pageUp();
    virtual bool pageDown();
    virtual bool rowHome();
    virtual bool rowEnd();
    virtual bool wordLeft();
    virtual bool wordRight();
    virtual bool centerRow();
    virtual void drawWindow();
    virtual KeyCode handleKey(KeyCode k);
    // The key map: a row per command, with its keys.
    static std::span<const KeyBinding<Text>> keyBindings();
    // What the key map does with k, in a few words; null for a key it does
    // not hold (typed text, and the keys handed back as commands).
    static const char* keyAction(KeyCode k);

    bool clear();
    // The first and the last position of the text (Ctrl-Home, Ctrl-End).
    bool textStart();
    bool textEnd();
    std::uint16_t cursorOffset() const { return cursor; }

    // Shows the text in a window of height rows, each wrapped at width; the
    // cursor stays where it is in the text, and in the window.
    void follow(std::uint8_t height, std::uint8_t width);

    // Cursor and window upkeep.
    void locateCursor();
    void placeInRow(std::uint8_t column, std::int16_t row);
    bool scrollDownOne();
    bool scrollUpOne();
    bool openGap(std::uint16_t n);
    void setCursorOffset(std::uint16_t offset);

    Rows rows;
    std::uint8_t cursorColumn = 0;
    std::uint8_t cursorRowInWindow = 0;
    ShadowWindow* window;
    char* buffer;
    std::uint16_t length = 0;
    std::uint16_t cursor = 0;
    std::uint16_t windowStart = 0;
    std::uint16_t windowEnd = 0;
    std::int16_t topRow = 0;
    char rowBuffer[128] = {};
    bool needsRedraw = true;
    bool editable = true;
    std::uint8_t firstWindowRow = 0;
    std::uint8_t wrapWidth = 0;
    std::uint8_t windowHeight = 0;
    TextAttr textAttr = 0;
    // Where a refused file is reported; not owned.
    StatusSink* statusSink = nullptr;
    // The size of buffer, fixed at construction.
    std::uint16_t capacity;

protected:
    // Letters A to Z and a to z and digits; every other byte separates words.
    static bool isWordChar(char c);
    // Brings the window down (up) until it shows the cursor.
    void followCursorDown();
    void followCursorUp();
    void removeRange(std::uint16_t from, std::uint16_t n);
    // The two halves of rewrap: the row index, then the cursor and window.
    void wrapRows();
    void settleCursor();
    // Whether the cursor stands past the last row the index holds.
    bool pastIndex() const;
    // Wraps after a key typed at oldCursor; when the cursor would land past
    // a full row index, takes the key back, reports it and returns false.
    bool keepTyped(std::uint16_t oldCursor, std::uint16_t oldLength, char oldByte);

private:
    // Shows message on the status line, when there is one.
    void report(const char* message);
    // Tells how many lines of a file too big for the text went in.
    void reportCut(DosFile& file, char* scratch, std::size_t got, int more, std::uint16_t kept);
    // Stores a typed character, a tab's blanks or an overwrite; no wrap.
    bool typeChar(std::uint8_t c);
    // Moves the cursor from row to the row next to it, keeping its column;
    // the window follows by one row when the cursor leaves it.
    void stepToRow(std::int16_t row, std::int16_t next);

    char wordBuffer[32] = {};
    char paragraphBuffer[1024] = {};
};
