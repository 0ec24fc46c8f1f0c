#pragma once

// The question on the bottom row before a text that holds something is
// dropped: only the yes letter leaves; the no letter, Esc and Enter go back
// to the text, so that no stray key loses a message.
class LeaveQuestion {
public:
    // Whether the text holds anything the caller typed or quoted.
    static bool needed();
    // Asks and waits for the answer; true for yes. The cursor and colour
    // are restored; the bottom row is left for the status line to redraw.
    bool ask();
};
