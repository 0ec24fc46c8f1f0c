#pragma once

// PC colour numbers (1 blue, 4 red) against ANSI's (1 red, 4 blue), for
// the colours 0-7 of a text attribute and of ANSI's 30-37 and 40-47.
namespace AnsiColour {

namespace detail {
constexpr int pcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}

// ANSI's number for PC colour pc (0-7).
constexpr int fromPc(int pc) { return detail::pcToAnsi[pc & 7]; }
// The PC colour for ANSI's number (0-7): the map only swaps blue with red
// and cyan with brown, so it is its own inverse.
constexpr int toPc(int ansi) { return fromPc(ansi); }

}  // namespace AnsiColour
