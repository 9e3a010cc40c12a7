#pragma once

// XMLList: the attribute and child lists of XML nodes, a growable array of
// pointers. It grows like Array (0 -> 4, doubling below 1,024, then 1,024
// more); blocks of up to 8 places come from slot stores on the owner thread
// of the string pools, so building a tree makes no heap call for most
// lists. Larger blocks, and every block made on another thread, come from
// the heap. Nothing throws: a failed growth leaves the list as it was.

#include <cstring>

#include "EngineCore/HighLevel/XML/XMLSlotStore.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

// The slot stores of blocks of 4 and of 8 places.
struct XMLListStores {
    static XMLSlotStore small;
    static XMLSlotStore medium;

    static XMLSlotStore* For(u32 capacity) { return capacity == 4 ? &small : capacity == 8 ? &medium : nullptr; }
};

// The heap and off-thread halves of the two below.
void* XMLListTakeHeapBlock(u32 capacity);
void XMLListGiveBlockSlow(void* block, u32 capacity, bool stored);

// A block of capacity pointers; *stored tells where it came from. Null
// when no memory can be had.
inline void* XMLListTakeBlock(u32 capacity, bool* stored) {
    XMLSlotStore* store = XMLListStores::For(capacity);
    if (store != nullptr && XMLSlotStore::IsOwnerThread()) {
        void* block = store->Take();
        if (block != nullptr) {
            *stored = true;
            return block;
        }
    }
    *stored = false;
    return XMLListTakeHeapBlock(capacity);
}

inline void XMLListGiveBlock(void* block, u32 capacity, bool stored) {
    if (block != nullptr && stored && XMLSlotStore::IsOwnerThread()) {
        XMLListStores::For(capacity)->Give(block);
        return;
    }
    XMLListGiveBlockSlow(block, capacity, stored);
}

// Capacity after capacity by Array's growth rule, 0 past the largest.
u32 XMLListNextCapacitySlow(u32 capacity);
inline u32 XMLListNextCapacity(u32 capacity) {
    if (capacity < 1024) {
        return capacity == 0 ? 4 : capacity * 2;
    }
    return XMLListNextCapacitySlow(capacity);
}

template <typename T>
class XMLList {
public:
    XMLList() = default;
    ~XMLList() { Free(); }
    XMLList(const XMLList&) = delete;
    XMLList& operator=(const XMLList&) = delete;
    XMLList(XMLList&& other) noexcept { TakeFrom(other); }
    XMLList& operator=(XMLList&& other) noexcept {
        if (this != &other) {
            Free();
            TakeFrom(other);
        }
        return *this;
    }

    u32 GetCount() const { return mCount; }
    T* operator[](u32 index) const { return mItems[index]; }

    // The new item's index, or -1 when the list could not grow.
    i32 Add(T* item) {
        if (mCount == GetCapacity() && !Grow()) {
            return -1;
        }
        mItems[mCount] = item;
        return static_cast<i32>(mCount++);
    }

    // Inserts before index (0 to count).
    bool InsertAt(u32 index, T* item) {
        if (index > mCount || (mCount == GetCapacity() && !Grow())) {
            return false;
        }
        memmove(mItems + index + 1, mItems + index, static_cast<size_t>(mCount - index) * sizeof(T*));
        mItems[index] = item;
        ++mCount;
        return true;
    }

    void RemoveAt(u32 index) {
        if (index >= mCount) {
            return;
        }
        memmove(mItems + index, mItems + index + 1, static_cast<size_t>(mCount - index - 1) * sizeof(T*));
        --mCount;
    }

    // Forgets the items; the block is kept unless freeMemory.
    void Clear(bool freeMemory) {
        mCount = 0;
        if (freeMemory) {
            Free();
        }
    }

    void Free() {
        if (mItems != nullptr) {
            XMLListGiveBlock(mItems, GetCapacity(), (mCapacity & kStoredFlag) != 0);
        }
        mItems = nullptr;
        mCount = 0;
        mCapacity = 0;
    }

private:
    static constexpr u32 kStoredFlag = 0x80000000u;

    u32 GetCapacity() const { return mCapacity & ~kStoredFlag; }

    bool Grow() {
        const u32 capacity = XMLListNextCapacity(GetCapacity());
        bool stored = false;
        T** items = capacity != 0 ? static_cast<T**>(XMLListTakeBlock(capacity, &stored)) : nullptr;
        if (items == nullptr) {
            return false;
        }
        if (mItems != nullptr) {
            memcpy(items, mItems, static_cast<size_t>(mCount) * sizeof(T*));
            XMLListGiveBlock(mItems, GetCapacity(), (mCapacity & kStoredFlag) != 0);
        }
        mItems = items;
        mCapacity = capacity | (stored ? kStoredFlag : 0u);
        return true;
    }

    void TakeFrom(XMLList& other) {
        mItems = other.mItems;
        mCount = other.mCount;
        mCapacity = other.mCapacity;
        other.mItems = nullptr;
        other.mCount = 0;
        other.mCapacity = 0;
    }

    T** mItems = nullptr;
    u32 mCount = 0;
    u32 mCapacity = 0;  // top bit: the block is a store slot
};
