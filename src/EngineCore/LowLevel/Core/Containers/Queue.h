#pragma once

// Queue: a fixed-capacity ring of items. Item i (0 = oldest) sits at
// items[(head + i) mod capacity]. A push into a full queue fails; the queue
// never grows. The block carries its capacity in a header, as Array's does.

#include <new>
#include <utility>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

template <typename T, u32 Tag = kMemoryTagNone>
class Queue {
public:
    Queue() = default;
    explicit Queue(u32 capacity) { SetCapacity(capacity); }
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;
    ~Queue() {
        Drop();
        Release();
    }

    // Drops the contents; a new capacity takes a new block (capacity 0 and
    // no block when that fails).
    void SetCapacity(u32 capacity) {
        Drop();
        if (capacity == mCapacity) {
            return;
        }
        Release();
        if (capacity == 0 || static_cast<u64>(capacity) * sizeof(T) > UINT32_MAX - Memory::kHeaderSize) {
            return;
        }
        mItems = static_cast<T*>(MEM_ALLOC_WITH_HEADER(capacity * static_cast<u32>(sizeof(T)), capacity, Tag));
        if (mItems != nullptr) {
            mCapacity = capacity;
        }
    }

    bool Push(const T& item) {
        if (mCount == mCapacity) {
            return false;
        }
        new (mItems + (mHead + mCount) % mCapacity) T(item);
        ++mCount;
        return true;
    }

    // The oldest item; the caller checks GetCount first.
    T& Front() { return mItems[mHead]; }
    const T& Front() const { return mItems[mHead]; }

    void Pop() {
        if (mCount == 0) {
            return;
        }
        mItems[mHead].~T();
        mHead = (mHead + 1) % mCapacity;
        --mCount;
    }

    u32 GetCount() const { return mCount; }
    u32 GetCapacity() const { return mCapacity; }
    // Item i, 0 the oldest; the caller keeps i below the count.
    const T& At(u32 i) const { return mItems[(mHead + i) % mCapacity]; }
    const T* GetItems() const { return mItems; }

private:
    void Drop() {
        while (mCount > 0) {
            Pop();
        }
        mHead = 0;
    }

    void Release() {
        if (mItems != nullptr) {
            Memory::FreeWithHeader(mItems, mCapacity * static_cast<u32>(sizeof(T)));
        }
        mItems = nullptr;
        mCapacity = 0;
    }

    T* mItems = nullptr;
    u32 mCount = 0;
    u32 mCapacity = 0;
    u32 mHead = 0;
};
