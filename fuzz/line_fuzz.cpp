/*
 * Puts each input through the telnet and UTF-8 checks; under two bytes, nothing runs.
 */
#include "fuzz/line_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runLine(data, size);
    return 0;
}
