/*
 * Gets and frees the blocks behind the slot store. Blocks form a chain through their headers,
 * newest first, which is how the release finds each one and its size.
 */
#include "EngineCore/HighLevel/XML/XMLSlotStore.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

void* XMLSlotStore::TakeFromNewBlock() {
    // The shift stops at 4: 512, 1024, 2048, 4096, then 8192 slots for every later block.
    const u32 slots = kSlotsPerBlock << (mBlockCount < 4 ? mBlockCount : 4);
    const u64 bytes =
        kBlockHeader + static_cast<u64>(slots < kLargestBlockSlots ? slots : kLargestBlockSlots) * mSlotSize;
    if (bytes > UINT32_MAX) {
        return nullptr;
    }
    const u32 size = static_cast<u32>(bytes);
    u8* block = static_cast<u8*>(MEM_ALLOC(size, kMemoryTagXML));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &mBlocks, sizeof(u8*));
    std::memcpy(block + sizeof(u8*), &size, sizeof(u32));
    mBlocks = block;
    ++mBlockCount;
    ++mLive;
    // The first slot goes straight to the caller, so the untouched rest starts at the second.
    mFresh = block + kBlockHeader + mSlotSize;
    mFreshEnd = block + size;
    return block + kBlockHeader;
}

void XMLSlotStore::ReleaseBlocks() {
    u8* block = mBlocks;
    while (block != nullptr) {
        u8* next = nullptr;
        u32 size = 0;
        // Both header fields must be read before the block is freed.
        std::memcpy(&next, block, sizeof(u8*));
        std::memcpy(&size, block + sizeof(u8*), sizeof(u32));
        Memory::Free(block, size);
        block = next;
    }
    mBlocks = nullptr;
    mBlockCount = 0;
    mFree = nullptr;
    mFresh = nullptr;
    mFreshEnd = nullptr;
}
