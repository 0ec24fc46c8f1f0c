/*
 * Reads each input as MSGINF, overwritten per run in a directory the process keeps.
 */
#include "fuzz/msginf_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runMessageInfo(data, size);
    return 0;
}
