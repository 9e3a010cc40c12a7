#pragma once

// StringManager: the storage of every String buffer.
//
// On the owner thread (the one that constructed the single instance, before
// main), requests of up to 256 bytes take a slot of one of five size classes
// of fixed-slot pools; pools are created on demand and kept until exit.
// Larger requests and every request from another thread use general
// storage: a heap block with the size in a 16-byte header in front of the
// buffer. There is no lock: only the owner thread touches the pools.

#include <pthread.h>

#include "EngineCore/LowLevel/Core/Array.h"
#include "EngineCore/LowLevel/Core/Pool.h"

class StringManager {
public:
    static constexpr u32 kClassCount = 5;
    static constexpr u32 kLargestPooledSize = 256;

    static StringManager& GetInstance();

    // A buffer of at least size bytes; null only when no memory can be had
    // (and for a request of 0 bytes off the owner thread).
    void* Alloc(u32 size);
    // Gives *buffer back (size selects the size class) and nulls *buffer.
    void Free(u32 size, void** buffer);
    template <typename T>
    void Free(u32 size, T** buffer) {
        void* raw = *buffer;
        Free(size, &raw);
        *buffer = static_cast<T*>(raw);
    }

    void DumpStatistics();

    // Size class (1-5) of a pooled request, 0 for general storage.
    static u32 GetSizeClass(u32 size);
    // Number of pool records of a size class (1-5), for diagnostics.
    u32 GetPoolCount(u32 sizeClass) const;
    // Used slots of one pool, or 0 when there is no such pool.
    u32 GetPoolUsedCount(u32 sizeClass, u32 pool) const;
    // True when buffer is a slot of the given pool.
    bool IsInPool(u32 sizeClass, u32 pool, const void* buffer) const;
    bool IsOwnerThread() const;

    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

private:
    StringManager();
    ~StringManager();

    template <u32 PayloadSize>
    struct SizeClass {
        Array<Pool<PayloadSize>, kMemoryTagStrings> pools;
        u32 slotsPerPool;
    };

    template <u32 PayloadSize>
    static void* TakeFrom(SizeClass<PayloadSize>& sizeClass);
    template <u32 PayloadSize>
    static bool GiveTo(SizeClass<PayloadSize>& sizeClass, void* buffer);
    template <u32 PayloadSize>
    static void DestroyPools(SizeClass<PayloadSize>& sizeClass);

    // Calls f with the size class numbered sizeClass (1-5; others give 5).
    template <typename Self, typename F>
    static auto VisitClass(Self& self, u32 sizeClass, F&& f) {
        switch (sizeClass) {
            case 1:
                return f(self.mClass1);
            case 2:
                return f(self.mClass2);
            case 3:
                return f(self.mClass3);
            case 4:
                return f(self.mClass4);
            default:
                return f(self.mClass5);
        }
    }

    static void* AllocGeneral(u32 size);
    static void FreeGeneral(void* buffer);

    SizeClass<16> mClass1;
    SizeClass<32> mClass2;
    SizeClass<64> mClass3;
    SizeClass<128> mClass4;
    SizeClass<256> mClass5;
    pthread_t mOwner;
};
