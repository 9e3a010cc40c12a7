/*
 * Builds and frees the slot array of AINameIndex. Find asks for a rebuild after enough stale
 * finds; a failed one leaves the index stale, so the table goes on bisecting.
 */
#include "EngineCore/HighLevel/AI/AIMemberTable.h"

namespace {

// Beyond this many names the index is not built: bisection serves.
constexpr u32 kMaxIndexedNames = 1u << 28;

}  // namespace

void AINameIndex::ReleaseSlots() const {
    if (mSlots != nullptr) {
        Memory::Free(mSlots, mCapacity * static_cast<u32>(sizeof(Slot)));
    }
    mSlots = nullptr;
    mCapacity = 0;
    mMask = 0;
    mStale = true;
}

bool AINameIndex::Rebuild(const String* keys, u32 count) const {
    if (count > kMaxIndexedNames) {
        return false;
    }
    // Five names need 16 slots, since 8 is below 10. At least half the slots stay empty, so
    // probing ends here and in Find.
    u32 capacity = 8;
    while (capacity < count * 2) {
        capacity *= 2;
    }
    if (capacity > mCapacity) {
        Slot* slots = static_cast<Slot*>(MEM_ALLOC(capacity * static_cast<u32>(sizeof(Slot)), kMemoryTagAI));
        if (slots == nullptr) {
            return false;
        }
        // The old slots go only once the new ones are had: a failed allocation changes nothing.
        ReleaseSlots();
        mSlots = slots;
        mCapacity = capacity;
    }
    mMask = mCapacity - 1;
    std::memset(mSlots, 0, mCapacity * sizeof(Slot));
    for (u32 position = 0; position < count; ++position) {
        const u64 hash = Hash(keys[position].GetBuffer(), keys[position].GetLength());
        u32 i = static_cast<u32>(hash) & mMask;
        while (mSlots[i].position != 0) {
            i = (i + 1) & mMask;
        }
        mSlots[i].tag = static_cast<u32>(hash >> 32);
        mSlots[i].position = position + 1;
    }
    mStale = false;
    return true;
}
