#pragma once

// Shows the help file in the user's language, else the program's own; true
// when one was shown (the host drew over the screen), false when there is
// none and the bottom row said so.
bool showHelp(const char* programDir);
