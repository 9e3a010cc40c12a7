#include "EngineCore/LowLevel/Core/Containers/Array.h"

#include <gtest/gtest.h>

#include "support/RefusingAllocator.h"

#include <string>

namespace {

TEST(Array, GrowthFollowsTheDefaultRule) {
    struct Case {
        u32 adds;
        u32 capacity;
    };
    const Case cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {9, 16}, {1024, 1024}, {1025, 2048}, {2049, 3072}};
    for (const Case& c : cases) {
        Array<u32> array;
        for (u32 i = 0; i < c.adds; ++i) {
            ASSERT_EQ(array.Add(i), static_cast<i32>(i));
        }
        EXPECT_EQ(array.GetCapacity(), c.capacity) << c.adds << " adds";
        EXPECT_EQ(array.GetCount(), c.adds);
        for (u32 i = 0; i < c.adds; ++i) {
            ASSERT_EQ(array[i], i);
        }
    }
}

TEST(Array, FailedGrowthChangesNothing) {
    Array<u32> array;
    {
        RefusingAllocator refuse;
        EXPECT_EQ(array.Add(1), -1);
        EXPECT_EQ(array.GetItems(), nullptr);
        EXPECT_EQ(array.GetCapacity(), 0u);
    }
    for (u32 i = 0; i < 4; ++i) {
        array.Add(10 + i);
    }
    const u32* items = array.GetItems();
    RefusingAllocator refuse;
    EXPECT_EQ(array.Add(99), -1);
    EXPECT_EQ(array.AddDefault(), nullptr);
    EXPECT_FALSE(array.InsertAt(0, 99));
    EXPECT_FALSE(array.Grow(0));
    EXPECT_FALSE(array.Reserve(100));
    EXPECT_EQ(array.GetItems(), items);
    EXPECT_EQ(array.GetCount(), 4u);
    EXPECT_EQ(array.GetCapacity(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(array[i], 10 + i);
    }
}

TEST(Array, InsertAndRemoveAtTheEdges) {
    Array<u32> array;
    EXPECT_TRUE(array.InsertAt(0, 1));  // empty: index == count appends
    EXPECT_TRUE(array.InsertAt(1, 3));
    EXPECT_TRUE(array.InsertAt(1, 2));
    EXPECT_TRUE(array.InsertAt(0, 0));
    EXPECT_TRUE(array.InsertAt(4, 4));   // full at 4: grows, then appends
    EXPECT_FALSE(array.InsertAt(6, 9));  // beyond count
    ASSERT_EQ(array.GetCount(), 5u);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(array[i], i);
    }

    array.RemoveAt(5);  // at count: nothing
    array.RemoveAt(77);
    EXPECT_EQ(array.GetCount(), 5u);
    array.RemoveAt(0);
    array.RemoveAt(3);
    array.RemoveAt(1);
    ASSERT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array[0], 1u);
    EXPECT_EQ(array[1], 3u);

    array.RemoveLast();
    ASSERT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(array[0], 1u);
    u32* added = array.AddDefault();
    ASSERT_NE(added, nullptr);
    *added = 7;
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array[1], 7u);
    array.RemoveLast();
    array.RemoveLast();
    array.RemoveLast();  // empty: nothing
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(Array, CopyIsIndependentAndFreeRestoresCounters) {
    const i32 countBefore = Memory::GetAllocationCount();
    const u32 bytesBefore = Memory::GetAllocatedBytes();
    {
        Array<u32> source;
        Array<u32> copy;
        for (u32 i = 0; i < 10; ++i) {
            source.Add(i);
            copy.Add(100);  // replaced by Copy
        }
        copy.Add(100);
        ASSERT_TRUE(copy.Copy(source));
        source[0] = 42;
        source.Free();
        EXPECT_EQ(source.GetItems(), nullptr);
        EXPECT_EQ(source.GetCapacity(), 0u);
        ASSERT_EQ(copy.GetCount(), 10u);
        for (u32 i = 0; i < 10; ++i) {
            EXPECT_EQ(copy[i], i);
        }
        copy.Free();
        EXPECT_EQ(Memory::GetAllocationCount(), countBefore);
        EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
    }
}

// Items that point into themselves (short std::string) break when relocated
// as bytes; growth, insertion and removal must move them.
TEST(Array, NonTrivialItemsSurviveRelocation) {
    Array<std::string> array;
    for (int i = 0; i < 40; ++i) {
        ASSERT_GE(array.Add(std::to_string(i)), 0);
    }
    ASSERT_TRUE(array.InsertAt(0, "first"));
    ASSERT_TRUE(array.InsertAt(20, "middle"));
    array.RemoveAt(1);
    ASSERT_EQ(array.GetCount(), 41u);
    EXPECT_EQ(array[0], "first");
    EXPECT_EQ(array[19], "middle");
    EXPECT_EQ(array[1], "1");
    EXPECT_EQ(array[40], "39");

    // Adding one of its own items while the array must grow.
    Array<std::string> own;
    for (int i = 0; i < 4; ++i) {
        own.Add("item" + std::to_string(i));
    }
    ASSERT_EQ(own.Add(own[2]), 4);
    ASSERT_TRUE(own.InsertAt(0, own[4]));
    EXPECT_EQ(own[0], "item2");
    EXPECT_EQ(own[5], "item2");

    Array<std::string> copy(array);
    array.Clear(false);
    EXPECT_EQ(copy[19], "middle");
}

}  // namespace
