#include "editor/message_editor.h"

#include <cstdio>

#include "config/language_table.h"
#include "config/settings.h"
#include "editor/status_sink.h"
#include "host/key_codes.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

MessageEditor* theEditor = nullptr;

namespace {}  // namespace

MessageEditor::MessageEditor(const Layout& layout, TextAttr attr)
    : window(std::make_unique<ShadowWindow>(layout.windowLeft, layout.windowTop, layout.windowRight,
                                            layout.windowBottom, attr)),
      message(std::make_unique<Message>(window.get())),
      quoteList(std::make_unique<QuoteList>(window.get())) {
    TextAttr textAttr = 0;
    TextAttr quoteAttr = 0;
    if (theSettings != nullptr) {
        const ScreenItem& item = theSettings->items[Settings::textWindow];
        textAttr = item.attr;
        quoteAttr = item.length;  // the item's length byte holds the quote colour
    }
    message->firstWindowRow = 0;
    message->windowHeight = window->height;
    message->wrapWidth = window->width;
    message->editable = true;
    message->textAttr = textAttr;
    message->quoteAttr = quoteAttr;

    quoteList->color = quoteAttr;
    quoteList->paneRow = layout.paneRow;
    quoteList->paneHeight = layout.paneHeight;
    quoteList->open = false;
    quoteList->focus = false;

    // Only the ANSI driver without line codes cannot scroll a band of rows,
    // so only there does paging the window save anything on the line.
    if (theSettings != nullptr &&
        (theScreen == nullptr || theScreen->terminalKind != Screen::kindAnsi || theSettings->lineCodes))
        theSettings->fastScroll = false;
}

MessageEditor::~MessageEditor() = default;

KeyCode MessageEditor::run() {
    if (theKeyInput->isEmpty()) {
        theKeyInput->peekKey();
        return 0;
    }
    KeyCode command = 0;
    // A command (an import) may have filled the text since the last key.
    followFullness();
    do {
        command = handleKey(theKeyInput->waitKey());
        followFullness();
        refresh();
    } while (command == 0 && !theKeyInput->isEmpty());
    return command;
}

KeyCode MessageEditor::handleKey(KeyCode k) { return quoteList->focus ? handlePaneKey(k) : handleTextKey(k); }

// The editor's own keys while the text has the focus; the rest go to the
// text's key map.
std::span<const KeyBinding<MessageEditor>> MessageEditor::textFocusBindings() {
    static constexpr KeyBinding<MessageEditor> keys[] = {
        {"open or close the quote pane",
         {Key::ctrlK},
         [](MessageEditor& e) {
             if (!e.closeQuoteWindow()) e.openQuoteWindow();
             return true;
         }},
        {"over to the quote pane", {Key::ctrlQ}, [](MessageEditor& e) { return e.toggleQuoteFocus(); }},
        {"cut the row",
         {Key::ctrlY},
         [](MessageEditor& e) {
             e.message->needsRedraw = e.cutRow();
             return true;
         }},
        {"bring back the last cut row",
         {Key::ctrlU},
         [](MessageEditor& e) {
             e.message->needsRedraw = e.undeleteRow();
             return true;
         }},
    };
    return keys;
}

// The editor's own keys while the quote pane has the focus; the rest go to
// the pane's.
std::span<const KeyBinding<MessageEditor>> MessageEditor::paneFocusBindings() {
    static constexpr KeyBinding<MessageEditor> keys[] = {
        {"copy the line into the text",
         {Key::enter},
         [](MessageEditor& e) {
             e.quoteCurrentLine();
             return true;
         }},
        {"close the quote pane",
         {Key::ctrlK},
         [](MessageEditor& e) {
             e.closeQuoteWindow();
             return true;
         }},
        {"back to the text", {Key::ctrlQ}, [](MessageEditor& e) { return e.toggleQuoteFocus(); }},
    };
    return keys;
}

KeyCode MessageEditor::handlePaneKey(KeyCode k) {
    if (const KeyBinding<MessageEditor>* binding = findBinding(paneFocusBindings(), k)) {
        binding->run(*this);
        return 0;
    }
    return quoteList->handleKey(k);
}

KeyCode MessageEditor::handleTextKey(KeyCode k) {
    if (const KeyBinding<MessageEditor>* binding = findBinding(textFocusBindings(), k)) {
        binding->run(*this);
        return 0;
    }
    return message->handleKey(k);
}

// Copies the pane's current line above the text cursor's row and moves both
// on, so that each Enter quotes the next line.
void MessageEditor::quoteCurrentLine() {
    if (!message->editable) return;
    const char* line = quoteList->lineAt(quoteList->currentIndex());
    bool below = rowsBelowCursor();
    if (line != nullptr && line[0] != '\0' && message->insertString(line) && below)
        shiftRowsBelowCursor(true);
    message->cursorDown();
    message->needsRedraw = true;
    if (quoteList->lineDown()) quoteList->dirty = true;
}

void MessageEditor::follow(const Layout& layout) {
    window->place(layout.windowLeft, layout.windowTop, layout.windowRight, layout.windowBottom);
    quoteList->follow(layout.paneRow, layout.paneHeight);
    bool wasOpen = quoteList->open;
    bool hadFocus = quoteList->focus;
    closeQuoteWindow();
    message->follow(window->height, window->width);
    if (wasOpen && openQuoteWindow()) {
        quoteList->focus = hadFocus;
        // The text's window is lower now: the cursor stays in sight.
        message->follow(message->windowHeight, window->width);
    }
}

bool MessageEditor::openQuoteWindow() {
    // A window too low for a title bar above the pane cannot show it.
    if (quoteList->lineCount() == 0 || quoteList->paneRow == 0) return false;
    quoteList->open = true;
    quoteList->dirty = true;
    message->windowHeight = static_cast<std::uint8_t>(window->height - quoteList->paneHeight - 1);
    message->needsRedraw = true;
    std::snprintf(workBuffer, sizeof workBuffer, " %s", getText(LanguageTable::quoteTitle));
    TextAttr titleAttr = theSettings != nullptr ? theSettings->items[Settings::menuBar].attr : 0;
    window->setRow(static_cast<std::uint8_t>(quoteList->paneRow - 1), workBuffer, titleAttr);
    return true;
}

bool MessageEditor::closeQuoteWindow() {
    if (!quoteList->open) return false;
    quoteList->open = false;
    quoteList->focus = false;
    message->needsRedraw = true;
    message->windowHeight = window->height;
    return true;
}

bool MessageEditor::toggleQuoteFocus() {
    if (quoteList->lineCount() == 0) return true;
    message->needsRedraw = true;
    if (quoteList->focus) {
        quoteList->focus = false;
        return true;
    }
    if (!quoteList->open && !openQuoteWindow()) return true;
    quoteList->focus = true;
    quoteList->dirty = true;
    return true;
}

bool MessageEditor::cutRow() {
    if (!message->editable) return false;
    const char* row = message->rowText(message->currentRow());
    if (row != nullptr && row[0] != '\0') {
        if (!cutList) cutList = std::make_unique<QuoteList>(window.get());
        cutList->append(row);
        if (cutList->lineCount() > cutLimit) cutList->removeFirst();
    }
    bool below = rowsBelowCursor();
    if (!message->deleteRow()) return false;
    if (below) shiftRowsBelowCursor(false);
    return true;
}

bool MessageEditor::undeleteRow() {
    if (!cutList || !message->editable) return false;
    if (!cutList->popLast(workBuffer)) return false;
    bool below = rowsBelowCursor();
    if (message->insertString(workBuffer)) {
        if (below) shiftRowsBelowCursor(true);
        return true;
    }
    // No room in the text: keep the row for a later Ctrl-U.
    cutList->append(workBuffer);
    return false;
}

// A row cut or put back moves every row below it by one line. Where the
// terminal can scroll a band of rows (Avatar, ANSI with line codes), one
// scroll moves them on the caller's screen and the shadow follows, so the
// update sends only the row that comes into view; elsewhere the scroll is
// refused and the update sends the rows that changed, as before.
void MessageEditor::shiftRowsBelowCursor(bool down) {
    std::uint8_t row = message->cursorRowInWindow;
    if (row + 1 >= message->windowHeight) return;
    auto from = static_cast<std::uint8_t>(message->firstWindowRow + row);
    auto count = static_cast<std::uint8_t>(message->windowHeight - row);
    if (down)
        window->scrollDown(from, count);
    else
        window->scrollUp(from, count);
}

// True when a row follows the cursor's row, so that cutting or putting a
// row back moves something on the screen.
bool MessageEditor::rowsBelowCursor() const {
    return message->rows.hasRow(static_cast<std::int16_t>(message->currentRow() + 1));
}

bool MessageEditor::isNearlyFull() { return message->percentUsed() >= nearlyFullPercent; }

// Between the two marks the text stays as it was, so that the lock does not
// come and go with every key; a locked caller deletes words (Ctrl-T) to get
// below the lower mark and can type again.
bool MessageEditor::lockIfFull() {
    std::uint16_t used = message->percentUsed();
    if (used >= lockPercent)
        message->editable = false;
    else if (used < nearlyFullPercent)
        message->editable = true;
    return !message->editable;
}

void MessageEditor::followFullness() {
    bool locked = !message->editable;
    if (lockIfFull() != locked && message->statusSink != nullptr) message->statusSink->fullnessChanged();
}

bool MessageEditor::drawChanges() {
    if (!quoteList->dirty && !message->needsRedraw) return false;
    message->drawWindow();
    // The pane draws only while open, and clears its request either way.
    quoteList->draw();
    return true;
}

void MessageEditor::placeCursor() {
    if (quoteList->focus)
        quoteList->placeCursor();
    else
        message->placeCursor();
}

void MessageEditor::refresh() {
    if (drawChanges()) window->update();
    placeCursor();
}

void MessageEditor::repaint() {
    drawChanges();
    window->redraw();
    placeCursor();
}
