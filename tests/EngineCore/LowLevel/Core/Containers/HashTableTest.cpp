#include "EngineCore/LowLevel/Core/Containers/HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "support/RefusingAllocator.h"

namespace {

// Keys built from small numbers so that key order follows number order.
template <typename K>
K MakeKey(u32 n);

template <>
u32 MakeKey<u32>(u32 n) {
    return n * 7 + 1;
}

template <>
const void* MakeKey<const void*>(u32 n) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(0x1000 + n * 16));
}

template <>
String MakeKey<String>(u32 n) {
    char text[16];
    std::snprintf(text, sizeof(text), "key%04u", n);
    return String(text);
}

template <typename K, bool Sorted>
struct Form {
    using Key = K;
    using Table = std::conditional_t<Sorted, SortedHashTable<K, u32>, HashTable<K, u32>>;
    static constexpr bool kSorted = Sorted;
};

template <typename F>
class HashTableForms : public ::testing::Test {};

using Forms = ::testing::Types<Form<u32, false>, Form<u32, true>, Form<const void*, false>, Form<const void*, true>,
                               Form<String, false>, Form<String, true>>;
TYPED_TEST_SUITE(HashTableForms, Forms);

template <typename Table>
std::vector<u32> ValuesInOrder(const Table& table) {
    std::vector<u32> values;
    for (u32 i = 0; i < table.GetCount(); ++i) {
        values.push_back(table.GetValueAt(i));
    }
    return values;
}

TYPED_TEST(HashTableForms, AddFindRemove) {
    using K = typename TypeParam::Key;
    typename TypeParam::Table table;
    HashTable<K, u32>& base = table;  // operations go through the virtual table
    for (u32 n : {5u, 1u, 3u}) {
        EXPECT_TRUE(base.Add(MakeKey<K>(n), n));
    }
    EXPECT_FALSE(base.Add(MakeKey<K>(3), 99));
    EXPECT_FALSE(base.AddKey(MakeKey<K>(5)));
    const std::vector<u32> expected = TypeParam::kSorted ? std::vector<u32>{1, 3, 5} : std::vector<u32>{5, 1, 3};
    EXPECT_EQ(ValuesInOrder(table), expected);

    u32 index = 99;
    for (u32 n : {1u, 3u, 5u}) {
        ASSERT_TRUE(base.Find(MakeKey<K>(n), &index));
        EXPECT_EQ(table.GetValueAt(index), n);
    }
    EXPECT_FALSE(base.Find(MakeKey<K>(0), &index));
    EXPECT_FALSE(base.Find(MakeKey<K>(4), nullptr));
    EXPECT_FALSE(base.Find(MakeKey<K>(9), nullptr));

    EXPECT_TRUE(base.AddKey(MakeKey<K>(2)));
    ASSERT_TRUE(base.Find(MakeKey<K>(2), &index));
    EXPECT_EQ(table.GetValueAt(index), 0u);

    EXPECT_FALSE(base.Remove(MakeKey<K>(4)));
    EXPECT_EQ(table.GetCount(), 4u);
    EXPECT_TRUE(base.Remove(MakeKey<K>(3)));
    EXPECT_FALSE(base.Find(MakeKey<K>(3), nullptr));
    EXPECT_EQ(table.GetKeys().GetCount(), table.GetValues().GetCount());
    base.RemoveAt(100);
    EXPECT_EQ(table.GetCount(), 3u);

    HashTable<K, u32> empty;
    SortedHashTable<K, u32> sortedEmpty;
    EXPECT_FALSE(empty.Find(MakeKey<K>(1), nullptr));
    EXPECT_FALSE(sortedEmpty.Find(MakeKey<K>(1), nullptr));
}

// Every insertion order of six keys ends in the same sorted table, so the
// shortcuts below the first and above the last key (taken with 1, 2 and 3
// keys present) agree with bisection.
TYPED_TEST(HashTableForms, EveryInsertionOrderGivesTheSameTable) {
    using K = typename TypeParam::Key;
    std::vector<u32> order = {0, 1, 2, 3, 4, 5};
    do {
        typename TypeParam::Table table;
        for (u32 n : order) {
            ASSERT_TRUE(table.Add(MakeKey<K>(n), n));
        }
        std::vector<u32> values = ValuesInOrder(table);
        if (TypeParam::kSorted) {
            ASSERT_EQ(values, (std::vector<u32>{0, 1, 2, 3, 4, 5}));
        } else {
            ASSERT_EQ(values, order);
        }
        for (u32 n : order) {
            u32 index = 0;
            ASSERT_TRUE(table.Find(MakeKey<K>(n), &index));
            ASSERT_EQ(table.GetValueAt(index), n);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// Tables of every size up to 40 (bisection halves odd and even ranges
// differently): every key is found at its place, and no key between,
// below or above them is.
TYPED_TEST(HashTableForms, FindAtEverySize) {
    using K = typename TypeParam::Key;
    for (u32 count = 1; count <= 40; ++count) {
        typename TypeParam::Table table;
        for (u32 n = 0; n < count; ++n) {
            ASSERT_TRUE(table.Add(MakeKey<K>(2 * n + 1), n));
        }
        for (u32 n = 0; n <= 2 * count; ++n) {
            u32 index = 99;
            const bool found = table.Find(MakeKey<K>(n), &index);
            ASSERT_EQ(found, n % 2 == 1) << "count " << count << ", key " << n;
            if (found) {
                ASSERT_EQ(table.GetValueAt(index), n / 2) << "count " << count << ", key " << n;
            }
        }
    }
}

TYPED_TEST(HashTableForms, CopyReplacesContents) {
    using K = typename TypeParam::Key;
    typename TypeParam::Table source;
    typename TypeParam::Table target;
    for (u32 n = 0; n < 6; ++n) {
        source.Add(MakeKey<K>(n), n);
    }
    target.Add(MakeKey<K>(9), 9);
    target.Add(MakeKey<K>(7), 7);
    ASSERT_TRUE(target.Copy(source));
    EXPECT_TRUE(target.Copy(target));
    source.Clear(true);
    EXPECT_EQ(source.GetCount(), 0u);
    EXPECT_EQ(ValuesInOrder(target), (std::vector<u32>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(target.Find(MakeKey<K>(9), nullptr));
    typename TypeParam::Table copied(target);
    target.Clear(false);
    EXPECT_EQ(copied.GetCount(), 6u);
}

TYPED_TEST(HashTableForms, FailedGrowthLeavesTheTableUnchanged) {
    using K = typename TypeParam::Key;
    typename TypeParam::Table table;
    for (u32 n = 1; n <= 4; ++n) {  // both arrays full at capacity 4
        table.Add(MakeKey<K>(n), n);
    }
    const K key = MakeKey<K>(0);
    // Nothing can grow, then the keys grow but the values cannot.
    for (u32 allowed : {0u, 1u}) {
        RefusingAllocator refuse(allowed);
        EXPECT_FALSE(table.Add(key, 0)) << allowed;
        EXPECT_FALSE(table.AddKey(key)) << allowed;
        EXPECT_EQ(table.GetCount(), 4u);
        EXPECT_EQ(table.GetKeys().GetCount(), 4u);
        EXPECT_EQ(table.GetValues().GetCount(), 4u);
        EXPECT_FALSE(table.Find(key, nullptr));
    }
    EXPECT_EQ(ValuesInOrder(table), (std::vector<u32>{1, 2, 3, 4}));
    EXPECT_TRUE(table.Add(key, 0));
}

TEST(HashTable, StringKeysOrderByLengthThenBytes) {
    SortedHashTable<String, u32> table;
    const char* keys[] = {"aaa", "ac", "zz", "b", "ab"};
    for (u32 i = 0; i < 5; ++i) {
        ASSERT_TRUE(table.Add(String(keys[i]), i));
    }
    const char* expected[] = {"b", "ab", "ac", "zz", "aaa"};
    ASSERT_EQ(table.GetCount(), 5u);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_TRUE(table.GetKeyAt(i).EqualsCString(expected[i])) << i;
    }

    // Lengths 0 and 1 are both empty text but two keys.
    String removed("x");
    removed.Remove(0, 1);
    for (int sorted = 0; sorted < 2; ++sorted) {
        HashTable<String, u32> plain;
        HashTable<String, u32>& t = sorted ? static_cast<HashTable<String, u32>&>(table) : plain;
        EXPECT_TRUE(t.Add(String(), 100));
        EXPECT_TRUE(t.Add(removed, 101));
        EXPECT_FALSE(t.Add(String(""), 102));
        u32 index = 0;
        ASSERT_TRUE(t.Find(removed, &index));
        EXPECT_EQ(t.GetValueAt(index), 101u);
        ASSERT_TRUE(t.Find(String(), &index));
        EXPECT_EQ(t.GetValueAt(index), 100u);
    }
    EXPECT_EQ(table.GetKeyAt(0).GetLength(), 0u);
    EXPECT_EQ(table.GetKeyAt(1).GetLength(), 1u);
}

TEST(HashTable, NestedTableValuesCopyDeeply) {
    struct Entry {
        String name;
        SortedHashTable<u32, String> children;
    };
    SortedHashTable<u32, Entry> table;
    Entry entry;
    entry.name.SetText("parent");
    entry.children.Add(1, String("one"));
    for (u32 k = 10; k > 0; --k) {
        ASSERT_TRUE(table.Add(k, entry));
    }
    entry.children.Clear(true);
    SortedHashTable<u32, Entry> copy(table);
    table.Clear(true);
    u32 index = 0;
    ASSERT_TRUE(copy.Find(5, &index));
    EXPECT_TRUE(copy.GetValueAt(index).name.EqualsCString("parent"));
    ASSERT_TRUE(copy.GetValueAt(index).children.Find(1, &index));
}

}  // namespace
