/*
 * Drives a list of int pointers and a store of fixed-size slots through growth, removal and
 * refused memory. The list runs beside a std::vector that gets the same edits, and Items reads the
 * list out so that the two can be compared. Leaks show up by taking Memory's block and byte counts
 * before the work and comparing them afterwards, on the main thread and again once a worker has
 * been joined.
 */
#include "EngineCore/HighLevel/XML/XMLList.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "EngineCore/HighLevel/XML/XMLSlotStore.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

std::vector<int*> Items(const XMLList<int>& list) {
    std::vector<int*> items;
    for (u32 i = 0; i < list.GetCount(); ++i) {
        items.push_back(list[i]);
    }
    return items;
}

// Grows through the stored blocks (4 and 8 places) into heap blocks while
// inserting and removing at the ends and in the middle, and gives every
// byte back.
void GrowEditAndFree() {
    static int values[64];
    std::vector<int*> expected;
    XMLList<int> list;
    for (int i = 0; i < 40; ++i) {
        int* item = &values[i];
        // The place cycles through front, end and middle. With i = 5 the list holds 5 items, so
        // the new one goes to 5 / 2 = 2; with i = 1 it goes to 1, the count itself, which is a
        // valid append.
        const u32 at = static_cast<u32>(i % 3 == 0 ? 0 : (i % 3 == 1 ? expected.size() : expected.size() / 2));
        ASSERT_TRUE(list.InsertAt(at, item));
        expected.insert(expected.begin() + at, item);
        ASSERT_EQ(Items(list), expected) << i;
    }
    EXPECT_FALSE(list.InsertAt(list.GetCount() + 1, &values[0]));
    EXPECT_EQ(list.Add(&values[50]), 40);
    expected.push_back(&values[50]);
    for (u32 at : {0u, 20u, 38u}) {  // first, middle, last
        list.RemoveAt(at);
        expected.erase(expected.begin() + at);
    }
    list.RemoveAt(list.GetCount());  // out of range: nothing
    EXPECT_EQ(Items(list), expected);

    XMLList<int> moved(static_cast<XMLList<int>&&>(list));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(Items(moved), expected);
    XMLList<int> small;
    ASSERT_EQ(small.Add(&values[1]), 0);
    // The target already holds an item, so the assignment has to give up its storage; a block left
    // behind would upset the counts the caller compares.
    small = static_cast<XMLList<int>&&>(moved);
    EXPECT_EQ(Items(small), expected);
    small.Clear(false);
    EXPECT_EQ(small.Add(&values[2]), 0);
}

TEST(XMLListTest, GrowsEditsAndReleasesOnAnyThread) {
    LogRecorder log;
    const i32 blocksBefore = Memory::GetAllocationCount();
    const u32 bytesBefore = Memory::GetAllocatedBytes();
    GrowEditAndFree();
    EXPECT_EQ(Memory::GetAllocationCount(), blocksBefore);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
    std::thread worker([] { GrowEditAndFree(); });
    worker.join();
    EXPECT_EQ(Memory::GetAllocationCount(), blocksBefore);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(XMLListTest, FailedGrowthKeepsTheList) {
    static int values[16];
    XMLList<int> list;
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(list.Add(&values[i]), i);
    }
    {
        // The inner scope ends the refusal, so the Add after it can allocate and must land at
        // index 8, right behind the items the failed calls left alone.
        LogRecorder log;
        RefusingAllocator refuse;
        EXPECT_EQ(list.Add(&values[8]), -1);
        EXPECT_FALSE(list.InsertAt(0, &values[8]));
    }
    ASSERT_EQ(list.GetCount(), 8u);
    for (u32 i = 0; i < 8; ++i) {
        EXPECT_EQ(list[i], &values[i]);
    }
    EXPECT_EQ(list.Add(&values[8]), 8);
}

// Slots come back last in, first out, then the rest of the newest block in
// address order; blocks double up to the largest and all go, with their
// bytes, when the last slot is given back.
TEST(XMLListTest, SlotStoreHandsOutFreedSlotsFirst) {
    XMLSlotStore store(40);
    const i32 blocksBefore = Memory::GetAllocationCount();
    const u32 bytesBefore = Memory::GetAllocatedBytes();
    u8* a = static_cast<u8*>(store.Take());
    u8* b = static_cast<u8*>(store.Take());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b, a + 48);
    EXPECT_EQ(store.GetBlockCount(), 1u);
    store.Give(a);
    EXPECT_EQ(store.Take(), a);
    std::vector<void*> slots{a, b};
    // A second block appears with the first slot that no longer fits, so the loop ends one slot
    // past a full block. slots starts with a and b because both are already out.
    while (store.GetBlockCount() == 1) {
        slots.push_back(store.Take());
    }
    EXPECT_EQ(slots.size(), XMLSlotStore::kSlotsPerBlock + 1);
    EXPECT_EQ(store.GetLiveCount(), XMLSlotStore::kSlotsPerBlock + 1);
    u32 expected = 0;
    for (u32 blocks = 1; blocks <= 6; ++blocks) {
        const u32 slotsOfBlock = XMLSlotStore::kSlotsPerBlock << (blocks - 1);
        // Sum of the block sizes so far, with the doubling stopped at the largest. For blocks = 1
        // the loop above has already opened block two, so the while below takes nothing.
        expected += slotsOfBlock < XMLSlotStore::kLargestBlockSlots ? slotsOfBlock : XMLSlotStore::kLargestBlockSlots;
        while (store.GetBlockCount() == blocks) {
            slots.push_back(store.Take());
        }
        EXPECT_EQ(slots.size(), expected + 1) << blocks;
    }
    for (void* slot : slots) {
        store.Give(slot);
    }
    EXPECT_EQ(store.GetBlockCount(), 0u);
    EXPECT_EQ(Memory::GetAllocationCount(), blocksBefore);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
}

}  // namespace
