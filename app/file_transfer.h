#pragma once
#include <string>

// Lets the host receive a file from the caller and inserts it at the text
// cursor, the cursor then standing after it. Always true: the host has
// drawn over the screen.
bool receiveFile(const char* systemPath);

// The received file's name in the first line of the transfer log: from its
// fifth character up to the blank before the size, the last field that is
// a number. Paths may hold blanks, so no earlier blank ends the name.
// Without a size the rest of the line is the name, line end and all, which
// names no file. Empty when the line is too short.
std::string receivedFileName(const std::string& line);
