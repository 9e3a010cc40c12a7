// The device's sorted tables: key orders, refused duplicates, the cheap
// path of ascending inserts and removal.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A key that counts its comparisons.
struct CountedKey {
    u32 value;
    static int compares;
};
int CountedKey::compares = 0;

}  // namespace

template <>
struct HashTableKey<CountedKey> {
    // Adds one to the shared counter per call, so a test can read how many comparisons a table
    // operation took. Comparing with < and > instead of subtracting keeps the order right for u32
    // values more than 2^31 apart.
    static i32 Compare(const CountedKey& a, const CountedKey& b) {
        ++CountedKey::compares;
        return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
    }
};

namespace {

TEST(DeviceTables, KeysOrderAsUnsignedValues) {
    SortedHashTable<u64, int> programs;
    // Read as signed, 0xFFFFFFFF00000000 would be negative and sort first. Compared by the low
    // word first, 0x0000000100000000 (low word 0) would come before 0x00000000FFFFFFFF. The
    // expected order rules out both.
    ASSERT_TRUE(programs.Add(0x0000000100000000ull, 1));
    ASSERT_TRUE(programs.Add(0x00000000FFFFFFFFull, 2));
    ASSERT_TRUE(programs.Add(0xFFFFFFFF00000000ull, 3));
    EXPECT_EQ(programs.GetKeyAt(0), 0x00000000FFFFFFFFull);
    EXPECT_EQ(programs.GetKeyAt(1), 0x0000000100000000ull);
    EXPECT_EQ(programs.GetKeyAt(2), 0xFFFFFFFF00000000ull);

    // The fragment key (last words) decides before the vertex key.
    SortedHashTable<GFXProgramPairKey, int> linked;
    ASSERT_TRUE(linked.Add(GFXProgramPairKey::Make(0xFFFFFFFFFFFFFFFFull, 1), 1));
    ASSERT_TRUE(linked.Add(GFXProgramPairKey::Make(0, 2), 2));
    // This key and the next share their fragment key, so the vertex key decides: 4 sorts before 5,
    // which puts value 4 at index 2 and value 3 at index 3.
    ASSERT_TRUE(linked.Add(GFXProgramPairKey::Make(5, 0x100000000ull), 3));
    ASSERT_TRUE(linked.Add(GFXProgramPairKey::Make(4, 0x100000000ull), 4));
    EXPECT_EQ(linked.GetValueAt(0), 1);
    EXPECT_EQ(linked.GetValueAt(1), 2);
    EXPECT_EQ(linked.GetValueAt(2), 4);
    EXPECT_EQ(linked.GetValueAt(3), 3);
    u32 index = 0;
    ASSERT_TRUE(linked.Find(GFXProgramPairKey::Make(5, 0x100000000ull), &index));
    EXPECT_EQ(index, 3u);
    EXPECT_FALSE(linked.Find(GFXProgramPairKey::Make(5, 0x100000001ull), &index));
}

TEST(DeviceTables, SecondAddKeepsTheFirstValue) {
    SortedHashTable<u64, int> programs;
    // Covers an empty table and a null index pointer in one call.
    EXPECT_FALSE(programs.Find(7, nullptr));
    ASSERT_TRUE(programs.Add(7, 1));
    ASSERT_TRUE(programs.Add(9, 3));
    EXPECT_FALSE(programs.Add(7, 2));
    EXPECT_FALSE(programs.AddKey(9));
    EXPECT_EQ(programs.GetCount(), 2u);
    EXPECT_EQ(programs.GetValueAt(0), 1);
    EXPECT_EQ(programs.GetValueAt(1), 3);
}

TEST(DeviceTables, AscendingInsertsNeedNoBisection) {
    SortedHashTable<CountedKey, int> table;
    // The first three inserts stay outside the count; the limit of two comparisons is asked from
    // the fourth key on.
    for (u32 i = 0; i < 3; ++i) {
        ASSERT_TRUE(table.Add({i * 10}, int(i)));
    }
    for (u32 i = 3; i < 200; ++i) {
        CountedKey::compares = 0;
        ASSERT_TRUE(table.Add({i * 10}, int(i)));
        EXPECT_LE(CountedKey::compares, 2) << i;
    }
    CountedKey::compares = 0;
    // Key 1 belongs between 0 and 10, far from the end of 200 keys, so the table has to search for
    // its place.
    ASSERT_TRUE(table.Add({1}, -2));
    EXPECT_GT(CountedKey::compares, 2) << "an inner key bisects";
}

TEST(DeviceTables, RemovingTheMiddleKeepsTheOthers) {
    SortedHashTable<u64, int> table;
    ASSERT_TRUE(table.Add(30, 3));
    // Keys go in as 30, 10, 20, so the positions checked below come from sorting. Keys and values
    // are both checked after the removal, since each value must move along with its key.
    ASSERT_TRUE(table.Add(10, 1));
    ASSERT_TRUE(table.Add(20, 2));
    ASSERT_TRUE(table.Remove(20));
    ASSERT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.GetKeyAt(0), 10u);
    EXPECT_EQ(table.GetValueAt(0), 1);
    EXPECT_EQ(table.GetKeyAt(1), 30u);
    EXPECT_EQ(table.GetValueAt(1), 3);
    EXPECT_FALSE(table.Remove(20));
}

}  // namespace
