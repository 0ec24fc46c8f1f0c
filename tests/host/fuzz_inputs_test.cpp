// The fuzz seeds of the console interpreter and of the caller's line, and
// any input that once broke them, replayed through the same drivers.
#include "fuzz/console_driver.h"
#include "fuzz/line_driver.h"
#include "tests/fuzz_replay.h"

TEST(ConsoleFuzzInputs, ReplayCleanly) { fuzz_replay::replay({"console", fuzz::runConsole}); }

TEST(LineFuzzInputs, ReplayCleanly) { fuzz_replay::replay({"line", fuzz::runLine}); }
