#pragma once
#include <cstdint>

// A PC text attribute: bits 0-2 foreground, bit 3 bright, bits 4-6
// background, bit 7 blink. 0 also means "no colour set yet".
using TextAttr = std::uint8_t;

// 0 no key; 1..255 a character; scan code << 8 for an extended key.
using KeyCode = std::uint16_t;

// The host calls this for each extended key pressed at the local keyboard;
// true means the editor took the key.
using LocalKeyHandler = bool (*)(KeyCode key);
