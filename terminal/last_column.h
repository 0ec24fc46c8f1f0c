#pragma once
#include <cstdint>

// The last column the editor writes on the 80-column screen. The column
// after it is never written: BBS terminals wrap as soon as it is, VT-style
// ones hold the wrap, and relative moves would then part.
constexpr std::uint8_t lastWritableCol = 78;
