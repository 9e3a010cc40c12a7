#pragma once

// StringManager: the storage of every String buffer.
//
// On the owner thread (the main thread, recorded before main), requests of
// up to 256 bytes take a slot of one of five size classes of fixed-slot
// pools; pools are created on demand and kept until exit.
// Larger requests and every request from another thread use general
// storage: a heap block with the size in a 16-byte header in front of the
// buffer. There is no lock: only the owner thread touches the pools.
//
// Each class remembers the first pool that may have a free slot (every pool
// before it is full) and keeps its pool blocks sorted by address, so taking
// and giving back stay cheap however many pools a class has opened.

#include <pthread.h>

#include <atomic>

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/Pool.h"

class StringManager {
public:
    static constexpr u32 kClassCount = 5;
    static constexpr u32 kLargestPooledSize = 256;

    static StringManager& GetInstance() { return sInstance; }

    // A buffer of at least size bytes; null only when no memory can be had
    // (and for a request of 0 bytes off the owner thread).
    void* Alloc(u32 size) {
        // Fast path: the first pool that may have a free slot has one.
        if (size <= kLargestPooledSize && tOwnerState == kOwner) {
            SizeClass& sizeClass = mClasses[kClassOfSize[(size + 15) >> 4] - 1];
            if (sizeClass.firstFree < sizeClass.pools.GetCount() &&
                sizeClass.pools[sizeClass.firstFree].HasFreeSlot()) {
                return sizeClass.pools[sizeClass.firstFree].Take();
            }
        }
        return AllocSlow(size);
    }

    // Gives *buffer back (size selects the size class) and nulls *buffer.
    void Free(u32 size, void** buffer) {
        // Fast path: the buffer is a slot of the pool that took the last one back.
        if (size - 1 < kLargestPooledSize && tOwnerState == kOwner && buffer != nullptr) {
            SizeClass& sizeClass = mClasses[kClassOfSize[(size + 15) >> 4] - 1];
            if (sizeClass.lastGiven < sizeClass.pools.GetCount()) {
                Pool& pool = sizeClass.pools[sizeClass.lastGiven];
                if (pool.GetUsedCount() != 0 && pool.Contains(*buffer)) {
                    pool.Give(*buffer);
                    if (sizeClass.lastGiven < sizeClass.firstFree) {
                        sizeClass.firstFree = sizeClass.lastGiven;
                    }
                    *buffer = nullptr;
                    return;
                }
            }
        }
        FreeSlow(size, buffer);
    }

    template <typename T>
    void Free(u32 size, T** buffer) {
        void* raw = *buffer;
        Free(size, &raw);
        *buffer = static_cast<T*>(raw);
    }

    void DumpStatistics();

    // Size class (1-5) of a pooled request, 0 for general storage.
    static u32 GetSizeClass(u32 size) { return size <= kLargestPooledSize ? kClassOfSize[(size + 15) >> 4] : 0; }
    // Number of pool records of a size class (1-5), for diagnostics.
    u32 GetPoolCount(u32 sizeClass) const;
    // Used slots of one pool, or 0 when there is no such pool.
    u32 GetPoolUsedCount(u32 sizeClass, u32 pool) const;
    // True when buffer is a slot of the given pool.
    bool IsInPool(u32 sizeClass, u32 pool, const void* buffer) const;
    bool IsOwnerThread() const { return tOwnerState == kOwner || (tOwnerState == kUnknown && AskOwnerThread()); }

    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

private:
    // Constant-initialized, so it exists before any code runs.
    constexpr StringManager() {
        constexpr u32 kPayloadSizes[kClassCount] = {16, 32, 64, 128, 256};
        constexpr u32 kSlotsPerPool[kClassCount] = {8192, 8192, 4096, 2048, 1024};
        for (u32 i = 0; i < kClassCount; ++i) {
            mClasses[i].payloadSize = kPayloadSizes[i];
            mClasses[i].slotsPerPool = kSlotsPerPool[i];
        }
    }
    ~StringManager();

    // A pool block's address range, for the search by address.
    struct PoolRange {
        const u8* begin;
        u32 pool;
    };

    struct SizeClass {
        Array<Pool, kMemoryTagStrings> pools;
        // Pools that have a block, by ascending block address.
        Array<PoolRange, kMemoryTagStrings> ranges;
        u32 payloadSize = 0;
        u32 slotsPerPool = 0;
        // Every pool below firstFree is full.
        u32 firstFree = 0;
        // The pool of the last buffer given back.
        u32 lastGiven = 0;
    };

    // Whether the calling thread owns the pools, asked once per thread.
    static constexpr u8 kUnknown = 0;
    static constexpr u8 kOwner = 1;
    static constexpr u8 kOtherThread = 2;
    static inline constinit thread_local u8 tOwnerState = kUnknown;

    // Finds out once per thread whether it owns the pools. The owner is the
    // first thread that asks: a static initializer asks on the main thread
    // before main.
    bool AskOwnerThread() const;
    void* AllocSlow(u32 size);
    void FreeSlow(u32 size, void** buffer);
    static void* TakeFrom(SizeClass& sizeClass);
    // Adds a pool to a class whose pools are all full and takes its first slot.
    __attribute__((noinline, cold)) static void* OpenPool(SizeClass& sizeClass);
    static bool GiveTo(SizeClass& sizeClass, void* buffer);
    // Index of the pool whose block holds buffer, or -1.
    static i32 FindPool(const SizeClass& sizeClass, const void* buffer);
    static void* AllocGeneral(u32 size);
    static void FreeGeneral(void* buffer);

    // Size class by (size + 15) / 16 for sizes 0-256.
    static constexpr u8 kClassOfSize[17] = {1, 1, 2, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5};

    static constexpr u32 kOwnerNone = 0;
    static constexpr u32 kOwnerRecording = 1;
    static constexpr u32 kOwnerRecorded = 2;

    static StringManager sInstance;

    SizeClass mClasses[kClassCount];
    mutable std::atomic<u32> mOwnerState{kOwnerNone};
    mutable pthread_t mOwner{};
};
