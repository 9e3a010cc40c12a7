#include "EngineCore/LowLevel/Core/Hash/NameHash.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Every byte of a name counts: changing any one byte, at any length up to
// past two words, changes the hash, and so does the length.
TEST(NameHash, EveryByteAndTheLengthCount) {
    for (u32 length = 1; length <= 40; ++length) {
        // A block of exactly the name's size: the sanitizer builds catch a
        // read past it.
        auto name = std::make_unique<u8[]>(length);
        for (u32 i = 0; i < length; ++i) {
            name[i] = static_cast<u8>('a' + i % 26);
        }
        const u64 base = NameHash::Hash(name.get(), length);
        EXPECT_NE(base, NameHash::Hash(name.get(), length - 1)) << length;
        for (u32 i = 0; i < length; ++i) {
            name[i] ^= 0x01;
            EXPECT_NE(NameHash::Hash(name.get(), length), base) << "length " << length << " byte " << i;
            name[i] ^= 0x01;
        }
    }
}

// Indexes take slots from the low bits and tags from the high ones: names
// that differ little still spread over both.
TEST(NameHash, SimilarNamesSpreadOverLowAndHighBits) {
    std::set<u32> lowSlots;
    std::set<u32> highTags;
    constexpr u32 kNames = 1000;
    for (u32 i = 0; i < kNames; ++i) {
        const std::string name = "onCommand" + std::to_string(i);
        const u64 hash = NameHash::Hash(name.data(), static_cast<u32>(name.size()));
        lowSlots.insert(static_cast<u32>(hash) & 2047);
        highTags.insert(static_cast<u32>(hash >> 40) & 2047);
    }
    // 1000 names in 2048 places fill about 800 when spread evenly.
    EXPECT_GT(lowSlots.size(), 700u);
    EXPECT_GT(highTags.size(), 700u);
}

}  // namespace
