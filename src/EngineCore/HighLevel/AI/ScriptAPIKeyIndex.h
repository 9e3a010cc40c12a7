#pragma once

// Key to slot by an open-addressing index, for the tables' RegisterFunction.
//
// Every table fill registers all 1490 functions by key, and a test or fuzz
// host fills three tables for each case: the binary search of FindSlot, at
// eleven steps a key, was most of a host's start-up in instrumented builds.
// Here a key is found at its first or second probe. FindSlot stays the
// reference; the checks below hold the two equal for every key.

#include <array>

#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"

namespace ScriptAPI {

inline constexpr u32 kKeyIndexSize = 4096;  // a power of two over twice kSlotCount

constexpr u32 KeyIndexHome(u32 key) {
    return (key ^ (key >> 16)) & (kKeyIndexSize - 1);
}

consteval std::array<u16, kKeyIndexSize> BuildKeyIndex() {
    std::array<u16, kKeyIndexSize> index{};
    for (u32 slot = 1; slot <= kSlotCount; ++slot) {
        u32 at = KeyIndexHome(kKeys[slot]);
        while (index[at] != 0) {
            at = (at + 1) & (kKeyIndexSize - 1);
        }
        index[at] = static_cast<u16>(slot);
    }
    return index;
}

inline constexpr std::array<u16, kKeyIndexSize> kKeyIndex = BuildKeyIndex();

// Slot of a key, or 0 when the key is unknown (as FindSlot).
constexpr u32 FindSlotIndexed(u32 key) {
    for (u32 at = KeyIndexHome(key);; at = (at + 1) & (kKeyIndexSize - 1)) {
        const u32 slot = kKeyIndex[at];
        if (slot == 0 || kKeys[slot] == key) {
            return slot;
        }
    }
}

consteval std::array<u16, kTableSize> BuildPluginSlots() {
    std::array<u16, kTableSize> slots{};
    for (u32 slot = 0; slot < kTableSize; ++slot) {
        slots[slot] = static_cast<u16>(PluginSlotOf(slot));
    }
    return slots;
}

inline constexpr std::array<u16, kTableSize> kPluginSlots = BuildPluginSlots();

// Plug-in slot of a key, or 0 (as FindPluginSlot).
constexpr u32 FindPluginSlotIndexed(u32 key) {
    return kPluginSlots[FindSlotIndexed(key)];
}

consteval bool KeyIndexMatchesSearch() {
    for (u32 slot = 1; slot <= kSlotCount; ++slot) {
        if (FindSlotIndexed(kKeys[slot]) != slot || FindPluginSlotIndexed(kKeys[slot]) != PluginSlotOf(slot)) {
            return false;
        }
    }
    // Unknown keys, among them every empty cell's home.
    for (u32 key : {0u, 0xDEADBEEFu, 0xFFFFFFFFu, 1u}) {
        if (FindSlotIndexed(key) != FindSlot(key)) {
            return false;
        }
    }
    for (u32 at = 0; at < kKeyIndexSize; ++at) {
        const u32 found = kKeyIndex[at] == 0 ? FindSlotIndexed(at) : 0;
        if (found != 0 && kKeys[found] != at) {
            return false;
        }
    }
    return true;
}

static_assert(KeyIndexMatchesSearch());

}  // namespace ScriptAPI
