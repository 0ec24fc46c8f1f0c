#pragma once
#include <cstdint>
#include <optional>

#include "host/types.h"

// The three colours of the menu bar, derived from the [MENUBAR] colour.
struct MenuColors {
    // hotForeground: the hot letters' foreground, else the bright form of
    // the background.
    explicit MenuColors(TextAttr c, std::optional<std::uint8_t> hotForeground = std::nullopt);
    TextAttr bracketColor;
    TextAttr hotkeyColor;
    TextAttr textColor;
};

// The one-line menu on the bottom row: items from the language file, each
// chosen by the letter its text marks in brackets.
class MenuBar {
public:
    // What the chosen item asks the main loop to do.
    enum class Command { none, save, leave, help, redraw, receive, import, write, toQuotes, toText };

    MenuBar();

    // Prints the item text of language entry n at the cursor; returns its
    // hot key, Esc when the text marks none.
    std::uint8_t drawMenuItem(int n);
    // Shows the bar and waits for a choice; the chosen item's command, or
    // none after Esc or Ctrl-O.
    Command runMenuBar();

    // Whether command's item is offered to this caller in this state.
    static bool isShown(Command command);

private:
    MenuColors colors;
};
