#pragma once

// ResourceNameIndex: hash index from a resource name to the resource, kept
// beside a persistent table of the factory so that a look-up by name costs
// one short probe instead of a bisection over the table.
//
// Open addressing with linear probing over a power-of-two slot count, grown
// at three quarters full; removal shifts the following entries back, so no
// tombstones build up. Names are compared like the table's keys: by String
// length (NUL included), then by bytes. The index keeps its own copy of each
// name, as the table does.

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class Resource;

class ResourceNameIndex {
public:
    ResourceNameIndex() = default;
    ~ResourceNameIndex();
    ResourceNameIndex(const ResourceNameIndex&) = delete;
    ResourceNameIndex& operator=(const ResourceNameIndex&) = delete;

    // The resource filed under name, or null.
    Resource* Find(const String& name) const;
    // Files resource under name; false when the name is present already or
    // memory runs out (the index is then unchanged).
    bool Add(const String& name, Resource* resource);
    // True when the name was there.
    bool Remove(const String& name);
    void Clear();
    u32 GetCount() const { return mCount; }

private:
    struct Slot {
        u64 hash;  // 0: empty
        Resource* value;
        char* key;      // copy of the name's bytes, no NUL; null when it has none
        u32 keyLength;  // the String length, NUL included (0 or 1 when empty)
    };

    static u64 HashName(const String& name);
    static bool SameKey(const Slot& slot, u64 hash, const String& name);
    bool Rehash(u32 slotCount);
    static void FreeKey(Slot& slot);

    Slot* mSlots = nullptr;
    u32 mSlotCount = 0;  // a power of two, or 0
    u32 mCount = 0;
};
