/*
 * Keeps name-to-resource entries in one slot array that all methods share. A look-up hashes the
 * name, starts at the slot given by the hash's low bits and walks forward until it meets the name
 * or an empty slot, so a run of used slots must not have gaps. Adding grows the array first when
 * needed, and removing closes the gap it makes. The key copies belong to the index; the resources
 * do not and are not freed here.
 */
#include "EngineCore/Kernel/ResourceNameIndex.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Hash/NameHash.h"
#include "EngineCore/LowLevel/Core/Text/ShortBytes.h"

namespace {

// Set in each stored hash, so a name that hashes to 0 is not taken for an empty slot. Slot numbers
// use low bits only and are unaffected.
constexpr u64 kUsedBit = 1ull << 63;
constexpr u32 kFirstSlotCount = 16;
constexpr u32 kMaxSlotCount = 1u << 28;

}  // namespace

ResourceNameIndex::~ResourceNameIndex() {
    Clear();
}

u64 ResourceNameIndex::HashName(const String& name) {
    // Lengths 0 and 1 are both empty text: they share a hash, and the
    // length compare tells them apart.
    const u32 length = name.GetLength();
    return NameHash::Hash(name.GetBuffer(), length < 2 ? 0 : length - 1) | kUsedBit;
}

bool ResourceNameIndex::SameKey(const Slot& slot, u64 hash, const String& name) {
    return slot.hash == hash && slot.keyLength == name.GetLength() &&
           (slot.keyLength < 2 || ShortBytes::BytesEqual(slot.key, name.GetBuffer(), slot.keyLength - 1));
}

Resource* ResourceNameIndex::Find(const String& name) const {
    // Also covers the index without an array, where the mask would be all ones and mSlots null.
    if (mCount == 0) {
        return nullptr;
    }
    const u64 hash = HashName(name);
    const u32 mask = mSlotCount - 1;
    for (u32 i = static_cast<u32>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = mSlots[i];
        if (slot.hash == 0) {
            return nullptr;
        }
        if (SameKey(slot, hash, name)) {
            return slot.value;
        }
    }
}

bool ResourceNameIndex::Add(const String& name, Resource* resource) {
    if (Find(name) != nullptr) {
        return false;
    }
    // With 16 slots the 12th entry still fits (48 > 48 is false) and the 13th doubles the array
    // (52 > 48). The quarter left empty is what ends the probe loops.
    if ((mCount + 1) * 4 > mSlotCount * 3) {
        const u32 grown = mSlotCount == 0 ? kFirstSlotCount : mSlotCount * 2;
        if (grown > kMaxSlotCount || !Rehash(grown)) {
            return false;
        }
    }
    const u32 length = name.GetLength();
    char* key = nullptr;
    if (length >= 2) {
        key = static_cast<char*>(MEM_ALLOC(length - 1, kMemoryTagResources));
        if (key == nullptr) {
            return false;
        }
        ShortBytes::CopyBytes(key, name.GetBuffer(), length - 1);
    }
    const u64 hash = HashName(name);
    // Taken after a possible Rehash, since the mask follows the new slot count.
    const u32 mask = mSlotCount - 1;
    u32 i = static_cast<u32>(hash) & mask;
    while (mSlots[i].hash != 0) {
        i = (i + 1) & mask;
    }
    mSlots[i] = Slot{hash, resource, key, length};
    ++mCount;
    return true;
}

bool ResourceNameIndex::Remove(const String& name) {
    if (mCount == 0) {
        return false;
    }
    const u64 hash = HashName(name);
    const u32 mask = mSlotCount - 1;
    u32 hole = static_cast<u32>(hash) & mask;
    for (;; hole = (hole + 1) & mask) {
        if (mSlots[hole].hash == 0) {
            return false;
        }
        if (SameKey(mSlots[hole], hash, name)) {
            break;
        }
    }
    FreeKey(mSlots[hole]);
    --mCount;
    // Backward shift: pull later entries of the run into the hole when
    // their home slot does not lie strictly between the hole and them.
    for (u32 next = (hole + 1) & mask; mSlots[next].hash != 0; next = (next + 1) & mask) {
        const u32 home = static_cast<u32>(mSlots[next].hash) & mask;
        const u32 fromHome = (next - home) & mask;
        const u32 fromHole = (next - hole) & mask;
        // Distances are masked, so they hold across the wrap: with 16 slots, home 15 and next 1
        // are 2 apart. With the hole at 5 and next at 7, an entry with home 4 moves (3 >= 2),
        // while one with home 6 stays (1 < 2), as a probe for it never passes the hole.
        if (fromHome >= fromHole) {
            mSlots[hole] = mSlots[next];
            hole = next;
        }
    }
    // The last moved entry now shares its key pointer with this slot, so the slot is reset without
    // freeing the key.
    mSlots[hole] = Slot{};
    return true;
}

void ResourceNameIndex::Clear() {
    for (u32 i = 0; i < mSlotCount; ++i) {
        FreeKey(mSlots[i]);
    }
    if (mSlots != nullptr) {
        Memory::Free(mSlots, mSlotCount * static_cast<u32>(sizeof(Slot)));
    }
    mSlots = nullptr;
    mSlotCount = 0;
    mCount = 0;
}

bool ResourceNameIndex::Rehash(u32 slotCount) {
    const u32 bytes = slotCount * static_cast<u32>(sizeof(Slot));
    Slot* slots = static_cast<Slot*>(MEM_ALLOC(bytes, kMemoryTagResources));
    if (slots == nullptr) {
        return false;
    }
    for (u32 i = 0; i < slotCount; ++i) {
        slots[i] = Slot{};
    }
    const u32 mask = slotCount - 1;
    for (u32 s = 0; s < mSlotCount; ++s) {
        if (mSlots[s].hash == 0) {
            continue;
        }
        // Stored hashes are reused and key pointers move over as they are. The names are known to
        // differ, so the first empty slot will do.
        u32 i = static_cast<u32>(mSlots[s].hash) & mask;
        while (slots[i].hash != 0) {
            i = (i + 1) & mask;
        }
        slots[i] = mSlots[s];
    }
    if (mSlots != nullptr) {
        Memory::Free(mSlots, mSlotCount * static_cast<u32>(sizeof(Slot)));
    }
    mSlots = slots;
    mSlotCount = slotCount;
    return true;
}

void ResourceNameIndex::FreeKey(Slot& slot) {
    if (slot.key != nullptr) {
        // Must match the size allocated in Add, because Memory::Free subtracts it from the byte
        // total.
        Memory::Free(slot.key, slot.keyLength - 1);
        slot.key = nullptr;
    }
    slot.hash = 0;
}
