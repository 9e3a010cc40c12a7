/*
 * Checks AIMemberTable, a sorted name table with an extra index for fast lookups, and AINameCache,
 * which remembers where a name at a given address was found. The table is driven side by side with
 * a plain SortedHashTable, and each must report the same keys, positions and misses. Further tests
 * cover copies, empty names and the case where memory for the index is refused. The cache tests
 * rewrite names in place, because an answer is valid only while the text at that address is the
 * one remembered.
 */
#include "EngineCore/HighLevel/AI/AIMemberTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/RefusingAllocator.h"

namespace {

using Table = AIMemberTable<int>;
using Reference = SortedHashTable<String, int, kMemoryTagAI>;

// Names that share prefixes, lengths and 8-byte words, and cross the
// hash's 4- and 8-byte boundaries.
std::vector<std::string> MakeNames() {
    // "abcdefgh" and "abcdefgi" differ in the last of 8 bytes, "bbcdefgh" in the first, and the
    // two names of 16 bytes only in their second half.
    std::vector<std::string> names = {"a",
                                      "b",
                                      "ab",
                                      "ba",
                                      "abc",
                                      "abcd",
                                      "abce",
                                      "abcdefg",
                                      "abcdefgh",
                                      "abcdefgi",
                                      "bbcdefgh",
                                      "abcdefghi",
                                      "abcdefghabcdefgh",
                                      "abcdefghabcdefgi"};
    for (int i = 0; i < 60; ++i) {
        // 37 and 1000 have no common factor, so the 60 numbers are all different.
        names.push_back("onCommand" + std::to_string(i * 37 % 1000));
        // Runs of one letter, 1 to 23 long. The first, "a", is already in the list above, so the
        // names hold one duplicate.
        names.push_back(std::string(static_cast<size_t>(1 + i % 23), static_cast<char>('a' + i % 26)));
    }
    return names;
}

// Every name is found where the bisecting table finds it, and absent
// names are not found, by String and by text.
// (The Strings are made beforehand: nothing here allocates.)
void ExpectSameFinds(const Table& table, const Reference& reference, const std::vector<String>& names) {
    ASSERT_EQ(table.GetCount(), reference.GetCount());
    for (u32 i = 0; i < table.GetCount(); ++i) {
        // Positions can be compared further down only if both tables keep the same keys in the
        // same order.
        ASSERT_EQ(HashTableKey<String>::Compare(table.GetKeyAt(i), reference.GetKeyAt(i)), 0);
    }
    for (const String& name : names) {
        u32 expected = 0;
        const bool present = reference.Find(name, &expected);
        u32 found = 99999;
        ASSERT_EQ(table.Find(name, &found), present) << name.GetText();
        // Passes the length of the text without its NUL, which GetLength would include.
        const i32 byText = table.FindText(name.GetText(), name.GetTextLength());
        if (present) {
            EXPECT_EQ(found, expected) << name.GetText();
            EXPECT_EQ(byText, static_cast<i32>(expected)) << name.GetText();
        } else {
            EXPECT_EQ(byText, -1) << name.GetText();
        }
    }
}

std::vector<String> ToStrings(const std::vector<std::string>& names) {
    std::vector<String> strings;
    for (const std::string& name : names) {
        strings.emplace_back(name.c_str());
    }
    return strings;
}

TEST(AIMemberTable, FindsFollowEveryEdit) {
    const std::vector<std::string> names = MakeNames();
    const std::vector<String> probes = ToStrings(names);
    // The fixed seed repeats the same edits on every run, so a failing step can be reproduced.
    std::mt19937 random(7);
    Table table;
    Reference reference;
    for (int step = 0; step < 400; ++step) {
        const std::string& name = names[random() % names.size()];
        // Out of eight draws three add, one removes by position, one removes by name, one may
        // clear and two leave the table alone, so that lookups also follow each other without an
        // edit between them.
        switch (random() % 8) {
            case 0:
            case 1:
            case 2:
                // The results are compared too, as many of these names are already present.
                EXPECT_EQ(table.Add(String(name.c_str()), step), reference.Add(String(name.c_str()), step));
                break;
            case 3:
                if (table.GetCount() > 0) {
                    const u32 at = static_cast<u32>(random() % table.GetCount());
                    table.RemoveAt(at);
                    reference.RemoveAt(at);
                }
                break;
            case 4:
                EXPECT_EQ(table.Remove(String(name.c_str())), reference.Remove(String(name.c_str())));
                break;
            case 5:
                // Clears only once in ten such draws; otherwise the tables would seldom grow
                // beyond a few names.
                if (random() % 10 == 0) {
                    const bool free = random() % 2 == 0;
                    table.Clear(free);
                    reference.Clear(free);
                }
                break;
            default:
                break;  // finds only
        }
        ExpectSameFinds(table, reference, probes);
    }
}

TEST(AIMemberTable, CopiesIndexTheirOwnKeys) {
    Table original;
    for (const char* name : {"onInit", "onPing", "onEnterFrame"}) {
        original.Add(String(name), 1);
    }
    u32 index = 0;
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(original.Find(String("onPing"), &index));  // enough to build the index
    }

    Table copy(original);
    Table assigned;
    assigned.Add(String("zzz"), 0);
    for (int i = 0; i < 16; ++i) {
        // Builds an index for "zzz" as well, so the assignment has an old one to get rid of.
        ASSERT_TRUE(assigned.Find(String("zzz"), nullptr));
    }
    assigned = original;
    // Changes the original only after copying. A copy that still used the original's keys or index
    // would now miss a name or find "a".
    original.RemoveAt(0);
    original.Add(String("a"), 2);
    for (const Table* table : {&copy, &assigned}) {
        EXPECT_EQ(table->GetCount(), 3u);
        EXPECT_TRUE(table->Find(String("onPing"), &index));
        EXPECT_EQ(table->GetKeyAt(index).GetText(), std::string("onPing"));
        EXPECT_FALSE(table->Find(String("a"), nullptr));
        EXPECT_FALSE(table->Find(String("zzz"), nullptr));
    }
    EXPECT_TRUE(original.Find(String("a"), nullptr));
}

TEST(AIMemberTable, EmptyNamesAndTextSlices) {
    String lengthOne("x");
    lengthOne.Remove(0, 1);
    // The length counts the NUL, so this emptied string has length 1. It is a different key from
    // String(), and the table keeps both, with the values 3 and 2.
    ASSERT_EQ(lengthOne.GetLength(), 1u);
    Table table;
    table.Add(String("onPing"), 1);
    table.Add(String(), 2);
    table.Add(lengthOne, 3);
    u32 index = 0;
    ASSERT_TRUE(table.Find(String(), &index));
    EXPECT_EQ(table.GetValueAt(index), 2);
    ASSERT_TRUE(table.Find(lengthOne, &index));
    EXPECT_EQ(table.GetValueAt(index), 3);
    // Text lookups: "" finds nothing; a slice needs no NUL after it.
    EXPECT_EQ(table.FindText("", 0), -1);
    EXPECT_EQ(table.FindText(nullptr, 3), -1);
    const char* sentence = "onPingonPong";
    // Six characters of "onPingonPong" are exactly "onPing"; five give "onPin", which must not
    // match as a prefix.
    ASSERT_GE(table.FindText(sentence, 6), 0);
    EXPECT_EQ(table.GetValueAt(static_cast<u32>(table.FindText(sentence, 6))), 1);
    EXPECT_EQ(table.FindText(sentence, 5), -1);
    // Cached lookups: a null name finds nothing, before and after hits.
    auto cache = std::make_unique<AINameCache>();
    EXPECT_EQ(table.FindCached(*cache, nullptr), -1);
    ASSERT_GE(table.FindCached(*cache, "onPing"), 0);
    // The second cached lookup of the same pointer has to agree with the search by text.
    EXPECT_EQ(table.FindCached(*cache, "onPing"), table.FindText("onPing", 6));
    EXPECT_EQ(table.FindCached(*cache, nullptr), -1);
}

TEST(AIMemberTable, FindsByBisectionWhileTheIndexCannotBeBuilt) {
    const std::vector<std::string> names = MakeNames();
    const std::vector<String> probes = ToStrings(names);
    Table table;
    Reference reference;
    // Adds every second name, so about half of the probes have to be reported as absent.
    for (size_t i = 0; i < names.size(); i += 2) {
        table.Add(String(names[i].c_str()), static_cast<int>(i));
        reference.Add(String(names[i].c_str()), static_cast<int>(i));
    }
    {
        // Covers only the lookups. The tables and probe strings exist already, so the index is
        // what has to do without memory.
        RefusingAllocator refuse;
        ExpectSameFinds(table, reference, probes);
    }
    // With memory available again the answers stay the same.
    ExpectSameFinds(table, reference, probes);
    table.Clear(true);
    EXPECT_FALSE(table.Find(String(names[0].c_str()), nullptr));
}

// Many names at many addresses, some later rewritten in place (a byte
// changed, one added, or cut short): a name is found at the position
// remembered for exactly that text, or not at all, and the name
// remembered last is always found.
TEST(AINameCache, AnswersOnlyForTheTextRememberedAtAnAddress) {
    auto cache = std::make_unique<AINameCache>();
    std::mt19937 random(7);
    constexpr u32 kNames = 1500;
    // A name may start up to 7 bytes into its slot and later grow by one character, and it needs a
    // NUL. The slot is therefore large enough while kMaxLength is at most 48 - 9 = 39.
    constexpr u32 kSpacing = 48;
    constexpr u64 kStamp = 11;
    std::vector<char> storage(kNames * kSpacing, '\0');
    std::vector<char*> names(kNames);
    for (u32 i = 0; i < kNames; ++i) {
        const u32 length = 1 + random() % AINameCache::kMaxLength;
        // The random offset varies the alignment of the names. The zero-filled storage supplies
        // the NUL after each.
        names[i] = storage.data() + i * kSpacing + random() % 8;
        for (u32 k = 0; k < length; ++k) {
            names[i][k] = static_cast<char>('a' + random() % 3);
        }
        cache->Remember(kStamp, names[i], length, i);
        ASSERT_EQ(cache->Find(kStamp, names[i]), static_cast<i32>(i)) << "name " << i;
        // The same text at the same address under another stamp is a miss: an entry answers only
        // for the stamp it was stored with.
        EXPECT_EQ(cache->Find(kStamp + 1, names[i]), -1) << "name " << i;
    }
    u32 found = 0;
    for (u32 i = 0; i < kNames; ++i) {
        // Every other name changes: one byte, one byte longer, or shorter.
        const bool rewritten = i % 2 == 0;
        const size_t length = std::strlen(names[i]);
        if (i % 6 == 0) {
            // The names consist of a, b and c, so 'z' is sure to change the text.
            names[i][random() % length] = 'z';
        } else if (i % 6 == 2) {
            // Overwrites the NUL; the byte after it is still zero and ends the longer name.
            names[i][length] = 'a';
        } else if (i % 6 == 4 && length > 1) {
            // Cuts between index 1 and length - 1, so at least one character stays: a name of 5
            // ends up with 1 to 4. A name of one character cannot be cut this way and is changed
            // instead.
            names[i][length - 1 - random() % (length - 1)] = '\0';
        } else if (i % 6 == 4) {
            names[i][0] = 'z';
        }
        const i32 position = cache->Find(kStamp, names[i]);
        if (rewritten) {
            // Half of the names may have lost their entry to others, and that is allowed; a wrong
            // position is not. A rewritten name must miss in either case.
            EXPECT_EQ(position, -1) << "rewritten name " << i;
        } else if (position >= 0) {
            EXPECT_EQ(position, static_cast<i32>(i)) << "name " << i;
            ++found;
        }
    }
    // Without this, a cache that forgot everything except the last name would pass.
    EXPECT_GT(found, 0u);

    // A longer name is not remembered.
    const std::string longName(AINameCache::kMaxLength + 1, 'n');
    cache->Remember(kStamp, longName.c_str(), static_cast<u32>(longName.size()), 3);
    EXPECT_EQ(cache->Find(kStamp, longName.c_str()), -1);
}

// Names in blocks of exactly their size, later cut short or rewritten in
// place: the cache reads a text only up to its NUL (the sanitizer builds
// catch any byte read past a block), and answers only for the same text.
TEST(AINameCache, ReadsTextsOnlyUpToTheirNul) {
    auto cache = std::make_unique<AINameCache>();
    constexpr u64 kStamp = 5;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (u32 length = 1; length <= AINameCache::kMaxLength; ++length) {
        blocks.push_back(std::make_unique<char[]>(length + 1));
        char* name = blocks.back().get();
        std::memset(name, 'a' + static_cast<int>(length % 26), length);
        name[length] = '\0';
        // The length doubles as the position, so each answer shows which name it belongs to.
        cache->Remember(kStamp, name, length, length);
        ASSERT_EQ(cache->Find(kStamp, name), static_cast<i32>(length)) << length;
    }
    for (u32 length = 1; length <= AINameCache::kMaxLength; ++length) {
        char* name = blocks[length - 1].get();
        // The fill letters are lower case, so 'Z' always differs.
        name[length - 1] = 'Z';  // same size, last byte differs
        EXPECT_EQ(cache->Find(kStamp, name), -1) << length;
        // For length 10 the text now ends after 5 characters, and for length 1 it becomes empty.
        // The remembered length no longer fits, so the lookup must notice the earlier NUL.
        name[length / 2] = '\0';  // shorter
        EXPECT_EQ(cache->Find(kStamp, name), -1) << length;
    }
}

}  // namespace
