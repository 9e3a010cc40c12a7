#include "EngineCore/LowLevel/Core/Text/StringManager.h"

#include <atomic>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kLogCategory = 0;

// General storage header (16 bytes in front of the buffer):
//   [0, 8) unused, [8, 12) marker, [12, 16) requested size.
// The marker sits where a pool slot keeps the low half of its previous link,
// which is always null, so it never matches a pooled buffer.
constexpr u32 kGeneralHeaderSize = 16;
constexpr u32 kGeneralMarker = 0x53474E4Bu;
constexpr u32 kFreedMarker = 0x44454552u;

// Set once the instance is destroyed at exit; the pools are gone by then.
std::atomic<bool> sShutDown{false};

// Records the main thread as the owner before main.
const bool sOwnerRecorded = StringManager::GetInstance().IsOwnerThread();

}  // namespace

constinit StringManager StringManager::sInstance;

StringManager::~StringManager() {
    for (SizeClass& sizeClass : mClasses) {
        for (u32 i = 0; i < sizeClass.pools.GetCount(); ++i) {
            sizeClass.pools[i].Destroy();
        }
        sizeClass.pools.Free();
        sizeClass.ranges.Free();
    }
    sShutDown.store(true, std::memory_order_relaxed);
}

bool StringManager::AskOwnerThread() const {
    u32 expected = kOwnerNone;
    if (mOwnerState.compare_exchange_strong(expected, kOwnerRecording, std::memory_order_acq_rel)) {
        mOwner = pthread_self();
        mOwnerState.store(kOwnerRecorded, std::memory_order_release);
    } else {
        // Another thread is recording itself; only possible before main.
        while (mOwnerState.load(std::memory_order_acquire) != kOwnerRecorded) {
        }
    }
    tOwnerState = pthread_equal(pthread_self(), mOwner) != 0 ? kOwner : kOtherThread;
    return tOwnerState == kOwner;
}

void* StringManager::AllocSlow(u32 size) {
    if (size > kLargestPooledSize || !IsOwnerThread()) {
        return AllocGeneral(size);
    }
    void* buffer = TakeFrom(mClasses[GetSizeClass(size) - 1]);
    return buffer != nullptr ? buffer : AllocGeneral(size);
}

void StringManager::FreeSlow(u32 size, void** buffer) {
    if (size == 0 || buffer == nullptr || *buffer == nullptr) {
        return;
    }
    if (size <= kLargestPooledSize && IsOwnerThread()) {
        // After exit the pools and their buffers are already released.
        if (GiveTo(mClasses[GetSizeClass(size) - 1], *buffer) || sShutDown.load(std::memory_order_relaxed)) {
            *buffer = nullptr;
            return;
        }
    }
    FreeGeneral(*buffer);
    *buffer = nullptr;
}

void StringManager::DumpStatistics() {}

void* StringManager::TakeFrom(SizeClass& sizeClass) {
    Array<Pool, kMemoryTagStrings>& pools = sizeClass.pools;
    for (u32 i = sizeClass.firstFree; i < pools.GetCount(); ++i) {
        if (pools[i].HasFreeSlot()) {
            sizeClass.firstFree = i;
            return pools[i].Take();
        }
    }
    sizeClass.firstFree = pools.GetCount();
    return OpenPool(sizeClass);
}

void* StringManager::OpenPool(SizeClass& sizeClass) {
    if (sShutDown.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    Array<Pool, kMemoryTagStrings>& pools = sizeClass.pools;
    Array<PoolRange, kMemoryTagStrings>& ranges = sizeClass.ranges;
    // Room for the range first, so a pool with a block is always searchable.
    if (ranges.GetCount() == ranges.GetCapacity() && !ranges.Grow(0)) {
        return nullptr;
    }
    Pool pool;
    const bool created = pool.Create(sizeClass.slotsPerPool, sizeClass.payloadSize, kMemoryTagStrings);
    if (pools.Add(pool) < 0) {
        pool.Destroy();
        return nullptr;
    }
    // A record whose block failed stays with no slots and never matches.
    if (!created) {
        return nullptr;
    }
    const u32 index = pools.GetCount() - 1;
    const u8* begin = static_cast<const u8*>(pools[index].GetBlock());
    u32 at = ranges.GetCount();
    while (at > 0 && ranges[at - 1].begin > begin) {
        --at;
    }
    ranges.InsertAt(at, PoolRange{begin, index});
    return pools[index].Take();
}

i32 StringManager::FindPool(const SizeClass& sizeClass, const void* buffer) {
    // The last range that begins at or before the buffer.
    const Array<PoolRange, kMemoryTagStrings>& ranges = sizeClass.ranges;
    const u8* bytes = static_cast<const u8*>(buffer);
    u32 low = 0;
    u32 high = ranges.GetCount();
    while (low < high) {
        const u32 middle = low + (high - low) / 2;
        if (ranges[middle].begin <= bytes) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == 0) {
        return -1;
    }
    const u32 pool = ranges[low - 1].pool;
    return sizeClass.pools[pool].Contains(buffer) ? static_cast<i32>(pool) : -1;
}

bool StringManager::GiveTo(SizeClass& sizeClass, void* buffer) {
    const i32 found = FindPool(sizeClass, buffer);
    if (found < 0) {
        return false;
    }
    const u32 index = static_cast<u32>(found);
    Pool& pool = sizeClass.pools[index];
    if (pool.GetUsedCount() == 0) {
        return false;
    }
    pool.Give(buffer);
    sizeClass.lastGiven = index;
    if (index < sizeClass.firstFree) {
        sizeClass.firstFree = index;
    }
    return true;
}

void* StringManager::AllocGeneral(u32 size) {
    if (size == 0 || size > UINT32_MAX - kGeneralHeaderSize) {
        return nullptr;
    }
    u8* block = static_cast<u8*>(MEM_ALLOC(size + kGeneralHeaderSize, kMemoryTagStrings));
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, 8);
    std::memcpy(block + 8, &kGeneralMarker, sizeof(u32));
    std::memcpy(block + 12, &size, sizeof(u32));
    return block + kGeneralHeaderSize;
}

void StringManager::FreeGeneral(void* buffer) {
    u8* block = static_cast<u8*>(buffer) - kGeneralHeaderSize;
    u32 marker = 0;
    std::memcpy(&marker, block + 8, sizeof(u32));
    if (marker != kGeneralMarker) {
        // A pooled buffer released off the owner thread (or a foreign one):
        // the heap must never see it.
        Log::Error(kLogCategory, "StringManager: released buffer is not general string storage; left alone");
        return;
    }
    u32 size = 0;
    std::memcpy(&size, block + 12, sizeof(u32));
    std::memcpy(block + 8, &kFreedMarker, sizeof(u32));
    Memory::Free(block, size + kGeneralHeaderSize);
}

u32 StringManager::GetPoolCount(u32 sizeClass) const {
    if (sizeClass == 0 || sizeClass > kClassCount) {
        return 0;
    }
    return mClasses[sizeClass - 1].pools.GetCount();
}

u32 StringManager::GetPoolUsedCount(u32 sizeClass, u32 pool) const {
    if (pool >= GetPoolCount(sizeClass)) {
        return 0;
    }
    return mClasses[sizeClass - 1].pools[pool].GetUsedCount();
}

bool StringManager::IsInPool(u32 sizeClass, u32 pool, const void* buffer) const {
    if (pool >= GetPoolCount(sizeClass)) {
        return false;
    }
    return mClasses[sizeClass - 1].pools[pool].Contains(buffer);
}
