#include "EngineCore/LowLevel/Core/StringManager.h"

#include <atomic>
#include <cstring>

#include "EngineCore/LowLevel/Core/Log.h"

namespace {

constexpr u32 kLogCategory = 0;

// General storage header (16 bytes in front of the buffer):
//   [0, 8) unused, [8, 12) marker, [12, 16) requested size.
// The marker sits where a pool slot keeps the low half of its 16-byte aligned
// previous link, so an odd value never matches a pooled buffer.
constexpr u32 kGeneralHeaderSize = 16;
constexpr u32 kGeneralMarker = 0x53474E4Bu;
constexpr u32 kFreedMarker = 0x44454552u;

// Set once the instance is destroyed at exit; the pools are gone by then.
std::atomic<bool> sShutDown{false};

// Constructs the instance before main, on the main thread.
const bool sConstructed = (StringManager::GetInstance(), true);

}  // namespace

StringManager& StringManager::GetInstance() {
    static StringManager instance;
    return instance;
}

StringManager::StringManager() : mOwner(pthread_self()) {
    mClass1.slotsPerPool = 8192;
    mClass2.slotsPerPool = 8192;
    mClass3.slotsPerPool = 4096;
    mClass4.slotsPerPool = 2048;
    mClass5.slotsPerPool = 1024;
}

StringManager::~StringManager() {
    DestroyPools(mClass1);
    DestroyPools(mClass2);
    DestroyPools(mClass3);
    DestroyPools(mClass4);
    DestroyPools(mClass5);
    sShutDown.store(true, std::memory_order_relaxed);
}

bool StringManager::IsOwnerThread() const {
    return pthread_equal(pthread_self(), mOwner) != 0;
}

u32 StringManager::GetSizeClass(u32 size) {
    if (size <= 16) {
        return 1;
    }
    if (size <= 32) {
        return 2;
    }
    if (size <= 64) {
        return 3;
    }
    if (size <= 128) {
        return 4;
    }
    if (size <= kLargestPooledSize) {
        return 5;
    }
    return 0;
}

void* StringManager::Alloc(u32 size) {
    if (size > kLargestPooledSize || sShutDown.load(std::memory_order_relaxed) || !IsOwnerThread()) {
        return AllocGeneral(size);
    }
    void* buffer = VisitClass(*this, GetSizeClass(size), [](auto& sizeClass) { return TakeFrom(sizeClass); });
    return buffer != nullptr ? buffer : AllocGeneral(size);
}

void StringManager::Free(u32 size, void** buffer) {
    if (size == 0 || buffer == nullptr || *buffer == nullptr) {
        return;
    }
    if (size <= kLargestPooledSize && IsOwnerThread()) {
        if (sShutDown.load(std::memory_order_relaxed)) {
            // Pools and their buffers were released at exit.
            *buffer = nullptr;
            return;
        }
        void* payload = *buffer;
        if (VisitClass(*this, GetSizeClass(size), [payload](auto& sizeClass) { return GiveTo(sizeClass, payload); })) {
            *buffer = nullptr;
            return;
        }
    }
    FreeGeneral(*buffer);
    *buffer = nullptr;
}

void StringManager::DumpStatistics() {}

template <u32 PayloadSize>
void* StringManager::TakeFrom(SizeClass<PayloadSize>& sizeClass) {
    Array<Pool<PayloadSize>, kMemoryTagStrings>& pools = sizeClass.pools;
    for (u32 i = 0; i < pools.GetCount(); ++i) {
        if (pools[i].HasFreeSlot()) {
            return pools[i].Take();
        }
    }
    Pool<PayloadSize> pool;
    const bool created = pool.Create(sizeClass.slotsPerPool, kMemoryTagStrings);
    if (pools.Add(pool) < 0) {
        pool.Destroy();
        return nullptr;
    }
    // A record whose block failed stays with no slots and never matches.
    return created ? pools[pools.GetCount() - 1].Take() : nullptr;
}

template <u32 PayloadSize>
bool StringManager::GiveTo(SizeClass<PayloadSize>& sizeClass, void* buffer) {
    Array<Pool<PayloadSize>, kMemoryTagStrings>& pools = sizeClass.pools;
    for (u32 i = 0; i < pools.GetCount(); ++i) {
        Pool<PayloadSize>& pool = pools[i];
        if (pool.GetUsedCount() != 0 && pool.Contains(buffer)) {
            pool.Give(buffer);
            return true;
        }
    }
    return false;
}

template <u32 PayloadSize>
void StringManager::DestroyPools(SizeClass<PayloadSize>& sizeClass) {
    for (u32 i = 0; i < sizeClass.pools.GetCount(); ++i) {
        sizeClass.pools[i].Destroy();
    }
    sizeClass.pools.Free();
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
    return VisitClass(*this, sizeClass, [](const auto& c) { return c.pools.GetCount(); });
}

u32 StringManager::GetPoolUsedCount(u32 sizeClass, u32 pool) const {
    if (pool >= GetPoolCount(sizeClass)) {
        return 0;
    }
    return VisitClass(*this, sizeClass, [pool](const auto& c) { return c.pools[pool].GetUsedCount(); });
}

bool StringManager::IsInPool(u32 sizeClass, u32 pool, const void* buffer) const {
    if (pool >= GetPoolCount(sizeClass)) {
        return false;
    }
    return VisitClass(*this, sizeClass, [pool, buffer](const auto& c) { return c.pools[pool].Contains(buffer); });
}
