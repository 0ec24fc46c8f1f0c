/*
 * Gives each libFuzzer input to one editor session; an empty input returns at once.
 */
#include "fuzz/editor_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runEditor(data, size);
    return 0;
}
