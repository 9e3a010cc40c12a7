#pragma once

// AIMemberTable: a SortedHashTable with String keys (the member tables of an
// AI model) plus a hashed index over its names. The table itself, its order
// and every editing operation stay those of SortedHashTable; the index only
// answers Find. It is marked stale by every change and rebuilt by a later
// Find; until then, and while it cannot be allocated, Find bisects.
//
// AINameIndex is the index alone: open addressing with linear probing over
// a power-of-two slot array at most half full. A slot keeps the upper half
// of the name's hash and the key's position plus one (0: empty).
//
// [SECTION] Name index
// [SECTION] Name cache
// [SECTION] Member table

#include <atomic>
#include <cstring>

#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Hash/NameHash.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/ShortBytes.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

// [SECTION] Name index

class AINameIndex {
public:
    AINameIndex() = default;
    // A copy starts stale: positions belong to the table it indexes.
    AINameIndex(const AINameIndex&) {}
    AINameIndex& operator=(const AINameIndex&) {
        Invalidate();
        return *this;
    }
    ~AINameIndex() { Free(); }

    void Invalidate() {
        mStale = true;
        mStaleFinds = 0;
    }
    void Free() { ReleaseSlots(); }

    // Position of the key of that String length (NUL included) and bytes
    // among keys[0..count), or -1; kNoIndex when there is no index to ask.
    static constexpr i32 kNoIndex = -2;
    i32 Find(const String* keys, u32 count, const char* bytes, u32 length) const {
        if (mStale && !RebuildAfterFinds(keys, count)) {
            return kNoIndex;
        }
        const u64 hash = Hash(bytes, length);
        const u32 tag = static_cast<u32>(hash >> 32);
        for (u32 i = static_cast<u32>(hash) & mMask;; i = (i + 1) & mMask) {
            const Slot& slot = mSlots[i];
            if (slot.position == 0) {
                return -1;
            }
            if (slot.tag == tag) {
                const String& key = keys[slot.position - 1];
                if (key.GetLength() == length &&
                    ShortBytes::BytesEqual(key.GetBuffer(), bytes, length > 0 ? length - 1 : 0)) {
                    return static_cast<i32>(slot.position - 1);
                }
            }
        }
    }

    // Hash of a String length's text bytes (length - 1 of them). The low
    // half chooses the slot, the high half is the slot's tag.
    static u64 Hash(const char* bytes, u32 length) { return NameHash::Hash(bytes, length > 0 ? length - 1 : 0); }

private:
    struct Slot {
        u32 tag;
        u32 position;
    };

    // A stale index is rebuilt once enough finds have come since the last
    // change (at least 8, and an eighth of the count), so that a loader
    // alternating finds and adds bisects instead of rebuilding each time.
    bool RebuildAfterFinds(const String* keys, u32 count) const {
        ++mStaleFinds;
        if (mStaleFinds < 8 || mStaleFinds < count / 8) {
            return false;
        }
        return Rebuild(keys, count);
    }
    // Fills the slots from the keys; false when the slots cannot be had.
    bool Rebuild(const String* keys, u32 count) const;
    // Frees the slots; the index is stale afterwards.
    void ReleaseSlots() const;

    // Main thread only, like the models: Find rebuilds in place.
    mutable Slot* mSlots = nullptr;
    mutable u32 mCapacity = 0;
    mutable u32 mMask = 0;
    mutable u32 mStaleFinds = 0;
    mutable bool mStale = true;
};

// [SECTION] Name cache

// Compiled code names members by literal texts: AINameCache keeps, for a
// text address and a table stamp, the position found there. An entry holds
// a copy of the name, so a hit reads neither the table's keys nor anything
// freed since, and the text at the address is checked against the copy.
// Two slots per name; main thread only, like the models.
class AINameCache {
public:
    // Longer names are not remembered.
    static constexpr u32 kMaxLength = 35;

    // The remembered position of the NUL-terminated name in the table of
    // that stamp, or -1. A name lives in its slot or the one next to it.
    i32 Find(u64 stamp, const char* name) const {
        const u32 slot = Slot(stamp, name);
        const Entry* entry = &mEntries[slot];
        if (entry->stamp != stamp || entry->text != name) [[unlikely]] {
            entry = &mEntries[slot ^ 1];
            if (entry->stamp != stamp || entry->text != name) {
                return -1;
            }
        }
        return TextEqual(*entry, name) ? static_cast<i32>(entry->position) : -1;
    }
    // Into the name's slot, unless another name of that table holds it:
    // then into the slot next to it.
    void Remember(u64 stamp, const char* name, u32 length, u32 position) {
        const u32 slot = Slot(stamp, name);
        const bool taken = mEntries[slot].stamp == stamp && mEntries[slot].text != name;
        Entry& entry = mEntries[taken ? slot ^ 1 : slot];
        if (length > kMaxLength || position > kMaxPosition) {
            return;
        }
        entry.stamp = stamp;
        entry.text = name;
        entry.position = static_cast<u16>(position);
        entry.size = static_cast<u8>(length + 1);
        std::memcpy(entry.bytes, name, length);
        entry.bytes[length] = '\0';
    }

private:
    static constexpr u32 kEntries = 1024;
    static constexpr u32 kSlotBits = 10;
    static_assert(kEntries == 1u << kSlotBits);
    // Positions past this are not remembered.
    static constexpr u32 kMaxPosition = 0xFFFF;
    struct alignas(64) Entry {
        u64 stamp = 0;  // stamps start at 1
        const char* text = nullptr;
        u16 position = 0;
        u8 size = 0;  // bytes of the name with its NUL
        char bytes[kMaxLength + 1] = {};
    };
    static_assert(sizeof(Entry) == 64);

    // Multiplicative hashing: the top bits of the product.
    static u32 Slot(u64 stamp, const char* name) {
        return static_cast<u32>(((reinterpret_cast<uintptr_t>(name) ^ stamp) * 0x9E3779B97F4A7C15ull) >>
                                (64 - kSlotBits));
    }
    // The text at the entry's address is still the entry's name: same size,
    // then same bytes. strnlen reads the text up to its NUL and never past
    // the entry's size. Two library calls measured faster than strncmp and
    // than inline byte or word loops, whose length branches mispredict on
    // names of mixed lengths.
    static bool TextEqual(const Entry& entry, const char* text) {
        const u32 nameLength = entry.size - 1u;
        return strnlen(text, entry.size) == nameLength && std::memcmp(entry.bytes, text, nameLength) == 0;
    }

    Entry mEntries[kEntries];
};

// [SECTION] Member table

template <typename V>
class AIMemberTable final : public SortedHashTable<String, V, kMemoryTagAI> {
    using Base = SortedHashTable<String, V, kMemoryTagAI>;
    using Plain = HashTable<String, V, kMemoryTagAI>;

public:
    AIMemberTable() = default;
    AIMemberTable(const AIMemberTable& other) : Base(other) {}
    AIMemberTable& operator=(const AIMemberTable& other) {
        Copy(other);
        return *this;
    }

    bool Add(const String& key, const V& value) override {
        Changed();
        return Base::Add(key, value);
    }
    bool AddKey(const String& key) override { return Add(key, V()); }
    void RemoveAt(u32 index) override {
        Changed();
        Base::RemoveAt(index);
    }
    void Clear(bool freeMemory) override {
        Changed();
        if (freeMemory) {
            mIndex.Free();
        }
        Base::Clear(freeMemory);
    }
    bool Copy(const Plain& other) override {
        Changed();
        return Base::Copy(other);
    }

    bool Find(const String& key, u32* index) const override {
        const i32 found = FindPosition(key.GetBuffer(), key.GetLength());
        if (found < 0) {
            return false;
        }
        if (index != nullptr) {
            *index = static_cast<u32>(found);
        }
        return true;
    }

    // Stamp of the contents: a new one at construction and at every edit,
    // never shared by two tables, so what was found under a stamp stays
    // valid while the table's stamp is that one.
    u64 GetStamp() const { return mStamp; }

    // Position of a NUL-terminated name, or -1, asking the cache first.
    // A null name matches no remembered entry and finds nothing.
    i32 FindCached(AINameCache& cache, const char* name) const {
        const i32 cached = cache.Find(mStamp, name);
        return cached >= 0 ? cached : FindAndRemember(cache, name);
    }

    // Position of a name given as text bytes (textLength of them, no NUL
    // needed), or -1. An empty text finds nothing.
    i32 FindText(const char* text, u32 textLength) const {
        if (textLength == 0 || text == nullptr) {
            return -1;
        }
        return FindPosition(text, textLength + 1);
    }

private:
    [[gnu::noinline]] i32 FindAndRemember(AINameCache& cache, const char* name) const {
        if (name == nullptr) {
            return -1;
        }
        const u32 length = static_cast<u32>(std::strlen(name));
        const i32 found = FindText(name, length);
        if (found >= 0) {
            cache.Remember(mStamp, name, length, static_cast<u32>(found));
        }
        return found;
    }

    void Changed() {
        mIndex.Invalidate();
        mStamp = NextStamp();
    }
    static u64 NextStamp() {
        static std::atomic<u64> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    // Position of the key of that String length and bytes, or -1.
    i32 FindPosition(const char* bytes, u32 length) const {
        const u32 count = Base::mKeys.GetCount();
        if (count == 0) {
            return -1;
        }
        const i32 found = mIndex.Find(Base::mKeys.GetItems(), count, bytes, length);
        return found != AINameIndex::kNoIndex ? found : Bisect(bytes, length);
    }

    // The String order (length first, then bytes) without the index.
    i32 Bisect(const char* bytes, u32 length) const {
        u32 lo = 0;
        u32 hi = Base::mKeys.GetCount();
        while (lo < hi) {
            const u32 mid = lo + (hi - lo) / 2;
            const String& key = Base::mKeys[mid];
            i32 order = 0;
            if (key.GetLength() != length) {
                order = key.GetLength() < length ? -1 : 1;
            } else if (length >= 2) {
                order = std::memcmp(key.GetBuffer(), bytes, length - 1);
            }
            if (order == 0) {
                return static_cast<i32>(mid);
            }
            if (order < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return -1;
    }

    AINameIndex mIndex;
    u64 mStamp = NextStamp();
};
