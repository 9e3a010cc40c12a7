/*
 * Runs a fixed-size slot pool through its whole life: slots are taken until none is left, given
 * back in scattered order, then taken again to show that the free list works as a stack. The
 * allocation count and byte total read before Create must return after Destroy, so a leaked block
 * fails the test. A second test makes the same calls on a pool whose block was refused.
 */
#include "EngineCore/LowLevel/Core/Containers/Pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/RefusingAllocator.h"

namespace {

TEST(Pool, TakesAndGivesSlotsInAnyOrder) {
    const i32 countBefore = Memory::GetAllocationCount();
    const u32 bytesBefore = Memory::GetAllocatedBytes();
    Pool pool;
    ASSERT_TRUE(pool.Create(8, 40, kMemoryTagMisc));
    std::vector<void*> slots;
    while (pool.HasFreeSlot()) {
        void* slot = pool.Take();
        ASSERT_EQ(reinterpret_cast<uintptr_t>(slot) % 16, 0u);
        std::memset(slot, 0xCD, 40);  // payloads never overlap the links
        slots.push_back(slot);
    }
    ASSERT_EQ(slots.size(), 8u);
    EXPECT_EQ(pool.GetUsedCount(), 8u);
    EXPECT_EQ(pool.Take(), nullptr);
    for (size_t i = 1; i < slots.size(); ++i) {
        EXPECT_GT(slots[i], slots[i - 1]);  // free list starts in address order
    }

    // Unlink from the middle, the head and the tail of the used list.
    for (int i : {3, 7, 0, 5}) {
        ASSERT_TRUE(pool.Contains(slots[i]));
        pool.Give(slots[i]);
    }
    EXPECT_EQ(pool.GetUsedCount(), 4u);
    for (int i : {5, 0, 7, 3}) {  // last in, first out
        EXPECT_EQ(pool.Take(), slots[i]);
    }
    for (int i : {1, 2, 4, 6, 0, 3, 5, 7}) {
        pool.Give(slots[i]);
    }
    EXPECT_EQ(pool.GetUsedCount(), 0u);
    // The round above gave slot 7 back last, so it is the first to come out again.
    EXPECT_EQ(pool.Take(), slots[7]);

    EXPECT_FALSE(pool.Contains(static_cast<const u8*>(slots[0]) - 1));
    // Slot 7 is the highest; 40 payload bytes rounded up to the 16-byte alignment make 48, which
    // puts this address beyond its payload.
    EXPECT_FALSE(pool.Contains(static_cast<const u8*>(slots[7]) + 48));
    pool.Destroy();
    EXPECT_FALSE(pool.Contains(slots[0]));
    EXPECT_EQ(Memory::GetAllocationCount(), countBefore);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
}

TEST(Pool, FailedCreationLeavesNoBlock) {
    Pool pool;
    {
        RefusingAllocator refuse;
        EXPECT_FALSE(pool.Create(16, 16, kMemoryTagMisc));
    }
    EXPECT_FALSE(pool.HasFreeSlot());
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_FALSE(pool.Contains(&pool));
    EXPECT_FALSE(pool.Create(0, 16, kMemoryTagMisc));
    pool.Destroy();
}

}  // namespace
