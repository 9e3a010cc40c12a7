#pragma once

// Array: a growable vector of items in one block.
//
// The block carries its capacity in a header in front of the items, so it
// can be released from the items pointer alone. Growth: 0 -> 4, doubling
// below 1,024, then 1,024 more each time. Arrays never shrink except through
// Clear(true). Nothing throws: a failed growth leaves the array exactly as it
// was and the operation answers false or -1.
//
// Trivially copyable items are relocated as bytes; other items (String,
// nested containers) are moved.

#include <new>
#include <type_traits>
#include <utility>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

template <typename T, u32 Tag = kMemoryTagNone>
class Array {
public:
    Array() = default;
    Array(const Array& other) { Copy(other); }
    Array(Array&& other) noexcept { TakeFrom(other); }
    ~Array() { Free(); }

    Array& operator=(const Array& other) {
        Copy(other);
        return *this;
    }
    Array& operator=(Array&& other) noexcept {
        if (this != &other) {
            Free();
            TakeFrom(other);
        }
        return *this;
    }

    u32 GetCount() const { return mCount; }
    u32 GetCapacity() const { return mCapacity; }
    T* GetItems() { return mItems; }
    const T* GetItems() const { return mItems; }
    T& operator[](u32 index) { return mItems[index]; }
    const T& operator[](u32 index) const { return mItems[index]; }

    // Grows by extra places, or by the default rule when extra is 0.
    bool Grow(u32 extra) {
        u64 newCapacity = 0;
        if (extra > 0) {
            newCapacity = static_cast<u64>(mCapacity) + extra;
        } else {
            newCapacity = NextCapacity(mCapacity);
        }
        return Relocate(newCapacity);
    }

    bool Reserve(u32 count) {
        if (mCapacity >= count) {
            return true;
        }
        return Grow(count - mCapacity);
    }

    // The new item's index, or -1 when the array could not grow.
    i32 Add(const T& item) {
        if (mCount == mCapacity) {
            return AddGrowing(item);
        }
        new (mItems + mCount) T(item);
        return static_cast<i32>(mCount++);
    }

    // Appends a default-initialised item (left unset for plain structs) and
    // gives its address to fill in place, or null when the array could not
    // grow.
    T* AddDefault() {
        if (mCount == mCapacity && !Grow(0)) {
            return nullptr;
        }
        T* item = new (mItems + mCount) T;
        ++mCount;
        return item;
    }

    // Inserts before index (0 to count); index == count appends.
    bool InsertAt(u32 index, const T& item) {
        if (index >= mCount) {
            return index == mCount && Add(item) >= 0;
        }
        if (mCount == mCapacity) {
            // The item may live in this array: copy it before the block moves.
            T copy(item);
            if (!Grow(0)) {
                return false;
            }
            OpenGap(index);
            new (mItems + index) T(std::move(copy));
        } else if (IsInside(&item)) {
            T copy(item);
            OpenGap(index);
            new (mItems + index) T(std::move(copy));
        } else {
            OpenGap(index);
            new (mItems + index) T(item);
        }
        ++mCount;
        return true;
    }

    void RemoveLast() {
        if (mCount > 0) {
            --mCount;
            mItems[mCount].~T();
        }
    }

    void RemoveAt(u32 index) {
        if (index >= mCount) {
            return;
        }
        mItems[index].~T();
        const u32 tail = mCount - index - 1;
        if constexpr (std::is_trivially_copyable_v<T>) {
            Memory::Move(mItems + index, mItems + index + 1, tail * static_cast<u32>(sizeof(T)));
        } else {
            for (u32 i = index; i < index + tail; ++i) {
                new (mItems + i) T(std::move(mItems[i + 1]));
                mItems[i + 1].~T();
            }
        }
        --mCount;
    }

    void Clear(bool freeMemory) {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (u32 i = 0; i < mCount; ++i) {
                mItems[i].~T();
            }
        }
        mCount = 0;
        if (freeMemory && mItems != nullptr) {
            Memory::FreeWithHeader(mItems, BlockSize(mCapacity));
            mItems = nullptr;
            mCapacity = 0;
        }
    }

    void Free() { Clear(true); }

    // Replaces the contents by copies of other's items; false (and nothing
    // changed) when the block cannot grow.
    bool Copy(const Array& other) {
        if (this == &other) {
            return true;
        }
        if (!Reserve(other.mCount)) {
            return false;
        }
        Clear(false);
        if constexpr (std::is_trivially_copyable_v<T>) {
            Memory::Copy(mItems, other.mItems, other.mCount * static_cast<u32>(sizeof(T)));
        } else {
            for (u32 i = 0; i < other.mCount; ++i) {
                new (mItems + i) T(other.mItems[i]);
            }
        }
        mCount = other.mCount;
        return true;
    }

    // Default growth rule, shared with the string pools.
    static u32 NextCapacity(u32 capacity) {
        if (capacity == 0) {
            return 4;
        }
        if (capacity < 1024) {
            return capacity * 2;
        }
        return capacity > UINT32_MAX - 1024 ? UINT32_MAX : capacity + 1024;
    }

private:
    static u32 BlockSize(u32 capacity) { return capacity * static_cast<u32>(sizeof(T)); }

    bool IsInside(const T* item) const { return item >= mItems && item < mItems + mCount; }

    i32 AddGrowing(const T& item) {
        if (IsInside(&item)) {
            const u32 index = static_cast<u32>(&item - mItems);
            if (!Grow(0)) {
                return -1;
            }
            new (mItems + mCount) T(mItems[index]);
        } else {
            if (!Grow(0)) {
                return -1;
            }
            new (mItems + mCount) T(item);
        }
        return static_cast<i32>(mCount++);
    }

    // Moves items index..count-1 up by one, leaving place index unconstructed.
    void OpenGap(u32 index) {
        if constexpr (std::is_trivially_copyable_v<T>) {
            Memory::Move(mItems + index + 1, mItems + index, (mCount - index) * static_cast<u32>(sizeof(T)));
        } else {
            for (u32 i = mCount; i > index; --i) {
                new (mItems + i) T(std::move(mItems[i - 1]));
                mItems[i - 1].~T();
            }
        }
    }

    bool Relocate(u64 newCapacity) {
        if (newCapacity <= mCapacity || newCapacity * sizeof(T) > UINT32_MAX - Memory::kHeaderSize) {
            return false;
        }
        const u32 capacity = static_cast<u32>(newCapacity);
        if constexpr (std::is_trivially_copyable_v<T>) {
            // Resizing in place spares the copy (large blocks are remapped).
            if (mItems != nullptr) {
                T* items = static_cast<T*>(
                    MEM_REALLOC_WITH_HEADER(mItems, BlockSize(mCapacity), BlockSize(capacity), capacity, Tag));
                if (items == nullptr) {
                    return false;
                }
                mItems = items;
                mCapacity = capacity;
                return true;
            }
        }
        T* items = static_cast<T*>(MEM_ALLOC_WITH_HEADER(BlockSize(capacity), capacity, Tag));
        if (items == nullptr) {
            return false;
        }
        if (mItems != nullptr) {
            if constexpr (std::is_trivially_copyable_v<T>) {
                Memory::Copy(items, mItems, mCount * static_cast<u32>(sizeof(T)));
            } else {
                for (u32 i = 0; i < mCount; ++i) {
                    new (items + i) T(std::move(mItems[i]));
                    mItems[i].~T();
                }
            }
            Memory::FreeWithHeader(mItems, BlockSize(mCapacity));
        }
        mItems = items;
        mCapacity = capacity;
        return true;
    }

    void TakeFrom(Array& other) {
        mItems = other.mItems;
        mCount = other.mCount;
        mCapacity = other.mCapacity;
        other.mItems = nullptr;
        other.mCount = 0;
        other.mCapacity = 0;
    }

    T* mItems = nullptr;
    u32 mCount = 0;
    u32 mCapacity = 0;
};
