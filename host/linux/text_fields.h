#pragma once
#include <string>

// Small readers for the host's text inputs (command line, drop files, the
// host configuration file).

// s without white space at either end.
std::string trimmed(const std::string& s);

// A whole decimal number within low..high; false for anything else.
bool parseNumber(const std::string& text, long low, long high, long& out);
