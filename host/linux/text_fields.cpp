/*
 * Trims and parses text fields, leaving the result untouched when a number is refused.
 */
#include "host/linux/text_fields.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool parseNumber(const std::string& text, long low, long high, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // errno catches a value too big for long, and *end catches trailing text such as the x in 12x.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}
