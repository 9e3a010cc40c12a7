#include "EngineCore/HighLevel/XML/XMLNameTable.h"

#include "EngineCore/HighLevel/XML/XMLSlotStore.h"
#include "EngineCore/LowLevel/Core/Hash/NameHash.h"
#include "EngineCore/LowLevel/Core/Text/ShortBytes.h"

namespace {

constexpr u32 kEntrySize = XMLNameTable::kMaxNameLength + 1;
// Open addressing at most half full; 0 marks an empty place, else entry + 1.
constexpr u32 kIndexSize = XMLNameTable::kMaxNames * 2;
// A lookup gives up after this many places, so names made to collide cost
// no more than a few compares each.
constexpr u32 kMaxProbes = 8;

struct Table {
    char entries[XMLNameTable::kMaxNames][kEntrySize];
    u8 lengths[XMLNameTable::kMaxNames];
    u16 index[kIndexSize];
    u32 count;
};

constinit Table sTable{};

}  // namespace

const char* XMLNameTable::Intern(const char* bytes, u32 length) {
    if (length == 0 || length > kMaxNameLength || bytes[0] == 0 || !XMLSlotStore::IsOwnerThread()) {
        return nullptr;
    }
    const u64 hash = NameHash::Hash(bytes, length);
    u32 place = static_cast<u32>(hash >> 40) & (kIndexSize - 1);
    for (u32 probe = 0;; ++probe) {
        const u32 slot = sTable.index[place];
        if (slot == 0) {
            break;
        }
        const u32 entry = slot - 1;
        if (sTable.lengths[entry] == length && ShortBytes::BytesEqual(sTable.entries[entry], bytes, length)) {
            return sTable.entries[entry];
        }
        if (probe + 1 == kMaxProbes) {
            return nullptr;
        }
        place = (place + 1) & (kIndexSize - 1);
    }
    if (sTable.count == kMaxNames) {
        return nullptr;
    }
    const u32 entry = sTable.count++;
    char* text = sTable.entries[entry];
    ShortBytes::CopyBytes(text, bytes, length);
    sTable.lengths[entry] = static_cast<u8>(length);
    sTable.index[place] = static_cast<u16>(entry + 1);
    return text;
}
