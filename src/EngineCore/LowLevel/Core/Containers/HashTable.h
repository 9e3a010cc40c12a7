#pragma once

// HashTable: a key/value table kept in two parallel Arrays (entry i is
// keys[i] with values[i]); despite the name, nothing is hashed. Keys are
// unique. The plain form finds linearly; SortedHashTable keeps the keys in
// ascending order and finds by bisection.
//
// Keys are unsigned integers or pointers (ordered as unsigned numbers);
// other key types specialise HashTableKey beside their own class (String
// does, in String.h).

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "EngineCore/LowLevel/Core/Containers/Array.h"

template <typename K>
struct HashTableKey {
    // Negative, 0 or positive as a orders before, with or after b.
    static i32 Compare(const K& a, const K& b) {
        if constexpr (std::is_pointer_v<K>) {
            const uintptr_t x = reinterpret_cast<uintptr_t>(a);
            const uintptr_t y = reinterpret_cast<uintptr_t>(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            static_assert(std::is_integral_v<K> || std::is_enum_v<K>, "unsupported key type");
            return a < b ? -1 : (b < a ? 1 : 0);
        }
    }
};

template <typename K, typename V, u32 Tag = kMemoryTagNone>
class HashTable {
public:
    HashTable() = default;
    HashTable(const HashTable& other) { Copy(other); }
    HashTable(HashTable&& other) noexcept : mKeys(std::move(other.mKeys)), mValues(std::move(other.mValues)) {}
    HashTable& operator=(const HashTable& other) {
        Copy(other);
        return *this;
    }
    HashTable& operator=(HashTable&& other) noexcept {
        mKeys = std::move(other.mKeys);
        mValues = std::move(other.mValues);
        return *this;
    }
    virtual ~HashTable() = default;

    // False when the key is present or when the table cannot grow (the
    // table is then unchanged).
    virtual bool Add(const K& key, const V& value) {
        if (Find(key, nullptr) || mKeys.Add(key) < 0) {
            return false;
        }
        if (mValues.Add(value) < 0) {
            // Never keep a key without its value.
            mKeys.RemoveAt(mKeys.GetCount() - 1);
            return false;
        }
        return true;
    }

    virtual bool AddKey(const K& key) { return Add(key, V()); }

    virtual bool Remove(const K& key) {
        u32 index = 0;
        if (!Find(key, &index)) {
            return false;
        }
        RemoveAt(index);
        return true;
    }

    virtual void RemoveAt(u32 index) {
        mKeys.RemoveAt(index);
        mValues.RemoveAt(index);
    }

    virtual void Clear(bool freeMemory) {
        mKeys.Clear(freeMemory);
        mValues.Clear(freeMemory);
    }

    // Replaces the contents by copies of other's entries in other's order;
    // false (and nothing changed) when the arrays cannot grow.
    virtual bool Copy(const HashTable& other) {
        if (this == &other) {
            return true;
        }
        if (!mKeys.Reserve(other.GetCount()) || !mValues.Reserve(other.GetCount())) {
            return false;
        }
        mKeys.Copy(other.mKeys);
        mValues.Copy(other.mValues);
        return true;
    }

    // True and the entry's index (index may be null), or false.
    virtual bool Find(const K& key, u32* index) const {
        for (u32 i = 0; i < mKeys.GetCount(); ++i) {
            if (HashTableKey<K>::Compare(mKeys[i], key) == 0) {
                if (index != nullptr) {
                    *index = i;
                }
                return true;
            }
        }
        return false;
    }

    u32 GetCount() const { return mKeys.GetCount(); }
    const K& GetKeyAt(u32 index) const { return mKeys[index]; }
    V& GetValueAt(u32 index) { return mValues[index]; }
    const V& GetValueAt(u32 index) const { return mValues[index]; }
    const Array<K, Tag>& GetKeys() const { return mKeys; }
    const Array<V, Tag>& GetValues() const { return mValues; }

protected:
    Array<K, Tag> mKeys;
    Array<V, Tag> mValues;
};

template <typename K, typename V, u32 Tag = kMemoryTagNone>
class SortedHashTable : public HashTable<K, V, Tag> {
    using Base = HashTable<K, V, Tag>;

public:
    bool Add(const K& key, const V& value) override {
        u32 position = 0;
        if (!FindInsertPosition(key, &position) || !Base::mKeys.InsertAt(position, key)) {
            return false;
        }
        if (!Base::mValues.InsertAt(position, value)) {
            Base::mKeys.RemoveAt(position);
            return false;
        }
        return true;
    }

    bool AddKey(const K& key) override { return Add(key, V()); }

    bool Find(const K& key, u32* index) const override {
        const u32 count = Base::mKeys.GetCount();
        if (count == 0) {
            return false;
        }
        const u32 lo = Bisect(key);
        if (HashTableKey<K>::Compare(Base::mKeys[lo], key) != 0) {
            return false;
        }
        if (index != nullptr) {
            *index = lo;
        }
        return true;
    }

private:
    // The last index whose key is at or below key (0 when key is below all).
    // The range halves whatever the comparison says, so the step is a
    // conditional move rather than a branch the processor mispredicts
    // half the time.
    u32 Bisect(const K& key) const {
        const K* keys = &Base::mKeys[0];
        u32 lo = 0;
        u32 count = Base::mKeys.GetCount();
        while (count > 1) {
            const u32 half = count / 2;
            lo = HashTableKey<K>::Compare(key, keys[lo + half]) >= 0 ? lo + half : lo;
            count -= half;
        }
        return lo;
    }

    // The place that keeps the keys sorted; false when the key is present.
    bool FindInsertPosition(const K& key, u32* position) const {
        const u32 count = Base::mKeys.GetCount();
        if (count == 0) {
            *position = 0;
            return true;
        }
        if (count >= 2) {
            if (HashTableKey<K>::Compare(key, Base::mKeys[0]) < 0) {
                *position = 0;
                return true;
            }
            if (HashTableKey<K>::Compare(key, Base::mKeys[count - 1]) > 0) {
                *position = count;
                return true;
            }
        }
        const u32 lo = Bisect(key);
        const i32 order = HashTableKey<K>::Compare(key, Base::mKeys[lo]);
        if (order == 0) {
            return false;
        }
        *position = order > 0 ? lo + 1 : lo;
        return true;
    }
};
