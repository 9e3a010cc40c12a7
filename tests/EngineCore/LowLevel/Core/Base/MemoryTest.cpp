#include "EngineCore/LowLevel/Core/Base/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/RefusingAllocator.h"

namespace {

struct Counters {
    i32 count;
    u32 bytes;
    static Counters Read() { return {Memory::GetAllocationCount(), Memory::GetAllocatedBytes()}; }
};

TEST(Memory, FailedAllocationLeavesCountersUnchanged) {
    const Counters before = Counters::Read();
    {
        RefusingAllocator refuse;
        EXPECT_EQ(MEM_ALLOC(64, kMemoryTagMisc), nullptr);
        EXPECT_EQ(MEM_ALLOC_WITH_HEADER(64, 7, kMemoryTagMisc), nullptr);
        EXPECT_EQ(MEM_NEW(kMemoryTagMisc, int, 3), nullptr);
    }
    const Counters after = Counters::Read();
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST(Memory, FreeWithTheAllocatedSizeRestoresCounters) {
    const Counters before = Counters::Read();
    void* block = MEM_ALLOC(100, kMemoryTagMisc);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Counters::Read().count, before.count + 1);
    EXPECT_EQ(Counters::Read().bytes, before.bytes + 100);
    Memory::Free(block, 100);
    EXPECT_EQ(Counters::Read().count, before.count);
    EXPECT_EQ(Counters::Read().bytes, before.bytes);

    // Freed with another size, the byte total stays off by the difference.
    block = MEM_ALLOC(100, kMemoryTagMisc);
    ASSERT_NE(block, nullptr);
    Memory::Free(block, 60);
    EXPECT_EQ(Counters::Read().count, before.count);
    EXPECT_EQ(Counters::Read().bytes, before.bytes + 40);
    block = MEM_ALLOC(1, kMemoryTagMisc);
    Memory::Free(block, 41);
    EXPECT_EQ(Counters::Read().bytes, before.bytes);
}

TEST(Memory, ReallocKeepsContentsAndCountsTheNewSize) {
    const Counters before = Counters::Read();
    u8* payload = static_cast<u8*>(MEM_ALLOC_WITH_HEADER(8, 2, kMemoryTagMisc));
    ASSERT_NE(payload, nullptr);
    for (u8 i = 0; i < 8; ++i) {
        payload[i] = i;
    }
    u8* grown = static_cast<u8*>(MEM_REALLOC_WITH_HEADER(payload, 8, 1 << 20, 5, kMemoryTagMisc));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(Memory::GetHeaderWord(grown), 5u);
    EXPECT_EQ(grown[7], 7);
    EXPECT_EQ(Counters::Read().count, before.count + 1);
    EXPECT_EQ(Counters::Read().bytes, before.bytes + (1u << 20) + Memory::kHeaderSize);
    {
        // A refused resize leaves the block valid and counted as it was.
        RefusingAllocator refuse;
        EXPECT_EQ(MEM_REALLOC_WITH_HEADER(grown, 1 << 20, 1 << 21, 9, kMemoryTagMisc), nullptr);
    }
    EXPECT_EQ(Memory::GetHeaderWord(grown), 5u);
    EXPECT_EQ(grown[3], 3);
    Memory::FreeWithHeader(grown, 1 << 20);
    EXPECT_EQ(Counters::Read().count, before.count);
    EXPECT_EQ(Counters::Read().bytes, before.bytes);
}

TEST(Memory, FreeOfNullChangesNothing) {
    const Counters before = Counters::Read();
    Memory::Free(nullptr, 128);
    Memory::FreeWithHeader(nullptr, 128);
    MEM_DELETE(static_cast<int*>(nullptr));
    EXPECT_EQ(Counters::Read().count, before.count);
    EXPECT_EQ(Counters::Read().bytes, before.bytes);
}

TEST(Memory, CopyAndMove) {
    char buffer[16] = "abcdefgh";
    char target[16] = {};
    Memory::Copy(target, buffer, 9);
    EXPECT_STREQ(target, "abcdefgh");
    Memory::Move(buffer + 2, buffer, 6);  // overlapping
    EXPECT_STREQ(buffer, "ababcdef");
    Memory::Copy(nullptr, nullptr, 0);
    Memory::Move(nullptr, nullptr, 0);
}

TEST(Memory, HeaderBlocksKeepTheirWordAndAlignment) {
    const Counters before = Counters::Read();
    for (u32 size : {0u, 1u, 15u, 16u, 1000u}) {
        void* payload = MEM_ALLOC_WITH_HEADER(size, size * 3 + 1, kMemoryTagBuffers);
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(payload) % 16, 0u) << size;
        EXPECT_EQ(Memory::GetHeaderWord(payload), size * 3 + 1);
        Memory::SetHeaderWord(payload, 42);
        EXPECT_EQ(Memory::GetHeaderWord(payload), 42u);
        EXPECT_EQ(Counters::Read().bytes, before.bytes + size + Memory::kHeaderSize);
        Memory::FreeWithHeader(payload, size);
    }
    EXPECT_EQ(Counters::Read().count, before.count);
    EXPECT_EQ(Counters::Read().bytes, before.bytes);
}

struct Base {
    virtual ~Base() = default;
    int a = 1;
};

struct Derived : Base {
    explicit Derived(int* destroyed) : mDestroyed(destroyed) {}
    ~Derived() override { ++*mDestroyed; }
    int* mDestroyed;
    char payload[200] = {};
};

TEST(Memory, NewAndDeleteThroughABasePointer) {
    const Counters before = Counters::Read();
    int destroyed = 0;
    Base* object = MEM_NEW(kMemoryTagObjects, Derived, &destroyed);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Counters::Read().bytes, before.bytes + sizeof(Derived) + Memory::kHeaderSize);
    MEM_DELETE(object);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Counters::Read().count, before.count);
    EXPECT_EQ(Counters::Read().bytes, before.bytes);
}

TEST(Memory, GraphicsCountersAndPeaks) {
    const i32 count0 = Memory::GetGraphicsAllocationCount();
    const u32 bytes0 = Memory::GetGraphicsAllocatedBytes();
    const u32 countPeak0 = Memory::GetGraphicsAllocationCountPeak();
    const u32 bytesPeak0 = Memory::GetGraphicsAllocatedBytesPeak();

    // Textures of 4, 8 and 2 bytes, then the 8-byte one released. The tag
    // has no influence on any counter.
    Memory::AddGraphicsAllocation(kMemoryTagTextures, 4);
    Memory::AddGraphicsAllocation(kMemoryTagMeshes, 8);
    Memory::AddGraphicsAllocation(999, 2);
    Memory::RemoveGraphicsAllocation(kMemoryTagMisc, 8);

    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count0 + 2);
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), bytes0 + 6);
    EXPECT_EQ(Memory::GetGraphicsAllocationCountPeak(), std::max<u32>(countPeak0, count0 + 3));
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytesPeak(), std::max<u32>(bytesPeak0, bytes0 + 14));

    Memory::RemoveGraphicsAllocation(kMemoryTagTextures, 4);
    Memory::RemoveGraphicsAllocation(kMemoryTagTextures, 2);
    EXPECT_EQ(Memory::GetGraphicsAllocationCount(), count0);
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytes(), bytes0);
    EXPECT_EQ(Memory::GetGraphicsAllocatedBytesPeak(), std::max<u32>(bytesPeak0, bytes0 + 14));
}

TEST(Memory, CountersExactUnderConcurrentUse) {
    constexpr int kThreads = 8;
    constexpr int kBlocks = 2000;
    const Counters before = Counters::Read();
    std::vector<std::vector<void*>> blocks(kThreads);
    u64 expectedBytes = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kBlocks; ++i) {
            expectedBytes += static_cast<u32>(1 + (t * kBlocks + i) % 97);
        }
    }

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &blocks] {
            for (int i = 0; i < kBlocks; ++i) {
                blocks[t].push_back(MEM_ALLOC(static_cast<u32>(1 + (t * kBlocks + i) % 97), kMemoryTagMisc));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(Counters::Read().count, before.count + kThreads * kBlocks);
    EXPECT_EQ(Counters::Read().bytes, before.bytes + expectedBytes);

    threads.clear();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &blocks] {
            for (int i = 0; i < kBlocks; ++i) {
                Memory::Free(blocks[t][i], static_cast<u32>(1 + (t * kBlocks + i) % 97));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(Counters::Read().count, before.count);
    EXPECT_EQ(Counters::Read().bytes, before.bytes);
}

}  // namespace
