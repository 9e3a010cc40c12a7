/*
 * Keeps the process-wide registry that turns object pointers into 32-bit tokens and back. From
 * pointer to token the code hashes the pointer and probes the table; from token to pointer it
 * indexes the slot array with the low bits and LiveSlot compares generations, without touching the
 * table. All state sits in one global registry without locks. Both arrays move when they grow, so
 * no slot pointer or reference may be held across a registration.
 */
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"

#include <cstdint>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

// Slots hold the objects and their generations, with a free list through
// the empty ones; an open-addressing table (linear probing, slot index + 1,
// 0 empty) maps pointers back to slots. Storage is freed with the last token.

namespace {

struct Slot {
    const void* object;
    u32 generation;
    u32 nextFree;  // index + 1 of the next free slot, 0 ends the list
    u8 kind;
};

struct Registry {
    Slot* slots = nullptr;
    u32 slotCapacity = 0;
    u32 slotsUsed = 0;  // slots ever handed out
    u32 freeHead = 0;
    u32 count = 0;
    u32* table = nullptr;
    u32 tableCapacity = 0;  // power of two, or 0
};

Registry gRegistry;

// kMaxObjects is 20 one bits, so it serves both as the slot limit and as the mask for the low
// part. The last slot's index plus one is 0xFFFFF, which still fits, and 0 stays free to mean no
// object.
constexpr u32 kIndexMask = AIObjectTokens::kMaxObjects;
constexpr u32 kGenerationMask = 0xFFFu;

u32 HashPointer(const void* object) {
    u64 bits = static_cast<u64>(reinterpret_cast<uintptr_t>(object));
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDull;
    bits ^= bits >> 33;
    return static_cast<u32>(bits);
}

// Memory::Free is given the block size, so the capacities must still match the allocations here;
// the registry is reset only afterwards.
void FreeStorage() {
    Registry& r = gRegistry;
    if (r.slots != nullptr) {
        Memory::Free(r.slots, r.slotCapacity * static_cast<u32>(sizeof(Slot)));
    }
    if (r.table != nullptr) {
        Memory::Free(r.table, r.tableCapacity * static_cast<u32>(sizeof(u32)));
    }
    r = Registry{};
}

// Position in the table of the object's entry, or of the empty entry where
// it would go.
u32 Probe(const void* object) {
    // Needs an allocated table with at least one empty entry, or the loop would not end. Callers
    // see to it by checking count or growing the table first.
    const Registry& r = gRegistry;
    const u32 mask = r.tableCapacity - 1;
    u32 at = HashPointer(object) & mask;
    while (r.table[at] != 0 && r.slots[r.table[at] - 1].object != object) {
        at = (at + 1) & mask;
    }
    return at;
}

bool GrowTable() {
    Registry& r = gRegistry;
    const u32 capacity = r.tableCapacity == 0 ? 64 : r.tableCapacity * 2;
    u32* table = static_cast<u32*>(MEM_ALLOC(capacity * static_cast<u32>(sizeof(u32)), kMemoryTagAI));
    if (table == nullptr) {
        return false;
    }
    for (u32 i = 0; i < capacity; ++i) {
        table[i] = 0;
    }
    u32* old = r.table;
    const u32 oldCapacity = r.tableCapacity;
    // Probe works on the registry's own table, so the new one must be in place before the old
    // entries are put back.
    r.table = table;
    r.tableCapacity = capacity;
    for (u32 i = 0; i < oldCapacity; ++i) {
        if (old[i] != 0) {
            r.table[Probe(r.slots[old[i] - 1].object)] = old[i];
        }
    }
    if (old != nullptr) {
        Memory::Free(old, oldCapacity * static_cast<u32>(sizeof(u32)));
    }
    return true;
}

bool GrowSlots() {
    Registry& r = gRegistry;
    if (r.slotCapacity >= AIObjectTokens::kMaxObjects) {
        return false;
    }
    // Doubling from 64 reaches 524288 and then 1048576, one more than an index field can name, so
    // the last step is cut to 1048575.
    u32 capacity = r.slotCapacity == 0 ? 64 : r.slotCapacity * 2;
    if (capacity > AIObjectTokens::kMaxObjects) {
        capacity = AIObjectTokens::kMaxObjects;
    }
    const u32 oldBytes = r.slotCapacity * static_cast<u32>(sizeof(Slot));
    const u32 newBytes = capacity * static_cast<u32>(sizeof(Slot));
    Slot* slots = static_cast<Slot*>(MEM_ALLOC(newBytes, kMemoryTagAI));
    if (slots == nullptr) {
        return false;
    }
    if (r.slots != nullptr) {
        Memory::Copy(slots, r.slots, oldBytes);
        Memory::Free(r.slots, oldBytes);
    }
    r.slots = slots;
    r.slotCapacity = capacity;
    return true;
}

}  // namespace

u32 AIObjectTokens::RegisterAs(void* object, u8 kind) {
    if (object == nullptr) {
        return 0;
    }
    const u32 existing = Find(object);
    if (existing != 0) {
        return existing;
    }
    // The table grows before a slot is taken, so a failure on either path leaves the registered
    // objects as they were. With 64 entries the 33rd object triggers it, since 33 * 2 is more than
    // 64.
    Registry& r = gRegistry;
    // Keep the table at most half full.
    if ((r.count + 1) * 2 > r.tableCapacity && !GrowTable()) {
        Log::Error(5, "Not enough memory to register an object token");
        return 0;
    }
    u32 index;
    if (r.freeHead != 0) {
        index = r.freeHead - 1;
        r.freeHead = r.slots[index].nextFree;
    } else {
        if (r.slotsUsed == r.slotCapacity && !GrowSlots()) {
            Log::Error(5, "Not enough memory to register an object token");
            return 0;
        }
        index = r.slotsUsed++;
        // GrowSlots does not clear new slots, so a first use sets the generation; a slot from the
        // free list keeps the one Unregister advanced.
        r.slots[index].generation = 0;
    }
    Slot& slot = r.slots[index];
    slot.object = object;
    slot.nextFree = 0;
    slot.kind = kind;
    r.table[Probe(object)] = index + 1;
    ++r.count;
    return (index + 1) | (slot.generation << kIndexBits);
}

void AIObjectTokens::Unregister(const void* object) {
    Registry& r = gRegistry;
    if (object == nullptr || r.count == 0) {
        return;
    }
    const u32 mask = r.tableCapacity - 1;
    u32 hole = Probe(object);
    if (r.table[hole] == 0) {
        return;
    }
    const u32 index = r.table[hole] - 1;
    // Backward-shift deletion keeps every probe chain unbroken.
    u32 next = (hole + 1) & mask;
    while (r.table[next] != 0) {
        // An entry may fill the hole only if its home is not past the hole, or lookups starting at
        // home would miss it. With the hole at 10 and next at 12, home 9 gives 3 >= 2 and moves,
        // while home 11 gives 1 < 2 and stays.
        const u32 home = HashPointer(r.slots[r.table[next] - 1].object) & mask;
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            r.table[hole] = r.table[next];
            hole = next;
        }
        next = (next + 1) & mask;
    }
    r.table[hole] = 0;

    Slot& slot = r.slots[index];
    slot.object = nullptr;
    slot.kind = kKindNone;
    slot.generation = (slot.generation + 1) & kGenerationMask;
    slot.nextFree = r.freeHead;
    r.freeHead = index + 1;
    if (--r.count == 0) {
        FreeStorage();
    }
}

namespace {

// The live slot the token names, or null.
const Slot* LiveSlot(u32 token) {
    const Registry& r = gRegistry;
    // Token 0x00100003 splits into index 3, which is slots[2], and generation 1.
    const u32 index = token & kIndexMask;
    if (index == 0 || index > r.slotsUsed) {
        return nullptr;
    }
    const Slot& slot = r.slots[index - 1];
    if (slot.object == nullptr || slot.generation != (token >> AIObjectTokens::kIndexBits)) {
        return nullptr;
    }
    return &slot;
}

}  // namespace

void* AIObjectTokens::ResolveAs(u32 token, u8 kind) {
    const Slot* slot = LiveSlot(token);
    return slot != nullptr && slot->kind == kind ? const_cast<void*>(slot->object) : nullptr;
}

u8 AIObjectTokens::GetKind(u32 token) {
    const Slot* slot = LiveSlot(token);
    return slot != nullptr ? slot->kind : static_cast<u8>(kKindNone);
}

u32 AIObjectTokens::Find(const void* object) {
    const Registry& r = gRegistry;
    // With nothing registered the table may be null, so Probe must not be reached.
    if (object == nullptr || r.count == 0) {
        return 0;
    }
    const u32 entry = r.table[Probe(object)];
    if (entry == 0) {
        return 0;
    }
    return entry | (r.slots[entry - 1].generation << kIndexBits);
}

u32 AIObjectTokens::GetCount() {
    return gRegistry.count;
}
