// The seeds of the whole-editor fuzz targets, and any input that once broke
// the editor, replayed through the same drivers.
#include "fuzz/editor_driver.h"
#include "fuzz/ini_session_driver.h"
#include "tests/fuzz_replay.h"

namespace {

using fuzz_replay::Target;

class EditorFuzzInputs : public ::testing::TestWithParam<Target> {};

TEST_P(EditorFuzzInputs, ReplayCleanly) { fuzz_replay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Targets, EditorFuzzInputs,
                         ::testing::Values(Target{"editor", fuzz::runEditor},
                                           Target{"ini_session", fuzz::runIniSession}),
                         fuzz_replay::targetName);

}  // namespace
