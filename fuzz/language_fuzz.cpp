/*
 * Loads each input as the user's language file; failed checks abort, so returning means they held.
 */
#include "fuzz/language_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runLanguage(data, size);
    return 0;
}
