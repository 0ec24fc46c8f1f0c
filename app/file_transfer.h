#pragma once

// Lets the host receive a file from the caller and inserts it at the text
// cursor, the cursor then standing after it. Always true: the host has
// drawn over the screen.
bool receiveFile(const char* systemPath);
