// The seeds of the INI, language and MSGINF fuzz targets, and any input
// that once broke them (tests/data/fuzz/<target>), replayed through the
// same drivers; a broken invariant aborts the test program.
#include <gtest/gtest.h>

#include "fuzz/ini_driver.h"
#include "fuzz/language_driver.h"
#include "fuzz/msginf_driver.h"

namespace {

struct Target {
    const char* name;
    void (*run)(const std::uint8_t*, std::size_t);
};

class ConfigFuzzInputs : public ::testing::TestWithParam<Target> {};

TEST_P(ConfigFuzzInputs, ReplayCleanly) {
    const fuzz::fs::path source(QUORVEX_SOURCE_DIR);
    auto seeds = fuzz::filesIn(source / "fuzz/corpus" / GetParam().name);
    ASSERT_FALSE(seeds.empty());
    auto findings = fuzz::filesIn(source / "tests/data/fuzz" / GetParam().name);
    seeds.insert(seeds.end(), findings.begin(), findings.end());
    for (const std::string& input : seeds)
        GetParam().run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

INSTANTIATE_TEST_SUITE_P(Targets, ConfigFuzzInputs,
                         ::testing::Values(Target{"ini", fuzz::runIni}, Target{"language", fuzz::runLanguage},
                                           Target{"msginf", fuzz::runMessageInfo}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
