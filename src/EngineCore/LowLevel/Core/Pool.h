#pragma once

// Pool: a fixed number of equal slots in one block. Each slot is a header of
// two links {next, previous} followed by the payload, and is always on
// exactly one of two lists: used or free. Both lists push and pop at their
// head, so the free list is last in, first out.
//
// The record is plain data (it is kept in Arrays and relocated as bytes);
// Create allocates the block and Destroy releases it.

#include "EngineCore/LowLevel/Core/Memory.h"

template <u32 PayloadSize>
class Pool {
public:
    // Creates the block of slotCount slots, all free in ascending address
    // order; false (and no block) when it cannot be had.
    bool Create(u32 slotCount, u32 tag) {
        mBlock = nullptr;
        mUsedHead = nullptr;
        mFreeHead = nullptr;
        mSlotCount = 0;
        mUsedCount = 0;
        if (slotCount == 0 || static_cast<u64>(slotCount) * kStride > UINT32_MAX - Memory::kHeaderSize) {
            return false;
        }
        u8* block = static_cast<u8*>(MEM_ALLOC_WITH_HEADER(slotCount * kStride, slotCount, tag));
        if (block == nullptr) {
            return false;
        }
        Slot* previous = nullptr;
        for (u32 i = 0; i < slotCount; ++i) {
            Slot* slot = reinterpret_cast<Slot*>(block + static_cast<u64>(i) * kStride);
            slot->previous = previous;
            slot->next = nullptr;
            if (previous != nullptr) {
                previous->next = slot;
            }
            previous = slot;
        }
        mBlock = block;
        mFreeHead = reinterpret_cast<Slot*>(block);
        mSlotCount = slotCount;
        return true;
    }

    void Destroy() {
        if (mBlock != nullptr) {
            Memory::FreeWithHeader(mBlock, mSlotCount * kStride);
        }
        mBlock = nullptr;
        mUsedHead = nullptr;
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
        if (mFreeHead != nullptr) {
            mFreeHead->previous = nullptr;
        }
        slot->next = mUsedHead;
        slot->previous = nullptr;
        if (mUsedHead != nullptr) {
            mUsedHead->previous = slot;
        }
        mUsedHead = slot;
        ++mUsedCount;
        return reinterpret_cast<u8*>(slot) + kHeaderBytes;
    }

    // True when payload is the payload of one of this pool's slots.
    bool Contains(const void* payload) const {
        if (mBlock == nullptr) {
            return false;
        }
        const u8* bytes = static_cast<const u8*>(payload);
        if (bytes < mBlock + kHeaderBytes || bytes >= mBlock + static_cast<u64>(mSlotCount) * kStride) {
            return false;
        }
        return (static_cast<u64>(bytes - mBlock) - kHeaderBytes) % kStride == 0;
    }

    // Moves the slot of a used payload (one Contains accepted) to the free list.
    void Give(void* payload) {
        Slot* slot = reinterpret_cast<Slot*>(static_cast<u8*>(payload) - kHeaderBytes);
        if (slot->next != nullptr) {
            slot->next->previous = slot->previous;
        }
        if (slot->previous != nullptr) {
            slot->previous->next = slot->next;
        } else {
            mUsedHead = slot->next;
        }
        slot->previous = nullptr;
        slot->next = mFreeHead;
        if (mFreeHead != nullptr) {
            mFreeHead->previous = slot;
        }
        mFreeHead = slot;
        --mUsedCount;
    }

private:
    struct Slot {
        Slot* next;
        Slot* previous;
    };
    static constexpr u32 kHeaderBytes = static_cast<u32>(sizeof(Slot));
    // Slots stay 16-byte aligned for any payload size.
    static constexpr u32 kStride = (kHeaderBytes + PayloadSize + 15u) & ~15u;

    u8* mBlock = nullptr;  // slot 0
    Slot* mUsedHead = nullptr;
    Slot* mFreeHead = nullptr;
    u32 mSlotCount = 0;
    u32 mUsedCount = 0;
};
