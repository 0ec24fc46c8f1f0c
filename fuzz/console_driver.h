#pragma once
// The local console's interpreter over arbitrary bytes, written in pieces
// so that sequences split across writes are exercised too.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "host/console.h"

namespace fuzz {

// One run over the bytes of an input; aborts on a broken invariant.
inline void runConsole(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    const int rows = 1 + data[0] % 60;
    const std::size_t piece = 1 + data[1];
    data += 2;
    size -= 2;

    Console console(rows);
    for (std::size_t at = 0; at < size; at += piece) {
        std::size_t n = std::min(piece, size - at);
        console.write(reinterpret_cast<const char*>(data + at), n);
        FUZZ_CHECK(console.cursorCol() >= 0 && console.cursorCol() < Console::width);
        FUZZ_CHECK(console.cursorRow() >= 0 && console.cursorRow() < rows);
    }
    for (int r = 0; r < rows; ++r) FUZZ_CHECK(console.rowText(r).size() <= Console::width);
}

}  // namespace fuzz
