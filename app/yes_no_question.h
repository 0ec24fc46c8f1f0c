#pragma once

// A yes/no question on the bottom row in the menu bar's colour, answered by
// the first letters of the language file's yes and no; Esc is no. The
// capital of the two letters marks the answer Enter gives. A long text is
// cut so that the row never reaches the last column.
class YesNoQuestion {
public:
    enum class Enter : bool { no, yes };

    // textNumber: the language entry asked; restoreCursor: the cursor goes back
    // where it was once answered.
    YesNoQuestion(int textNumber, Enter enterGives, bool restoreCursor)
        : text(textNumber), enter(enterGives), keepCursor(restoreCursor) {}

    // Asks and waits for the answer; true for yes. The colour is restored;
    // the bottom row is left for its owner to redraw.
    bool ask() const;

private:
    int text;
    Enter enter;
    bool keepCursor;
};
