/*
 * Checks a bounded first-in, first-out ring: a push into a full queue is refused, and a pop frees
 * one place that the next push wraps into. The second test covers SetCapacity, which empties the
 * queue even when the size stays the same.
 */
#include "EngineCore/LowLevel/Core/Containers/Queue.h"

#include <gtest/gtest.h>

#include "support/RefusingAllocator.h"

namespace {

TEST(Queue, FixedCapacityRing) {
    Queue<u32> queue(4);
    ASSERT_EQ(queue.GetCapacity(), 4u);
    for (u32 i = 1; i <= 4; ++i) {
        EXPECT_TRUE(queue.Push(i));
    }
    EXPECT_FALSE(queue.Push(5));
    EXPECT_EQ(queue.GetCount(), 4u);

    EXPECT_EQ(queue.Front(), 1u);
    queue.Pop();
    EXPECT_TRUE(queue.Push(5));
    EXPECT_EQ(queue.GetItems()[0], 5u);  // the place the popped item left
    EXPECT_FALSE(queue.Push(6));

    for (u32 expected = 2; expected <= 5; ++expected) {
        ASSERT_EQ(queue.Front(), expected);
        queue.Pop();
    }
    EXPECT_EQ(queue.GetCount(), 0u);
    queue.Pop();  // empty: nothing
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(Queue, SetCapacityDropsContentsAndFailureRefusesPushes) {
    const i32 countBefore = Memory::GetAllocationCount();
    {
        Queue<u32> queue(2);
        queue.Push(7);
        queue.SetCapacity(2);
        EXPECT_EQ(queue.GetCount(), 0u);
        EXPECT_EQ(queue.GetCapacity(), 2u);

        {
            RefusingAllocator refuse;
            queue.SetCapacity(8);
        }
        // A refused block leaves capacity 0, not the old 2, so a caller has to look at the
        // capacity before counting on pushes.
        EXPECT_EQ(queue.GetCapacity(), 0u);
        EXPECT_FALSE(queue.Push(1));
    }
    EXPECT_EQ(Memory::GetAllocationCount(), countBefore);
}

}  // namespace
