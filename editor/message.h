#pragma once
#include <cstdint>

#include "editor/text.h"
#include "host/types.h"

// The text of the message being written: rows quoting the message answered
// are drawn in their own colour and keep their quote prefix when split.
class Message : public Text {
public:
    explicit Message(ShadowWindow* shown) : Text(shown) {}

    // Whether the row has a > among its first eight characters; out (10
    // bytes) receives the characters up to that > and a blank.
    bool quotePrefix(std::int16_t row, char* out);
    // How many of the n characters at s make the quote mark of a quoted
    // row: up to and with a > among the first eight; 0 when there is none.
    static int quoteMarkLength(const char* s, int n);

    bool insertChar(std::uint8_t c) override;
    void drawWindow() override;

    TextAttr quoteAttr = 0;
};
