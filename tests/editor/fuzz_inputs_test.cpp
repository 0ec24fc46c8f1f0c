// Inputs that once broke the text under the fuzzer, and the seeds, replayed
// through the same driver; a broken invariant aborts the test program.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/message.h"
#include "fuzz/text_driver.h"
#include "tests/editor/text_fixture.h"
#include "tests/fuzz_replay.h"

namespace {

TEST(TextFuzzInputs, FindingsReplayCleanly) {
    fuzz_replay::replayFolder("tests/data/fuzz/text", fuzz::runText);
}
TEST(TextFuzzInputs, SeedsReplayCleanly) { fuzz_replay::replayFolder("fuzz/corpus/text", fuzz::runText); }

// Enter right after the text was cleared found no row 0: the quote prefix was read
// from a buffer nobody had written.
using MessageOnMissingRow = TextFixture;

TEST_F(MessageOnMissingRow, QuotePrefixIsAnEmptyString) {
    Message m(nullptr);
    attach(m, 79, 10);
    type(m, "> quoted");
    m.clear();
    ASSERT_EQ(m.rows.rowCount(), 0);
    char out[10];
    std::memset(out, 'x', sizeof out);
    EXPECT_FALSE(m.quotePrefix(0, out));
    EXPECT_EQ(out[0], '\0');
    type(m, "\n");
    EXPECT_EQ(content(m), "\n");
}

}  // namespace
