/*
 * Walks one queue of capacity 3 from empty to full and back, with 0 as the answer of peek and pop
 * on empty.
 */
#include "terminal/key_queue.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyQueue, FirstInFirstOutWithinItsCapacity) {
    KeyQueue q(3);
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.peek(), 0);
    EXPECT_EQ(q.pop(), 0);
    EXPECT_TRUE(q.push(10));
    EXPECT_TRUE(q.push(0));  // no key: accepted, not stored
    EXPECT_TRUE(q.push(20));
    EXPECT_TRUE(q.push(30));
    EXPECT_FALSE(q.push(40));
    EXPECT_EQ(q.peek(), 10);
    EXPECT_EQ(q.pop(), 10);
    // Popping 10 freed a slot, so 50 fits where 40 was refused.
    EXPECT_TRUE(q.push(50));
    EXPECT_EQ(q.pop(), 20);
    EXPECT_EQ(q.pop(), 30);
    EXPECT_EQ(q.pop(), 50);
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.peek(), 0);
    EXPECT_EQ(q.pop(), 0);
}

}  // namespace
