/*
 * Supplies the out-of-line half of XMLList's storage: the two slot stores, the heap blocks used
 * when no slot is to be had, and the growth rule from 1,024 places up. Failure is passed back as
 * null or 0, so the calling list stays as it was.
 */
#include "EngineCore/HighLevel/XML/XMLList.h"

#include "EngineCore/HighLevel/XML/XMLSlotStore.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

constexpr u32 kPlaceSize = static_cast<u32>(sizeof(void*));
// Keeps capacity * kPlaceSize below 2^31, so the u32 products here cannot wrap.
constexpr u32 kLargestCapacity = 0x7FFFFFFFu / kPlaceSize;

}  // namespace

constinit XMLSlotStore XMLListStores::small(4 * kPlaceSize);
constinit XMLSlotStore XMLListStores::medium(8 * kPlaceSize);

void* XMLListTakeHeapBlock(u32 capacity) {
    if (capacity == 0 || capacity > kLargestCapacity) {
        return nullptr;
    }
    void* block = MEM_ALLOC(capacity * kPlaceSize, kMemoryTagXML);
    if (block == nullptr) {
        Log::Error(0, "XML: out of memory while growing a list");
    }
    return block;
}

void XMLListGiveBlockSlow(void* block, u32 capacity, bool stored) {
    if (block == nullptr) {
        return;
    }
    if (!stored) {
        Memory::Free(block, capacity * kPlaceSize);
        return;
    }
    // The stores are not locked: the slot stays taken rather than race.
    Log::Error(0, "XML: tree destroyed off the main thread; its storage is kept");
}

u32 XMLListNextCapacitySlow(u32 capacity) {
    const u32 next = Array<void*>::NextCapacity(capacity);
    // A next capacity that wrapped round would not exceed the old one, so it too yields 0.
    return next > capacity && next <= kLargestCapacity ? next : 0;
}
