/*
 * Draws the menu on the bottom row and turns the caller's key into a command. runMenuBar walks the
 * item table once, drawing what applies now and storing each hot key at its item's index, so the
 * index chosen leads straight back to the command. The letters come from the language texts, so a
 * translation sets its own keys.
 */
#include "app/menu_bar.h"

#include <cctype>
#include <cstring>

#include "app/bottom_row.h"
#include "config/language_table.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "terminal/screen.h"

namespace {

struct Item {
    MenuBar::Command command;
    LanguageTable::Entry text;
};

// The items in the order the bar shows them; an earlier item wins a
// letter that two of them mark.
constexpr Item items[] = {
    {MenuBar::Command::save, LanguageTable::saveItem},
    {MenuBar::Command::leave, LanguageTable::leaveItem},
    {MenuBar::Command::help, LanguageTable::helpItem},
    {MenuBar::Command::redraw, LanguageTable::redrawItem},
    {MenuBar::Command::receive, LanguageTable::receiveItem},
    {MenuBar::Command::import, LanguageTable::importItem},
    {MenuBar::Command::write, LanguageTable::writeItem},
    {MenuBar::Command::toQuotes, LanguageTable::toQuotesItem},
    {MenuBar::Command::toText, LanguageTable::toTextItem},
};
constexpr int itemCount = sizeof items / sizeof items[0];

std::uint8_t upper(std::uint8_t c) { return static_cast<std::uint8_t>(std::toupper(c)); }

// Tests theEditor first, so isShown can follow it with theEditor->quoteList without a check of its
// own.
bool quotesHeld() { return theEditor && theEditor->quoteList->lineCount() > 0; }

}  // namespace

// Brackets lose the bright and blink bits; without a set foreground the hot key takes the
// background's colour, brightened. For 0x1F the brackets get 0x17 and the key 0x19; a set
// foreground of 0x0E makes the key 0x1E.
MenuColors::MenuColors(TextAttr c, std::optional<std::uint8_t> hotForeground)
    : bracketColor(c & 0x77),
      hotkeyColor(static_cast<TextAttr>(
          (c & 0xF0) | (hotForeground ? (*hotForeground & 0x0F) : 0x08 | ((c & 0x70) >> 4)))),
      textColor(c) {}

MenuBar::MenuBar() : colors(BottomRow::color(), theSettings->hotKeyForeground) {}

bool MenuBar::isShown(Command command) {
    switch (command) {
    case Command::receive: return theSettings->remoteConnection > 0;
    case Command::import:
    case Command::write: return theSettings->isSysop;
    case Command::toQuotes: return quotesHeld() && !theEditor->quoteList->focus;
    case Command::toText: return quotesHeld() && theEditor->quoteList->focus;
    case Command::save:
    case Command::leave:
    case Command::help:
    case Command::redraw: return true;
    case Command::none: break;
    }
    return false;
}

// Returns the letter of the last bracket drawn, or noHotKey without one. A question with several
// brackets therefore needs its letters read separately, as FindReplace does.
std::uint8_t MenuBar::drawMenuItem(int n) {
    theScreen->setColor(colors.textColor);
    theScreen->putString("  ");
    std::uint8_t hotKey = BottomRow::noHotKey;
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
        // With the loop's own step this passes three characters: "[s]ave" shows as "[S]" and goes
        // on at "a".
        i += 2;
    }
    return hotKey;
}

MenuBar::Command MenuBar::runMenuBar() {
    BottomRow row;
    row.clear();
    std::uint8_t hotKeys[itemCount];
    // A hidden item keeps its slot, filled with noHotKey, so later indexes still match the table.
    for (int i = 0; i < itemCount; ++i)
        hotKeys[i] = isShown(items[i].command) ? drawMenuItem(items[i].text) : BottomRow::noHotKey;
    int chosen = row.choose(hotKeys, itemCount);
    // noChoice is no index into items, so it is tested before the lookup.
    return chosen == BottomRow::noChoice ? Command::none : items[chosen].command;
}
