#pragma once

// Compile-time keys of the script API slots and the plug-in table layout.
//
// A key is the CRC-32 of "family_name" continued from kKeySeed. The keys are
// fixed at build time: kKeys (by slot), kSortedKeys (by key, for binary
// search) and the plug-in table layout, which lacks six engine slots.

#include <algorithm>
#include <array>
#include <string_view>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"

namespace ScriptAPI {

constexpr u32 kKeySeed = 0xDAA5EA8F;

// Compile-time twin of CRC32::ComputeText.
constexpr u32 ConstCRC32(std::string_view text, u32 previous) {
    u32 crc = ~previous;
    for (const char c : text) {
        crc ^= static_cast<u8>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

constexpr u32 KeyOfText(std::string_view text) {
    return ConstCRC32(text, kKeySeed);
}

// "family.name" per slot; null for slot 0 and the reserved slots.
inline constexpr std::array<const char*, kTableSize> kNames = {
    nullptr,
#define KORVA_API_FN(family, name) #family "." #name,
#define KORVA_API_SHARED(family, name, impl) #family "." #name,
#define KORVA_API_RESERVED(family, slot, key) nullptr,
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
};

// Family name per slot (empty for slot 0).
inline constexpr std::array<std::string_view, kTableSize> kFamilies = {
    std::string_view(),
#define KORVA_API_FN(family, name) #family,
#define KORVA_API_SHARED(family, name, impl) #family,
#define KORVA_API_RESERVED(family, slot, key) #family,
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
};

inline constexpr std::array<u32, kTableSize> kKeys = {
    0,
#define KORVA_API_FN(family, name) KeyOfText(#family "_" #name),
#define KORVA_API_SHARED(family, name, impl) KeyOfText(#family "_" #name),
#define KORVA_API_RESERVED(family, slot, key) key,
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
};

constexpr u32 KeyOf(Slot slot) {
    return kKeys[SlotIndex(slot)];
}

struct KeySlot {
    u32 key;
    u16 slot;
};

consteval std::array<KeySlot, kSlotCount> BuildSortedKeys() {
    std::array<KeySlot, kSlotCount> table{};
    for (u32 slot = 1; slot <= kSlotCount; ++slot) {
        table[slot - 1] = KeySlot{kKeys[slot], static_cast<u16>(slot)};
    }
    std::sort(table.begin(), table.end(), [](const KeySlot& a, const KeySlot& b) { return a.key < b.key; });
    return table;
}

inline constexpr std::array<KeySlot, kSlotCount> kSortedKeys = BuildSortedKeys();

// Slot of a key, or 0 when the key is unknown.
constexpr u32 FindSlot(u32 key) {
    u32 low = 0;
    u32 high = kSlotCount;
    while (low < high) {
        const u32 middle = (low + high) / 2;
        const u32 found = kSortedKeys[middle].key;
        if (found == key) {
            return kSortedKeys[middle].slot;
        }
        if (found < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return 0;
}

// Plug-in table layout: the engine order without mesh.setSubsetBoundingBox
// (751) and the five scene.*PostEffect15* functions (1091-1095).
constexpr u32 kPluginSlotCount = 1487;
constexpr u32 kPluginTableSize = kPluginSlotCount + 1;

// Plug-in slot of an engine slot, or 0 when the plug-in table has none.
constexpr u32 PluginSlotOf(u32 engineSlot) {
    if (engineSlot == 0 || engineSlot > kSlotCount || engineSlot == 751 || (engineSlot >= 1091 && engineSlot <= 1095)) {
        return 0;
    }
    if (engineSlot < 751) {
        return engineSlot;
    }
    return engineSlot <= 1090 ? engineSlot - 1 : engineSlot - 6;
}

// Plug-in slot of a key, or 0 when the plug-in table does not know it.
constexpr u32 FindPluginSlot(u32 key) {
    return PluginSlotOf(FindSlot(key));
}

consteval std::array<u32, kPluginTableSize> BuildPluginKeys() {
    std::array<u32, kPluginTableSize> keys{};
    for (u32 slot = 1; slot <= kSlotCount; ++slot) {
        const u32 pluginSlot = PluginSlotOf(slot);
        if (pluginSlot != 0) {
            keys[pluginSlot] = kKeys[slot];
        }
    }
    return keys;
}

// Key per plug-in slot (slot 0 unused).
inline constexpr std::array<u32, kPluginTableSize> kPluginKeys = BuildPluginKeys();

}  // namespace ScriptAPI
