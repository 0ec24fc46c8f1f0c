#pragma once
// Settings that place the header fields, the text window and the bottom
// row anywhere, with any colours, tried on a whole editing session. The
// input: the options byte of the editor target, then the INI file up to
// the first zero byte; the caller then types a fixed session that answers
// a reply, quotes, types, opens help and the menu bar, and saves.
#include <algorithm>
#include <string>

#include "fuzz/editor_driver.h"

namespace fuzz {

inline void runIniSession(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return;
    const auto* begin = reinterpret_cast<const char*>(data + 1);
    const auto* end = reinterpret_cast<const char*>(data + size);
    const std::string settings(begin, std::find(begin, end, '\0'));
    static const std::string session =
        "n\x11\x1b[B\r\r\x11Thanks for the reminder, see you on Friday.\r"
        "\x1b[A\x1b[D\x1b[D\x08\x0b\x0b\x0e \x0c\x16"
        "ab\x16\x19\x15\x1b[6~\x1b[5~\x0f\x1b\x1a";
    runSession(static_cast<std::uint8_t>(data[0] | editor_checks::reply), settings, session);
}

}  // namespace fuzz
