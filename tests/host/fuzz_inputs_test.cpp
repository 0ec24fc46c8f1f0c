// The fuzz seeds of the console interpreter and of the caller's line, and
// any input that once broke the console (tests/data/fuzz/console), replayed
// through the same drivers.
#include <gtest/gtest.h>

#include "fuzz/console_driver.h"
#include "fuzz/line_driver.h"

TEST(ConsoleFuzzInputs, ReplayCleanly) {
    const fuzz::fs::path source(QUORVEX_SOURCE_DIR);
    auto inputs = fuzz::filesIn(source / "fuzz/corpus/console");
    ASSERT_FALSE(inputs.empty());
    auto findings = fuzz::filesIn(source / "tests/data/fuzz/console");
    inputs.insert(inputs.end(), findings.begin(), findings.end());
    for (const std::string& input : inputs)
        fuzz::runConsole(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(LineFuzzInputs, ReplayCleanly) {
    const fuzz::fs::path source(QUORVEX_SOURCE_DIR);
    auto inputs = fuzz::filesIn(source / "fuzz/corpus/line");
    ASSERT_FALSE(inputs.empty());
    for (const std::string& input : inputs)
        fuzz::runLine(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}
