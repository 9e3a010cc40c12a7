// The shared node textures' table: probing, growth and removal.

#include "EngineCore/HighLevel/Terrain/TerrainTextureTable.h"

#include <utility>

// Ends because at least half of the slots are empty, but the table must have slots: callers check
// mCount or grow first.
u32 TerrainTextureTable::Probe(u32 key) const {
    u32 at = Home(key);
    while (mSlots[at].key != 0 && mSlots[at].key != key) {
        at = (at + 1) & mMask;
    }
    return at;
}

TerrainTextureRef* TerrainTextureTable::Find(u32 key) {
    return const_cast<TerrainTextureRef*>(std::as_const(*this).Find(key));
}

const TerrainTextureRef* TerrainTextureTable::Find(u32 key) const {
    if (key == 0 || mCount == 0) {
        return nullptr;
    }
    // Pointers returned from here lead into the slot array, so adding or removing any key can make
    // them stale.
    const Slot& slot = mSlots[Probe(key)];
    return slot.key == key ? &slot.ref : nullptr;
}

bool TerrainTextureTable::Add(u32 key, const TerrainTextureRef& ref) {
    if (key == 0 || Find(key) != nullptr) {
        return false;
    }
    // At most half full: probe runs stay short.
    if ((mCount + 1) * 2 > mSlots.GetCount() &&
        !Rehash(mSlots.GetCount() == 0 ? kFirstCapacity : mSlots.GetCount() * 2)) {
        return false;
    }
    Slot& slot = mSlots[Probe(key)];
    slot.key = key;
    slot.ref = ref;
    ++mCount;
    return true;
}

bool TerrainTextureTable::Remove(u32 key) {
    if (key == 0 || mCount == 0) {
        return false;
    }
    u32 hole = Probe(key);
    if (mSlots[hole].key != key) {
        return false;
    }
    // Entries after the hole whose home is not between the hole and them
    // move back into it, so no run is cut.
    for (u32 next = (hole + 1) & mMask; mSlots[next].key != 0; next = (next + 1) & mMask) {
        const u32 home = Home(mSlots[next].key);
        // Both distances wrap with the mask. With the hole at 4, an entry at 5 whose home is 3
        // moves back (2 >= 1), while one at home in 5 stays (0 < 1).
        if (((next - home) & mMask) >= ((next - hole) & mMask)) {
            mSlots[hole] = mSlots[next];
            hole = next;
        }
    }
    mSlots[hole] = Slot();
    --mCount;
    return true;
}

void TerrainTextureTable::Clear() {
    mSlots.Clear(true);
    mCount = 0;
    mMask = 0;
}

// The capacity must be a power of two for the mask to work. Reserving before the swap leaves the
// old table intact on failure, and the mask must be set before Probe places the entries again.
bool TerrainTextureTable::Rehash(u32 capacity) {
    Array<Slot, kMemoryTagTerrain> slots;
    if (!slots.Reserve(capacity)) {
        return false;
    }
    for (u32 i = 0; i < capacity; ++i) {
        slots.Add(Slot());
    }
    std::swap(mSlots, slots);
    mMask = capacity - 1;
    for (u32 i = 0; i < slots.GetCount(); ++i) {
        if (slots[i].key != 0) {
            mSlots[Probe(slots[i].key)] = slots[i];
        }
    }
    return true;
}
