#include "EngineCore/HighLevel/XML/XMLNameTable.h"

#include <cstring>

#include "EngineCore/HighLevel/XML/XMLSlotStore.h"

namespace {

constexpr u32 kEntrySize = XMLNameTable::kMaxNameLength + 1;
// Open addressing at most half full; 0 marks an empty place, else entry + 1.
constexpr u32 kIndexSize = XMLNameTable::kMaxNames * 2;
// A lookup gives up after this many places, so names made to collide cost
// no more than a few compares each.
constexpr u32 kMaxProbes = 8;

struct Table {
    char entries[XMLNameTable::kMaxNames][kEntrySize];
    // The first eight bytes of each name as one word, for a quick compare.
    u64 firsts[XMLNameTable::kMaxNames];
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
    const u64 first = PackShortName(bytes, length < 8 ? length : 8);
    u64 hash = (first ^ length) * 0x9E3779B97F4A7C15ull;
    for (u32 at = 8; at < length; at += 8) {
        const u32 count = length - at < 8 ? length - at : 8;
        hash = (hash ^ PackShortName(bytes + at, count)) * 0x9E3779B97F4A7C15ull;
    }
    u32 place = static_cast<u32>(hash >> 40) & (kIndexSize - 1);
    for (u32 probe = 0;; ++probe) {
        const u32 slot = sTable.index[place];
        if (slot == 0) {
            break;
        }
        const u32 entry = slot - 1;
        if (sTable.firsts[entry] == first && sTable.lengths[entry] == length &&
            (length <= 8 || std::memcmp(sTable.entries[entry] + 8, bytes + 8, length - 8) == 0)) {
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
    std::memcpy(text, bytes, length);
    sTable.firsts[entry] = first;
    sTable.lengths[entry] = static_cast<u8>(length);
    sTable.index[place] = static_cast<u16>(entry + 1);
    return text;
}
