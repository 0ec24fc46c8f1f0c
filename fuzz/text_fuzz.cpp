/*
 * Hands each fuzzer input, unchanged, to the text driver.
 */
#include "fuzz/text_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runText(data, size);
    return 0;
}
