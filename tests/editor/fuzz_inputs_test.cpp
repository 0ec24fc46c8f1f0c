// Inputs that once broke the text under the fuzzer, and the seeds, replayed
// through the same driver; a broken invariant aborts the test program.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/message.h"
#include "fuzz/text_driver.h"
#include "tests/editor/text_fixture.h"

namespace {

void replay(const char* dir) {
    auto inputs = fuzz::filesIn(fuzz::fs::path(QUORVEX_SOURCE_DIR) / dir);
    ASSERT_FALSE(inputs.empty()) << dir;
    for (const std::string& input : inputs)
        fuzz::runText(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(TextFuzzInputs, FindingsReplayCleanly) { replay("tests/data/fuzz/text"); }
TEST(TextFuzzInputs, SeedsReplayCleanly) { replay("fuzz/corpus/text"); }

// Enter right after Ctrl-Q found no row 0: the quote prefix was read
// from a buffer nobody had written.
using MessageOnMissingRow = TextFixture;

TEST_F(MessageOnMissingRow, QuotePrefixIsAnEmptyString) {
    Message m(nullptr);
    attach(m, 79, 10);
    type(m, "> quoted");
    m.handleKey(0x11);
    ASSERT_EQ(m.rows.rowCount(), 0);
    char out[10];
    std::memset(out, 'x', sizeof out);
    EXPECT_FALSE(m.quotePrefix(0, out));
    EXPECT_EQ(out[0], '\0');
    type(m, "\n");
    EXPECT_EQ(content(m), "\n");
}

}  // namespace
