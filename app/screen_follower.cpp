#include "app/screen_follower.h"

#include "app/header_display.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "terminal/screen.h"

bool ScreenFollower::pending() { return theScreen->sizeChanged(); }

bool ScreenFollower::follow() {
    if (!theScreen->followHost()) return false;
    theEditor->follow(theScreen->layout());
    return true;
}

void ScreenFollower::repaint() {
    // Colour 0 makes the driver forget its colour, so the next one goes out.
    theScreen->setColor(0);
    theScreen->setColor(theSettings->items[Settings::textWindow].attr);
    theScreen->clearScreen();
    theHeader->redrawHeader();
    theEditor->repaint();
}
