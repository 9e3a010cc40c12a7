#include <gtest/gtest.h>

#include <cstring>

#include "EngineCore/External/JPGMemoryWrapper.h"
#include "EngineCore/External/OGGMemoryWrapper.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/RefusingAllocator.h"

// The system's libjpeg and libvorbis keep their own allocators, so these
// hooks are exercised on their own.

namespace {

TEST(MemoryWrapper, ReallocKeepsThePrefixAndZeroFrees) {
    const i32 blocks = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    u8* block = static_cast<u8*>(OGGMemoryWrapper::Alloc(16));
    ASSERT_NE(block, nullptr);
    for (u8 i = 0; i < 16; ++i) {
        block[i] = i;
    }
    u8* smaller = static_cast<u8*>(OGGMemoryWrapper::Realloc(block, 8));
    ASSERT_NE(smaller, nullptr);
    for (u8 i = 0; i < 8; ++i) {
        EXPECT_EQ(smaller[i], i);
    }
    u8* larger = static_cast<u8*>(OGGMemoryWrapper::Realloc(smaller, 32));
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger[7], 7);

    // A refused reallocation leaves the old block valid.
    {
        RefusingAllocator refuse;
        EXPECT_EQ(OGGMemoryWrapper::Realloc(larger, 64), nullptr);
    }
    EXPECT_EQ(larger[7], 7);

    EXPECT_EQ(OGGMemoryWrapper::Realloc(larger, 0), nullptr);
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);
}

TEST(MemoryWrapper, AllocCallocAndFree) {
    const i32 blocks = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    EXPECT_EQ(OGGMemoryWrapper::Alloc(0), nullptr);
    EXPECT_EQ(JPGMemoryWrapper::Alloc(0), nullptr);
    EXPECT_EQ(OGGMemoryWrapper::Calloc(SIZE_MAX / 2, 4), nullptr);
    u8* zeroed = static_cast<u8*>(OGGMemoryWrapper::Calloc(10, 3));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(zeroed[i], 0);
    }
    void* fromNull = OGGMemoryWrapper::Realloc(nullptr, 12);
    EXPECT_NE(fromNull, nullptr);
    void* jpeg = JPGMemoryWrapper::Alloc(100);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(Memory::GetAllocationCount(), blocks + 3);
    JPGMemoryWrapper::Free(jpeg);
    OGGMemoryWrapper::Free(fromNull);
    OGGMemoryWrapper::Free(zeroed);
    OGGMemoryWrapper::Free(nullptr);
    JPGMemoryWrapper::Free(nullptr);
    EXPECT_EQ(Memory::GetAllocationCount(), blocks);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);
}

}  // namespace
