#include "app/menu_bar.h"

#include <cctype>
#include <cstring>

#include "config/language_table.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "terminal/cursor_pos.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

namespace {

// Escape ends the menu before any hot key is looked at, so it marks an item
// without one.
constexpr std::uint8_t noHotKey = Key::escape;

enum Slot {
    saveSlot,
    leaveSlot,
    helpSlot,
    redrawSlot,
    receiveSlot,
    importSlot,
    writeSlot,
    toQuotesSlot,
    toTextSlot
};

std::uint8_t upper(std::uint8_t c) { return static_cast<std::uint8_t>(std::toupper(c)); }

bool quotesHeld() { return theEditor && theEditor->quoteList->lineCount() > 0; }

}  // namespace

MenuColors::MenuColors(TextAttr c)
    : bracketColor(c & 0x77),
      hotkeyColor(static_cast<TextAttr>((c & 0xF0) | 0x08 | ((c & 0x70) >> 4))),
      textColor(c) {}

MenuBar::MenuBar() : colors(theSettings->items[Settings::menuBar].attr) {}

bool MenuBar::isShown(int slot) {
    switch (slot) {
    case receiveSlot: return theSettings->remoteConnection > 0;
    case importSlot:
    case writeSlot: return theSettings->isSysop;
    case toQuotesSlot: return quotesHeld() && !theEditor->quoteList->focus;
    case toTextSlot: return quotesHeld() && theEditor->quoteList->focus;
    default: return slot >= saveSlot && slot < slotCount;
    }
}

std::uint8_t MenuBar::drawMenuItem(int n) {
    theScreen->setColor(colors.textColor);
    theScreen->putString("  ");
    std::uint8_t hotKey = noHotKey;
    const char* text = getText(n);
    if (text == nullptr) return hotKey;
    std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '[') {
            char plain[2] = {text[i], '\0'};
            theScreen->putString(plain);
            continue;
        }
        // The letter after the bracket is the hot key; the character after
        // the letter stands for the closing bracket and is never shown.
        hotKey = upper(static_cast<std::uint8_t>(text[i + 1]));
        char letter[2] = {static_cast<char>(hotKey), '\0'};
        theScreen->setColor(colors.bracketColor);
        theScreen->putString("[");
        theScreen->setColor(colors.hotkeyColor);
        theScreen->putString(letter);
        theScreen->setColor(colors.bracketColor);
        theScreen->putString("]");
        theScreen->setColor(colors.textColor);
        i += 2;
    }
    return hotKey;
}

int MenuBar::runMenuBar() {
    TextAttr saved = theScreen->getColor();
    CursorPos where;
    theScreen->gotoXY(0, static_cast<std::uint8_t>(theScreen->rows - 1));
    theScreen->setColor(colors.textColor);
    theScreen->clearToEol();
    std::uint8_t hotKeys[slotCount];
    for (int slot = 0; slot < slotCount; ++slot)
        hotKeys[slot] = isShown(slot) ? drawMenuItem(firstItemText + slot) : noHotKey;
    int result = noResult;
    for (bool waiting = true; waiting;) {
        KeyCode key = theKeyInput->waitKey();
        if (key == Key::escape || key == Key::ctrlO) break;
        // Extended keys have a zero low byte and never match a letter.
        if (key > 0xFF) continue;
        std::uint8_t k = upper(static_cast<std::uint8_t>(key));
        for (int slot = 0; slot < slotCount && waiting; ++slot) {
            if (hotKeys[slot] == k && k != noHotKey) {
                result = firstItemText + slot;
                waiting = false;
            }
        }
    }
    theScreen->gotoXY(where.col, where.row);
    theScreen->setColor(saved);
    return result;
}
