#include "EngineCore/HighLevel/XML/XMLSlotStore.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Memory.h"
#include "EngineCore/LowLevel/Core/StringManager.h"

bool XMLSlotStore::IsOwnerThread() {
    return StringManager::GetInstance().IsOwnerThread();
}

void* XMLSlotStore::Take() {
    if (mFree == nullptr && !AddBlock()) {
        return nullptr;
    }
    FreeSlot* slot = mFree;
    mFree = slot->next;
    ++mLive;
    return slot;
}

void XMLSlotStore::Give(void* slot) {
    FreeSlot* freed = static_cast<FreeSlot*>(slot);
    freed->next = mFree;
    mFree = freed;
    if (--mLive == 0) {
        ReleaseBlocks();
    }
}

bool XMLSlotStore::AddBlock() {
    const u32 size = kBlockHeader + kSlotsPerBlock * mSlotSize;
    u8* block = static_cast<u8*>(MEM_ALLOC(size, kMemoryTagXML));
    if (block == nullptr) {
        return false;
    }
    std::memcpy(block, &mBlocks, sizeof(u8*));
    mBlocks = block;
    ++mBlockCount;
    LinkSlots(block);
    return true;
}

// Puts every slot of the block on the free list, lowest address first.
void XMLSlotStore::LinkSlots(u8* block) {
    u8* slots = block + kBlockHeader;
    for (u32 i = kSlotsPerBlock; i-- > 0;) {
        FreeSlot* slot = reinterpret_cast<FreeSlot*>(slots + static_cast<u64>(i) * mSlotSize);
        slot->next = mFree;
        mFree = slot;
    }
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
}
