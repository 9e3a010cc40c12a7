// Build-time checks of the script API slot list against its fixed layout.

#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"

namespace ScriptAPI {
namespace {

// One family's inclusive slot range and its number of named slots. The number is below last -
// first + 1 when the family has reserved slots: dynamics spans 103 slots but names 101.
struct Block {
    std::string_view family;
    u32 first;
    u32 last;
    u32 functions;
};

constexpr Block kExpectedBlocks[] = {
    {"animation", 1, 30, 30},     {"application", 31, 108, 78}, {"cache", 109, 122, 14},
    {"camera", 123, 168, 46},     {"collider", 169, 174, 6},    {"debug", 175, 190, 16},
    {"dynamics", 191, 293, 101},  {"group", 294, 295, 2},       {"hashtable", 296, 308, 13},
    {"hud", 309, 650, 341},       {"input", 651, 661, 11},      {"light", 662, 669, 8},
    {"log", 670, 672, 3},         {"math", 673, 713, 41},       {"mesh", 714, 751, 38},
    {"microphone", 752, 769, 18}, {"music", 770, 776, 7},       {"navigation", 777, 803, 27},
    {"network", 804, 812, 9},     {"object", 813, 898, 86},     {"pixelmap", 899, 926, 28},
    {"projector", 927, 942, 16},  {"scene", 943, 1095, 153},    {"sensor", 1096, 1117, 22},
    {"server", 1118, 1124, 7},    {"session", 1125, 1129, 5},   {"sfx", 1130, 1162, 33},
    {"shape", 1163, 1276, 114},   {"sound", 1277, 1293, 17},    {"string", 1294, 1317, 24},
    {"system", 1318, 1365, 48},   {"table", 1366, 1386, 21},    {"user", 1387, 1443, 57},
    {"video", 1444, 1455, 12},    {"xml", 1456, 1493, 38},
};

// Every family forms one block at its expected place, with the expected
// number of named functions, and the blocks cover every slot in order.
consteval bool BlocksMatch() {
    // Runs on across the blocks, so each must start right after the one before: animation ends at
    // 30, leaving slot at 31, where application begins.
    u32 slot = 1;
    for (const Block& block : kExpectedBlocks) {
        if (block.first != slot) {
            return false;
        }
        u32 functions = 0;
        for (; slot <= block.last; ++slot) {
            if (kFamilies[slot] != block.family) {
                return false;
            }
            functions += kNames[slot] != nullptr ? 1 : 0;
        }
        if (functions != block.functions) {
            return false;
        }
    }
    // The last block ends at 1493 and leaves slot at 1494; a lower value would mean slots that no
    // block covers.
    return slot == kSlotCount + 1;
}

// Sorting puts equal keys side by side, so comparing neighbours is enough. With a duplicate,
// FindSlot could return only one of the two slots, and the other could never be filled by key.
consteval bool KeysDistinct() {
    for (u32 i = 1; i < kSlotCount; ++i) {
        if (kSortedKeys[i - 1].key == kSortedKeys[i].key) {
            return false;
        }
    }
    return true;
}

// Round trip from slot to key and back through the binary search, reserved slots included.
consteval bool EverySlotFindsItself() {
    for (u32 slot = 1; slot <= kSlotCount; ++slot) {
        if (FindSlot(kKeys[slot]) != slot) {
            return false;
        }
    }
    return true;
}

consteval u32 CountNamed() {
    u32 count = 0;
    for (u32 slot = 1; slot <= kSlotCount; ++slot) {
        count += kNames[slot] != nullptr ? 1 : 0;
    }
    return count;
}

// A plug-in slot that no engine slot maps to would keep key 0, so this proves there are no gaps.
// The second test maps back: plug-in slot 751 holds the key of engine slot 752, which must lead to
// 751 again.
consteval bool PluginLayoutDense() {
    for (u32 slot = 1; slot <= kPluginSlotCount; ++slot) {
        if (kPluginKeys[slot] == 0 || FindPluginSlot(kPluginKeys[slot]) != slot) {
            return false;
        }
    }
    return true;
}

// Reserved slots have a null name, which must be ruled out before the text comparison.
constexpr bool NameIs(Slot slot, std::string_view name) {
    return kNames[SlotIndex(slot)] != nullptr && name == kNames[SlotIndex(slot)];
}

static_assert(std::size(kExpectedBlocks) == 35);
static_assert(BlocksMatch());
// The 1493 slots less the three reserved ones: 281, 282 and 630.
static_assert(CountNamed() == 1490);
static_assert(KeysDistinct());
static_assert(EverySlotFindsItself());
// 0 is the "unknown" result and the key entry of unused slot 0, so it must not lead to a real
// slot.
static_assert(FindSlot(0) == 0);

static_assert(SlotIndex(Slot::animation_setCurrentClip) == 1 &&
              NameIs(Slot::animation_setCurrentClip, "animation.setCurrentClip"));
static_assert(SlotIndex(Slot::hud_getComponent) == 329);
static_assert(SlotIndex(Slot::hud_callAction) == 601 && NameIs(Slot::hud_callAction, "hud.callAction"));
static_assert(SlotIndex(Slot::object_sendEvent) == 828 && NameIs(Slot::object_sendEvent, "object.sendEvent"));
static_assert(SlotIndex(Slot::xml_createFromResource) == 1493);

// Pins a few hashed keys, so a change to the seed, the CRC or one of these names stops the build.
static_assert(KeyOf(Slot::hud_callAction) == 0x0E4A7960);
static_assert(KeyOf(Slot::object_sendEvent) == 0x60981D3B);
static_assert(KeyOf(Slot::application_setCurrentUserEnvironmentVariable) == 0xB0CBBD6B);
static_assert(KeyOf(Slot::user_sendEventImmediate) == 0x943D49A3);

// Reserved keys are written out in the slot list instead of hashed from a name, so position and
// key are both checked.
static_assert(SlotIndex(Slot::dynamics_reserved281) == 281 && KeyOf(Slot::dynamics_reserved281) == 0x15584248);
static_assert(SlotIndex(Slot::dynamics_reserved282) == 282 && KeyOf(Slot::dynamics_reserved282) == 0x2E7EC658);
static_assert(SlotIndex(Slot::hud_reserved630) == 630 && KeyOf(Slot::hud_reserved630) == 0x73B8BF5D);
static_assert(FindSlot(0x15584248) == 281);

static_assert(PluginLayoutDense());
static_assert(NameIs(Slot::mesh_setSubsetBoundingBox, "mesh.setSubsetBoundingBox") &&
              PluginSlotOf(SlotIndex(Slot::mesh_setSubsetBoundingBox)) == 0);
static_assert(SlotIndex(Slot::scene_setPostEffect15Intensity) == 1091 &&
              SlotIndex(Slot::scene_setPostEffect15Texture) == 1095);
// Samples both sides of each gap: 750 is unshifted, 752 and 1090 move down by one, and from 1096
// on slots move down by six, so 1493 lands on 1487.
static_assert(PluginSlotOf(750) == 750 && PluginSlotOf(752) == 751 && PluginSlotOf(1090) == 1089 &&
              PluginSlotOf(1096) == 1090 && PluginSlotOf(kSlotCount) == kPluginSlotCount);

}  // namespace
}  // namespace ScriptAPI
