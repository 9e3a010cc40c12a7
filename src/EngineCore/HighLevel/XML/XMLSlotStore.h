#pragma once

// XMLSlotStore: free-list storage for the nodes, attributes and list blocks
// the XML code creates, so a large parse does not make one heap call per
// object. Slots come from blocks of growing size: given-back slots first
// (last in, first out), then the untouched rest of the newest block in
// address order. When every slot is free again the blocks are released.
// Not locked: callers use a store only on the owner thread of the string
// pools, and heap storage elsewhere.
//
// The record is trivially destructible and lives in static storage, so a
// tree destroyed at exit never finds its store gone.

#include "EngineCore/LowLevel/Core/Text/StringManager.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class XMLSlotStore {
public:
    // Slots of the first block; each later one doubles, up to the largest.
    static constexpr u32 kSlotsPerBlock = 512;
    static constexpr u32 kLargestBlockSlots = 8192;

    // slotSize: bytes of one object (rounded up to 16).
    constexpr explicit XMLSlotStore(u32 slotSize) : mSlotSize((slotSize + 15u) & ~15u) {}

    // A slot of slotSize bytes, or null when no block can be had.
    void* Take() {
        if (mFree != nullptr) {
            FreeSlot* slot = mFree;
            mFree = slot->next;
            ++mLive;
            return slot;
        }
        if (mFresh != mFreshEnd) {
            void* slot = mFresh;
            mFresh += mSlotSize;
            ++mLive;
            return slot;
        }
        return TakeFromNewBlock();
    }
    // Gives back a slot that Take handed out.
    void Give(void* slot) {
        FreeSlot* freed = static_cast<FreeSlot*>(slot);
        freed->next = mFree;
        mFree = freed;
        if (--mLive == 0) {
            ReleaseBlocks();
        }
    }

    u32 GetLiveCount() const { return mLive; }
    u32 GetBlockCount() const { return mBlockCount; }

    // Whether the calling thread may use the stores.
    static bool IsOwnerThread() { return StringManager::GetInstance().IsOwnerThread(); }

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    // Each block opens with a 16-byte header: the next block, then the
    // block's size in bytes.
    static constexpr u32 kBlockHeader = 16;

    void* TakeFromNewBlock();
    void ReleaseBlocks();

    u8* mBlocks = nullptr;
    FreeSlot* mFree = nullptr;
    // The slots of the newest block not handed out yet.
    u8* mFresh = nullptr;
    u8* mFreshEnd = nullptr;
    u32 mLive = 0;
    u32 mBlockCount = 0;
    u32 mSlotSize;
};
