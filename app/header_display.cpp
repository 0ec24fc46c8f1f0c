#include "app/header_display.h"

#include <cstring>

#include "config/language_table.h"
#include "config/settings.h"
#include "host/host_services.h"
#include "terminal/cursor_pos.h"
#include "terminal/last_column.h"
#include "terminal/local_screen.h"
#include "terminal/screen.h"

HeaderDisplay* theHeader = nullptr;

namespace {

constexpr int displayMissing = 2;

}  // namespace

HeaderDisplay::HeaderDisplay(const char* dir) : directory(dir ? dir : "") {}

void HeaderDisplay::redrawHeader() {
    shownInsertMode = notShown;
    shownRawKeys = notShown;
    drawHeader();
}

void HeaderDisplay::showTemplate() {
    std::string name = directory + theSettings->languageName + ".HED";
    if (HostDisplayFile(name.c_str(), 0, 0) != displayMissing) return;
    std::string base = directory + "Quorvex.HED";
    if (HostDisplayFile(base.c_str(), 0, 0) != displayMissing || templateMissingLogged) return;
    HostLog(0, "Quorvex: no header template %s", base.c_str());
    templateMissingLogged = true;  // once, not at every repaint
}

void HeaderDisplay::drawHeader() {
    TextAttr saved = theScreen->getColor();
    CursorPos where;
    showTemplate();
    // The template set the terminal's colours behind the screen's back:
    // colour 0 makes the driver send the next colour in full.
    theScreen->setColor(0);
    for (int i = Settings::from; i <= Settings::escForMenu; ++i) drawField(theSettings->items[i]);
    drawStatusFields();
    theScreen->setColor(saved);
    theScreen->gotoXY(where.col, where.row);
}

void HeaderDisplay::drawField(const ScreenItem& item) {
    if (item.length == 0 || item.text == nullptr) return;
    if (item.column > lastWritableCol) return;
    // Terminals differ on what writing the last column does, so a field
    // stops short of it.
    int width = item.length;
    int room = lastWritableCol + 1 - item.column;
    if (width > room) width = room;
    // A text taken straight from a language entry may end in a line end,
    // which would move the cursor off the field.
    int shown = static_cast<int>(std::strcspn(item.text, "\r\n"));
    if (shown > width) shown = width;
    // The padding goes out only as far as the screen shows something else
    // than blanks in the field's background (the template's, or a longer
    // text before).
    while (width > shown &&
           theScreen->showsBlank(static_cast<std::uint8_t>(item.column + width - 1), item.row, item.attr, 1))
        --width;
    if (width == 0) return;
    theScreen->gotoXY(item.column, item.row);
    theScreen->setColor(item.attr);
    theScreen->print("%-*.*s", width, shown, item.text);
}

void HeaderDisplay::setStatusText(int item, bool on, int onText, int offText) {
    ScreenItem& field = theSettings->items[item];
    field.setText(getText(on ? onText : offText));
    drawField(field);
}

void HeaderDisplay::updateStatusFields() {
    bool insert = theSettings->insertMode;
    bool raw = theSettings->rawKeys;
    if (insert == shownInsertMode && raw == shownRawKeys) return;
    TextAttr saved = theScreen->getColor();
    CursorPos where;
    drawStatusFields();
    theScreen->setColor(saved);
    theScreen->gotoXY(where.col, where.row);
}

void HeaderDisplay::drawStatusFields() {
    bool insert = theSettings->insertMode;
    bool raw = theSettings->rawKeys;
    if (insert != shownInsertMode) {
        setStatusText(Settings::insertModeField, insert, LanguageTable::insertOnText,
                      LanguageTable::insertOffText);
        shownInsertMode = insert;
    }
    if (raw != shownRawKeys) {
        setStatusText(Settings::rawKeysField, raw, LanguageTable::rawOnText, LanguageTable::rawOffText);
        shownRawKeys = raw;
    }
}
