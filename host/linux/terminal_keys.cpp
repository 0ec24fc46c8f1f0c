/*
 * Splits a decoded key code into a plain byte or an extended code.
 */
#include "host/linux/terminal_keys.h"

#include "host/key_codes.h"

bool TerminalKeys::next(KeyPress& key) {
    KeyCode k = 0;
    if (!decoder.next(k)) return false;
    key = Key::isExtended(k) ? KeyPress{0, k} : KeyPress{static_cast<std::uint8_t>(k), 0};
    return true;
}
