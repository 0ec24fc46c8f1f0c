#pragma once
#include <cstdint>

#include "host/types.h"

// The three colours of the menu bar, derived from the [MENUBAR] colour.
struct MenuColors {
    explicit MenuColors(TextAttr c);
    TextAttr bracketColor;
    TextAttr hotkeyColor;
    TextAttr textColor;
};

// The one-line menu that borrows the bottom row: items from the language
// file, each chosen by the letter its text marks in brackets.
class MenuBar {
public:
    static constexpr int slotCount = 9;
    static constexpr int firstItemText = 19;
    static constexpr int noResult = -1;

    MenuBar();

    // Prints the item text of language string n at the cursor; returns its
    // hot key, Esc when the text marks none.
    std::uint8_t drawMenuItem(int n);
    // Shows the bar, waits for a choice and restores cursor and colour;
    // the chosen item's string number (19 to 27) or noResult.
    int runMenuBar();

    // Whether slot's item is offered to this caller in this state.
    static bool isShown(int slot);

private:
    MenuColors colors;
};
