#pragma once

// Pool: a fixed number of equal slots in one block. Each slot is a header of
// two pointers {next, previous} followed by the payload. Free slots form a
// list through next that pushes and pops at its head, so it is last in,
// first out. Used slots are only counted: nothing walks them, so taking or
// giving back a slot touches that slot alone. previous stays null (string
// storage tells its own blocks from pool slots by that word).
//
// The record is plain data (it is kept in Arrays and relocated as bytes);
// Create allocates the block and Destroy releases it. Slots are 16-byte
// aligned whatever the payload size.

#include <functional>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

class Pool {
public:
    // Creates the block of slotCount slots of payloadSize bytes, all free in
    // ascending address order; false (and no block) when it cannot be had.
    bool Create(u32 slotCount, u32 payloadSize, u32 tag) {
        mBlock = nullptr;
        mFreeHead = nullptr;
        mSlotCount = 0;
        mUsedCount = 0;
        const u64 stride = (static_cast<u64>(kHeaderBytes) + payloadSize + 15u) & ~static_cast<u64>(15u);
        if (slotCount == 0 || static_cast<u64>(slotCount) * stride > UINT32_MAX - Memory::kHeaderSize) {
            return false;
        }
        const u32 blockSize = slotCount * static_cast<u32>(stride);
        u8* block = static_cast<u8*>(MEM_ALLOC_WITH_HEADER(blockSize, slotCount, tag));
        if (block == nullptr) {
            return false;
        }
        Slot* previous = nullptr;
        for (u32 i = 0; i < slotCount; ++i) {
            Slot* slot = reinterpret_cast<Slot*>(block + static_cast<u64>(i) * stride);
            slot->previous = nullptr;
            slot->next = nullptr;
            if (previous != nullptr) {
                previous->next = slot;
            }
            previous = slot;
        }
        mBlock = block;
        mEnd = block + blockSize;
        mFreeHead = reinterpret_cast<Slot*>(block);
        mSlotCount = slotCount;
        return true;
    }

    void Destroy() {
        if (mBlock != nullptr) {
            Memory::FreeWithHeader(mBlock, static_cast<u32>(mEnd - mBlock));
        }
        mBlock = nullptr;
        mEnd = nullptr;
        mFreeHead = nullptr;
        mSlotCount = 0;
        mUsedCount = 0;
    }

    bool HasFreeSlot() const { return mFreeHead != nullptr; }
    u32 GetSlotCount() const { return mSlotCount; }
    u32 GetUsedCount() const { return mUsedCount; }
    const void* GetBlock() const { return mBlock; }

    // The payload of a free slot moved to the used list, or null when full.
    void* Take() {
        Slot* slot = mFreeHead;
        if (slot == nullptr) {
            return nullptr;
        }
        mFreeHead = slot->next;
        slot->next = nullptr;
        ++mUsedCount;
        return reinterpret_cast<u8*>(slot) + kHeaderBytes;
    }

    // True when payload lies in this pool's block (never for a pool without one).
    // std::less gives a total order even for pointers outside the block.
    bool Contains(const void* payload) const {
        const u8* bytes = static_cast<const u8*>(payload);
        const std::less<const u8*> before;
        return mBlock != nullptr && !before(bytes, mBlock + kHeaderBytes) && before(bytes, mEnd);
    }

    // Moves the slot of a used payload (one Contains accepted) to the free list.
    void Give(void* payload) {
        Slot* slot = reinterpret_cast<Slot*>(static_cast<u8*>(payload) - kHeaderBytes);
        slot->next = mFreeHead;
        mFreeHead = slot;
        --mUsedCount;
    }

private:
    struct Slot {
        Slot* next;
        Slot* previous;
    };
    static constexpr u32 kHeaderBytes = static_cast<u32>(sizeof(Slot));

    u8* mBlock = nullptr;  // slot 0
    u8* mEnd = nullptr;    // end of the last slot
    Slot* mFreeHead = nullptr;
    u32 mSlotCount = 0;
    u32 mUsedCount = 0;
};
