#include "EngineCore/HighLevel/XML/XMLSlotStore.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Memory.h"

void* XMLSlotStore::TakeFromNewBlock() {
    const u32 size = kBlockHeader + kSlotsPerBlock * mSlotSize;
    u8* block = static_cast<u8*>(MEM_ALLOC(size, kMemoryTagXML));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &mBlocks, sizeof(u8*));
    mBlocks = block;
    ++mBlockCount;
    ++mLive;
    mFresh = block + kBlockHeader + mSlotSize;
    mFreshEnd = block + size;
    return block + kBlockHeader;
}

void XMLSlotStore::ReleaseBlocks() {
    const u32 size = kBlockHeader + kSlotsPerBlock * mSlotSize;
    u8* block = mBlocks;
    while (block != nullptr) {
        u8* next = nullptr;
        std::memcpy(&next, block, sizeof(u8*));
        Memory::Free(block, size);
        block = next;
    }
    mBlocks = nullptr;
    mBlockCount = 0;
    mFree = nullptr;
    mFresh = nullptr;
    mFreshEnd = nullptr;
}
