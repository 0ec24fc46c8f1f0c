#pragma once

// A new size of the caller's screen followed: the layout worked out again,
// the window, the text and the quote pane placed after it, and the screen
// repainted whole. The main loop follows it each pass, and the bottom row
// while it is lent to a question, the menu bar or a prompt.
class ScreenFollower {
public:
    // The host changed the size since it was last followed.
    static bool pending();
    // Takes the new size; true when the screen must be repainted.
    static bool follow();
    // Clears the screen and draws the header, the window and the quote
    // pane again; the bottom row is left to its owner.
    static void repaint();
};
