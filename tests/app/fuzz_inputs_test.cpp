// The seeds of the whole-editor fuzz targets, and any input that once broke
// the editor (tests/data/fuzz/<target>), replayed through the same
// drivers; a broken invariant aborts the test program.
#include <gtest/gtest.h>

#include "fuzz/editor_driver.h"
#include "fuzz/ini_session_driver.h"

namespace {

struct Target {
    const char* name;
    void (*run)(const std::uint8_t*, std::size_t);
};

class EditorFuzzInputs : public ::testing::TestWithParam<Target> {};

TEST_P(EditorFuzzInputs, ReplayCleanly) {
    const fuzz::fs::path source(QUORVEX_SOURCE_DIR);
    auto inputs = fuzz::filesIn(source / "fuzz/corpus" / GetParam().name);
    ASSERT_FALSE(inputs.empty());
    auto findings = fuzz::filesIn(source / "tests/data/fuzz" / GetParam().name);
    inputs.insert(inputs.end(), findings.begin(), findings.end());
    for (const std::string& input : inputs)
        GetParam().run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

INSTANTIATE_TEST_SUITE_P(Targets, EditorFuzzInputs,
                         ::testing::Values(Target{"editor", fuzz::runEditor},
                                           Target{"ini_session", fuzz::runIniSession}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
