// The seeds of the INI, language and MSGINF fuzz targets, and any input
// that once broke them, replayed through the same drivers.
#include "fuzz/ini_driver.h"
#include "fuzz/language_driver.h"
#include "fuzz/msginf_driver.h"
#include "tests/fuzz_replay.h"

namespace {

using fuzz_replay::Target;

class ConfigFuzzInputs : public ::testing::TestWithParam<Target> {};

TEST_P(ConfigFuzzInputs, ReplayCleanly) { fuzz_replay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Targets, ConfigFuzzInputs,
                         ::testing::Values(Target{"ini", fuzz::runIni}, Target{"language", fuzz::runLanguage},
                                           Target{"msginf", fuzz::runMessageInfo}),
                         fuzz_replay::targetName);

}  // namespace
