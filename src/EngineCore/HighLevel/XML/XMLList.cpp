#include "EngineCore/HighLevel/XML/XMLList.h"

#include "EngineCore/HighLevel/XML/XMLSlotStore.h"
#include "EngineCore/LowLevel/Core/Array.h"
#include "EngineCore/LowLevel/Core/Log.h"
#include "EngineCore/LowLevel/Core/Memory.h"

namespace {

constexpr u32 kPlaceSize = static_cast<u32>(sizeof(void*));
constexpr u32 kLargestCapacity = 0x7FFFFFFFu / kPlaceSize;

// Blocks of 4 and of 8 places.
constinit XMLSlotStore sSmallBlocks(4 * kPlaceSize);
constinit XMLSlotStore sMediumBlocks(8 * kPlaceSize);

XMLSlotStore* StoreFor(u32 capacity) {
    if (capacity == 4) {
        return &sSmallBlocks;
    }
    return capacity == 8 ? &sMediumBlocks : nullptr;
}

}  // namespace

void* XMLListTakeBlock(u32 capacity, bool* stored) {
    *stored = false;
    if (capacity == 0 || capacity > kLargestCapacity) {
        return nullptr;
    }
    XMLSlotStore* store = StoreFor(capacity);
    if (store != nullptr && XMLSlotStore::IsOwnerThread()) {
        void* block = store->Take();
        *stored = block != nullptr;
        if (block != nullptr) {
            return block;
        }
    }
    void* block = MEM_ALLOC(capacity * kPlaceSize, kMemoryTagXML);
    if (block == nullptr) {
        Log::Error(0, "XML: out of memory while growing a list");
    }
    return block;
}

void XMLListGiveBlock(void* block, u32 capacity, bool stored) {
    if (block == nullptr) {
        return;
    }
    if (!stored) {
        Memory::Free(block, capacity * kPlaceSize);
        return;
    }
    if (!XMLSlotStore::IsOwnerThread()) {
        // The stores are not locked: the slot stays taken rather than race.
        Log::Error(0, "XML: tree destroyed off the main thread; its storage is kept");
        return;
    }
    StoreFor(capacity)->Give(block);
}

u32 XMLListNextCapacity(u32 capacity) {
    const u32 next = Array<void*>::NextCapacity(capacity);
    return next > capacity && next <= kLargestCapacity ? next : 0;
}
