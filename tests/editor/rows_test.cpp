/*
 * Checks the row index: its answers when empty, the limit on its count, and where its last row
 * ends. Tests write row starts through storage() and then make them count with setCount, whose
 * second argument is the offset where the indexed text stops. The capacity comes from theSettings,
 * so the fixture sets that pointer before a Rows is built.
 */
#include "editor/rows.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "host/scripted/scripted_host.h"

namespace {

struct RowsTest : ::testing::Test {
    ScriptedHost host;
    Settings settings;
    RowsTest() { theSettings = &settings; }
    ~RowsTest() override { theSettings = nullptr; }
};

TEST_F(RowsTest, ClearedIndexHasNoRows) {
    Rows rows;
    rows.storage()[0] = 7;
    rows.setCount(1);
    rows.clear();
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_FALSE(rows.hasRow(0));
    for (std::uint16_t n : std::initializer_list<std::uint16_t>{0, 1, 500}) {
        EXPECT_EQ(rows.rowStart(0), 0);
        EXPECT_EQ(rows.rowLength(0, n), 0);
    }
}

TEST_F(RowsTest, AllocatesTheConfiguredCapacity) {
    settings.rowCapacity = 123;
    Rows rows;
    EXPECT_EQ(rows.capacity(), 123);
    rows.setCount(500);  // more than there is room for
    EXPECT_EQ(rows.rowCount(), 123);
}

TEST_F(RowsTest, LastRowCountsTheTerminatingPosition) {
    Rows rows;
    rows.setCount(1);
    EXPECT_EQ(rows.rowLength(0, 3), 4);  // "abc"

    // "ab\ncd" as two rows.
    rows.storage()[1] = 3;
    rows.setCount(2);
    EXPECT_EQ(rows.rowStart(0), 0);
    // Row 0 runs from 0 to the start of row 1, newline included: 3.
    EXPECT_EQ(rows.rowLength(0, 5), 3);
    EXPECT_EQ(rows.rowStart(1), 3);
    EXPECT_EQ(rows.rowLength(1, 5), 3);
    EXPECT_FALSE(rows.hasRow(2));
    EXPECT_EQ(rows.rowStart(2), 0);
}

TEST_F(RowsTest, CutLastRowEndsBeforeTheCut) {
    Rows rows;
    rows.storage()[1] = 4;
    rows.setCount(2, 9);  // rows "abc\n", "defg\n", then unindexed text
    // The row ends at the cut, not at the text's end, and gains no terminating position: 9 - 4 =
    // 5.
    EXPECT_EQ(rows.rowLength(1, 20), 5);
    EXPECT_EQ(rows.cutOffset(), 9);
    rows.clear();
    EXPECT_EQ(rows.cutOffset(), 0);
}

}  // namespace
