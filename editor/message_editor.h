#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "editor/key_binding.h"
#include "editor/message.h"
#include "editor/quote_list.h"
#include "host/types.h"
#include "terminal/layout.h"
#include "terminal/shadow_window.h"

// The editing area: one window shared by the message text and, when open,
// the quote pane below it, plus the cut list of rows removed with Ctrl-Y.
class MessageEditor {
public:
    static constexpr std::int16_t cutLimit = 64;
    static constexpr std::uint16_t nearlyFullPercent = 90;
    static constexpr std::uint16_t lockPercent = 99;

    // The window and the pane where layout puts them, in attr.
    MessageEditor(const Layout& layout, TextAttr attr);
    ~MessageEditor();
    MessageEditor(const MessageEditor&) = delete;
    MessageEditor& operator=(const MessageEditor&) = delete;

    // Works off the waiting keys; returns the first key it does not handle
    // itself (a command), or 0.
    KeyCode run();
    // Sends what changed and places the cursor.
    void refresh();
    // As refresh, but sends the whole window (after the screen was cleared).
    void repaint();

    // Moves the window and the pane to a new layout, the text's cursor and
    // the pane's line kept, the pane open or closed as it was (closed when
    // the new window is too low for it); the next repaint shows it.
    void follow(const Layout& layout);

    bool openQuoteWindow();
    bool closeQuoteWindow();
    bool toggleQuoteFocus();
    bool cutRow();
    bool undeleteRow();
    bool isNearlyFull();
    // Makes the text read-only once it is 99 per cent full, and editable
    // again once it is back below 90 per cent; true while it is locked.
    bool lockIfFull();

    // The editor's own keys over the text and over the quote pane, taken
    // before the text's and the pane's key maps.
    static std::span<const KeyBinding<MessageEditor>> textFocusBindings();
    static std::span<const KeyBinding<MessageEditor>> paneFocusBindings();

    std::unique_ptr<QuoteList> cutList;  // created on the first cut
    std::unique_ptr<ShadowWindow> window;
    char workBuffer[128] = {};
    std::unique_ptr<Message> message;
    std::unique_ptr<QuoteList> quoteList;

private:
    KeyCode handleKey(KeyCode k);
    KeyCode handlePaneKey(KeyCode k);
    KeyCode handleTextKey(KeyCode k);
    void quoteCurrentLine();
    // Moves the window rows from the cursor's row down by one line (down)
    // or up by one (not down), where the terminal can scroll a band.
    void shiftRowsBelowCursor(bool down);
    bool rowsBelowCursor() const;
    // Rebuilds the wanted rows when something changed; true when it did.
    bool drawChanges();
    void placeCursor();
    // Updates the lock after a key, so that it takes effect on the key that
    // reaches the limit, and tells the status line when it changed.
    void followFullness();
};

// The one MessageEditor, null until start-up creates it.
extern MessageEditor* theEditor;
