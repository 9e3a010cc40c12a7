/*
 * Checks an allocator that serves small string buffers from pools and larger ones from the heap.
 * Requests of up to 256 bytes on the owner thread take a slot from one of five size classes;
 * larger ones, those from other threads and those whose pool block is refused get general storage,
 * which is charged 16 bytes more than was asked. The manager is one shared instance whose pools
 * outlive a test, so the cases compare with counts taken beforehand.
 */
#include "EngineCore/LowLevel/Core/Text/StringManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

StringManager& Manager() {
    return StringManager::GetInstance();
}

bool InAnyPool(u32 sizeClass, const void* buffer) {
    for (u32 i = 0; i < Manager().GetPoolCount(sizeClass); ++i) {
        if (Manager().IsInPool(sizeClass, i, buffer)) {
            return true;
        }
    }
    return false;
}

TEST(StringManager, SizeClassesOnTheOwnerThread) {
    ASSERT_TRUE(Manager().IsOwnerThread());
    struct Case {
        u32 size;
        u32 sizeClass;  // 0: general storage
    };
    // Classes 1 to 5 hold up to 16, 32, 64, 128 and 256 bytes, so 17 moves to class 2 and 257 to
    // none. A request of 0 still gets a class 1 slot.
    const Case cases[] = {{0, 1},  {1, 1},   {16, 1},  {17, 2},  {32, 2},  {33, 3},  {64, 3},
                          {65, 4}, {128, 4}, {129, 5}, {256, 5}, {257, 0}, {4000, 0}};
    for (const Case& c : cases) {
        const u32 bytesBefore = Memory::GetAllocatedBytes();
        void* buffer = Manager().Alloc(c.size);
        ASSERT_NE(buffer, nullptr) << c.size;
        EXPECT_EQ(StringManager::GetSizeClass(c.size), c.sizeClass) << c.size;
        if (c.sizeClass != 0) {
            EXPECT_TRUE(InAnyPool(c.sizeClass, buffer)) << c.size;
        } else {
            EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore + c.size + 16) << c.size;
            for (u32 k = 1; k <= StringManager::kClassCount; ++k) {
                EXPECT_FALSE(InAnyPool(k, buffer)) << c.size;
            }
        }
        std::memset(buffer, 0xAB, c.size);
        // Free has to be given a size of the class that was allocated; 1 shares class 1 with 0.
        Manager().Free(c.size == 0 ? 1 : c.size, &buffer);  // a size of 0 frees nothing
        EXPECT_EQ(buffer, nullptr);
        if (c.sizeClass == 0) {
            EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
        }
    }
    void* none = nullptr;
    Manager().Free(16, &none);  // null buffer: nothing
}

TEST(StringManager, PoolsFillOpenReuseAndKeepTheirBlocks) {
    // Fill whatever class-1 pools exist until a new one opens.
    const u32 poolsBefore = Manager().GetPoolCount(1);
    std::vector<void*> buffers;
    // The loop ends with the first slot of the new pool in buffers.back(), and all earlier pools
    // are full then. They stay full because their slots are not released until the end.
    do {
        buffers.push_back(Manager().Alloc(10));
        ASSERT_NE(buffers.back(), nullptr);
    } while (Manager().GetPoolCount(1) == poolsBefore);
    const u32 fresh = poolsBefore;  // index of the new pool
    ASSERT_EQ(Manager().GetPoolUsedCount(1, fresh), 1u);

    std::vector<void*> freshBuffers{buffers.back()};
    for (u32 i = 1; i < 8192; ++i) {
        freshBuffers.push_back(Manager().Alloc(10));
    }
    EXPECT_EQ(Manager().GetPoolCount(1), fresh + 1);
    EXPECT_EQ(Manager().GetPoolUsedCount(1, fresh), 8192u);
    void* overflow = Manager().Alloc(10);
    EXPECT_EQ(Manager().GetPoolCount(1), fresh + 2);
    EXPECT_TRUE(Manager().IsInPool(1, fresh + 1, overflow));

    // The free list is last in, first out.
    void* released = freshBuffers[100];
    // Free clears the handle it gets, so a copy is passed and released keeps the address to
    // compare.
    void* copy = released;
    Manager().Free(10, &copy);
    EXPECT_EQ(Manager().GetPoolUsedCount(1, fresh), 8191u);
    freshBuffers[100] = Manager().Alloc(10);
    EXPECT_EQ(freshBuffers[100], released);

    // An emptied pool keeps its block.
    void* lastReleased = freshBuffers.back();
    const u32 bytesBefore = Memory::GetAllocatedBytes();
    for (void*& buffer : freshBuffers) {
        Manager().Free(10, &buffer);
    }
    EXPECT_EQ(Manager().GetPoolUsedCount(1, fresh), 0u);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
    void* again = Manager().Alloc(10);  // pool `fresh` is the first with a free slot
    EXPECT_EQ(again, lastReleased);
    Manager().Free(10, &again);
    Manager().Free(10, &overflow);
    // This last entry is also freshBuffers[0], already released above.
    buffers.pop_back();
    for (void*& buffer : buffers) {
        Manager().Free(10, &buffer);
    }
}

TEST(StringManager, OtherThreadsUseGeneralStorage) {
    const u32 bytesBefore = Memory::GetAllocatedBytes();
    // Starts non-null so that the null from Alloc(0) off the owner thread is seen to be written.
    void* empty = &empty;
    void* buffer = nullptr;
    std::thread worker([&] {
        EXPECT_FALSE(Manager().IsOwnerThread());
        empty = Manager().Alloc(0);
        buffer = Manager().Alloc(10);
    });
    worker.join();
    EXPECT_EQ(empty, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(InAnyPool(1, buffer));
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore + 10 + 16);
    // Size 10 belongs to class 1, yet the buffer goes to the heap: Free has to go by the address
    // as well as the size.
    Manager().Free(10, &buffer);  // on the owner thread, back to the heap
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
}

// Read by RecordError, so it must point to a live vector while the hook is set.
std::vector<std::string>* sErrors = nullptr;

void RecordError(u32, const char* text) {
    sErrors->push_back(text);
}

TEST(StringManager, PooledBufferReleasedOffTheOwnerThreadIsLeftAlone) {
    std::vector<std::string> errors;
    sErrors = &errors;
    Log::SetErrorHook(RecordError);
    void* pooled = Manager().Alloc(24);
    ASSERT_TRUE(InAnyPool(2, pooled));
    // A second handle, so the owner thread can still release the slot through pooled.
    void* handle = pooled;
    const u32 bytesBefore = Memory::GetAllocatedBytes();
    std::thread worker([&] { Manager().Free(24, &handle); });
    worker.join();
    Log::SetErrorHook(nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore);
    // Still a live slot: the owner thread can release it properly.
    EXPECT_TRUE(InAnyPool(2, pooled));
    Manager().Free(24, &pooled);
    EXPECT_EQ(pooled, nullptr);
}

// Lets the small fallback buffers through and refuses the block of a new pool.
bool RefuseLargeBlocks(u32 size, u32) {
    return size <= 4096;
}

TEST(StringManager, FailedPoolFallsBackToGeneralStorage) {
    // Fill class 5 so the next request needs a new pool, whose block is refused.
    std::vector<void*> buffers;
    Memory::SetAllocHook(RefuseLargeBlocks);
    void* fallback = nullptr;
    for (;;) {
        void* buffer = Manager().Alloc(200);
        ASSERT_NE(buffer, nullptr);
        if (!InAnyPool(5, buffer)) {
            fallback = buffer;
            break;
        }
        buffers.push_back(buffer);
    }
    Memory::SetAllocHook(nullptr);
    // The refused pool still takes an index, so the next one opens at failed + 1.
    const u32 failed = Manager().GetPoolCount(5) - 1;
    EXPECT_EQ(Manager().GetPoolUsedCount(5, failed), 0u);

    // The failed record never matches; the next request opens another pool.
    void* pooled = Manager().Alloc(200);
    EXPECT_EQ(Manager().GetPoolCount(5), failed + 2);
    EXPECT_TRUE(Manager().IsInPool(5, failed + 1, pooled));
    EXPECT_FALSE(Manager().IsInPool(5, failed, pooled));

    const u32 bytesBefore = Memory::GetAllocatedBytes();
    Manager().Free(200, &fallback);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytesBefore - 200 - 16);
    Manager().Free(200, &pooled);
    for (void*& buffer : buffers) {
        Manager().Free(200, &buffer);
    }
}

}  // namespace
