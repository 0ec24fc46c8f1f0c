// The whole-editor fuzz seeds, and any caller stream that once broke the
// editor (tests/data/fuzz/editor), replayed through the same driver; a
// broken invariant aborts the test program.
#include <gtest/gtest.h>

#include "fuzz/editor_driver.h"

TEST(EditorFuzzInputs, ReplayCleanly) {
    const fuzz::fs::path source(QUORVEX_SOURCE_DIR);
    auto inputs = fuzz::filesIn(source / "fuzz/corpus/editor");
    ASSERT_FALSE(inputs.empty());
    auto findings = fuzz::filesIn(source / "tests/data/fuzz/editor");
    inputs.insert(inputs.end(), findings.begin(), findings.end());
    for (const std::string& input : inputs)
        fuzz::runEditor(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}
