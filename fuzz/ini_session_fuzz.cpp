/*
 * Runs one fixed typed session per input, under the INI text that follows its first byte.
 */
#include "fuzz/ini_session_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runIniSession(data, size);
    return 0;
}
