/*
 * Holds the script function keys, the engine's slot table and the plug-in's layout against each
 * other. Keys are recomputed with zlib as an independent source. RegisterEngineFunctions() is then
 * run into several receivers of the same interface: a recorder that keeps the calls, the real
 * ScriptAPITable, and an array in the plug-in's layout. Because each receiver gets the same calls,
 * the tests can compare where a function ended up in each. Slots are one-based throughout, and 0
 * means "not found".
 */
#include <zlib.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "support/LogRecorder.h"
#include "support/ScriptFunctionStubs.h"

using ScriptAPI::kKeys;
using ScriptAPI::kNames;
using ScriptAPI::kSlotCount;
using ScriptAPI::Slot;
using ScriptAPI::SlotIndex;

namespace {

// Keys are computed over the name with its first dot turned into an underscore, so
// "hud.callAction" is hashed as "hud_callAction". Call it only for named slots: a reserved slot
// has a null name, from which no std::string can be made.
std::string KeyText(u32 slot) {
    std::string text = kNames[slot];
    text[text.find('.')] = '_';
    return text;
}

// These slots have a key but neither a name nor an engine function. They lie below 751, the first
// engine slot the plug-in lacks, so the numbers are the same in both layouts.
bool IsReserved(u32 slot) {
    return slot == 281 || slot == 282 || slot == 630;
}

// Keeps each call in order, repeats included; a table would hide a repeated key by overwriting its
// slot.
struct RecordingRegistry : ScriptAPIRegistry {
    std::vector<std::pair<u32, ScriptAPIFunction>> calls;
    void RegisterFunction(u32 key, ScriptAPIFunction function) override { calls.emplace_back(key, function); }
};

// A table in the plug-in's layout, filled through the shared key lookup.
struct PluginLayoutTable : ScriptAPIRegistry {
    // The braces set each entry to null, so the entries still null after registration can be told
    // from the filled ones.
    std::array<ScriptAPIFunction, ScriptAPI::kPluginTableSize> slots{};
    void RegisterFunction(u32 key, ScriptAPIFunction function) override {
        const u32 slot = ScriptAPI::FindPluginSlot(key);
        if (slot != 0) {
            slots[slot] = function;
        }
    }
};

}  // namespace

TEST(ScriptAPIKeys, EveryKeyIsTheSeededCRCOfItsNameAndKeysAreDistinct) {
    std::set<u32> seen;
    for (u32 slot = 1; slot <= kSlotCount; ++slot) {
        // Done before the reserved slots are skipped, so their keys take part in the check for
        // duplicates. A key used twice would leave the set smaller than kSlotCount.
        seen.insert(kKeys[slot]);
        if (IsReserved(slot)) {
            EXPECT_EQ(kNames[slot], nullptr) << slot;
            continue;
        }
        ASSERT_NE(kNames[slot], nullptr) << slot;
        const std::string text = KeyText(slot);
        // zlib's crc32() continues from the value it is given, so passing the seed makes it the
        // starting state of the checksum.
        const u32 oracle =
            static_cast<u32>(crc32(ScriptAPI::kKeySeed, reinterpret_cast<const Bytef*>(text.data()), text.size()));
        EXPECT_EQ(kKeys[slot], oracle) << text;
        EXPECT_EQ(CRC32::ComputeText(text.c_str(), ScriptAPI::kKeySeed), oracle) << text;
        EXPECT_EQ(ScriptAPI::FindSlot(oracle), slot) << text;
    }
    EXPECT_EQ(seen.size(), kSlotCount);
    EXPECT_EQ(ScriptAPI::FindSlot(0xDEADBEEF), 0u);
}

TEST(ScriptAPITable, RegisterFunctionStoresByKeyReplacesAndIgnoresUnknownKeys) {
    LogRecorder log;
    ScriptAPITable table;
    table.RegisterFunction(0x0E4A7960, FunctionA);  // hud.callAction
    table.RegisterFunction(0x60981D3B, FunctionA);  // object.sendEvent
    // A reserved key is a known key, so the table stores a function under it although engine
    // registration leaves that slot empty.
    table.RegisterFunction(0x15584248, FunctionA);  // reserved
    EXPECT_EQ(table.GetFunctionAt(601), FunctionA);
    EXPECT_EQ(table.GetFunction(Slot::object_sendEvent), FunctionA);
    EXPECT_EQ(table.GetFunctionAt(281), FunctionA);

    table.RegisterFunction(0x0E4A7960, FunctionB);
    EXPECT_EQ(table.GetFunction(Slot::hud_callAction), FunctionB);

    // This is a copy, so a change to any slot by the two unknown keys below shows up in the
    // comparison.
    const ScriptAPITable::Slots before = table.GetSlots();
    table.RegisterFunction(0xDEADBEEF, FunctionB);
    table.RegisterFunction(0, FunctionB);
    EXPECT_EQ(table.GetSlots(), before);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(table.GetFunctionAt(0), nullptr);
    EXPECT_EQ(table.GetFunctionAt(ScriptAPI::kTableSize), nullptr);
}

TEST(ScriptAPITable, RegisterEngineFunctionsMakesEveryCallAndLogsTheCount) {
    LogRecorder log;
    RecordingRegistry registry;
    EXPECT_TRUE(ScriptAPIRegistry::RegisterEngineFunctions(registry));
    EXPECT_EQ(registry.calls.size(), 1491u);
    EXPECT_EQ(log.Count("Registered 1491 native API functions"), 1);

    std::map<u32, int> perKey;
    for (const auto& [key, function] : registry.calls) {
        ++perKey[key];
        EXPECT_NE(function, nullptr);
    }
    // 1,491 calls reach 1,490 keys because one name is registered twice. The size is read before
    // perKey is indexed below, since operator[] would add a missing key and change it.
    EXPECT_EQ(perKey.size(), 1490u);
    EXPECT_EQ(perKey[ScriptAPI::KeyOf(Slot::system_getPackInstallationStatus)], 2);
}

TEST(ScriptAPITable, EngineRegistrationFillsEveryNamedSlotAndSharesFiveGroups) {
    ScriptAPITable table;
    ASSERT_TRUE(ScriptAPIRegistry::RegisterEngineFunctions(table));
    std::set<ScriptAPIFunction> distinct;
    for (u32 slot = 1; slot <= kSlotCount; ++slot) {
        EXPECT_EQ(table.GetFunctionAt(slot) == nullptr, IsReserved(slot)) << slot;
        if (table.GetFunctionAt(slot) != nullptr) {
            distinct.insert(table.GetFunctionAt(slot));
        }
    }
    // 1,490 names, 13 of which reuse another name's function.
    EXPECT_EQ(distinct.size(), 1477u);

    // The five groups hold 5 + 5 + 4 + 2 + 2 = 18 names and use one function each, which accounts
    // for the 13 names that reuse another's function: 1,490 - 13 = 1,477.
    const std::vector<std::vector<Slot>> groups = {
        {Slot::hud_setLabelTextMipmapped, Slot::hud_setEditTextMipmapped, Slot::hud_setCheckTextMipmapped,
         Slot::hud_setButtonTextMipmapped, Slot::hud_setListTextMipmapped},
        {Slot::hud_isLabelTextMipmapped, Slot::hud_isEditTextMipmapped, Slot::hud_isCheckTextMipmapped,
         Slot::hud_isButtonTextMipmapped, Slot::hud_isListTextMipmapped},
        {Slot::hud_getLabelTextLineCount, Slot::hud_getEditTextLineCount, Slot::hud_getCheckTextLineCount,
         Slot::hud_getButtonTextLineCount},
        {Slot::mesh_getSubsetIndexCount, Slot::mesh_getSubsetLODIndexCount},
        {Slot::scene_setObjectTag, Slot::scene_setObjectTagEx},
    };
    std::set<ScriptAPIFunction> groupFunctions;
    for (const std::vector<Slot>& group : groups) {
        std::set<ScriptAPIFunction> inGroup;
        for (const Slot slot : group) {
            inGroup.insert(table.GetFunction(slot));
        }
        EXPECT_EQ(inGroup.size(), 1u) << kNames[SlotIndex(group[0])];
        groupFunctions.insert(*inGroup.begin());
    }
    // Each group has its own function; two groups sharing one would make this set smaller.
    EXPECT_EQ(groupFunctions.size(), groups.size());
}

TEST(ScriptAPILayout, PluginTableTakesEngineSlotsShiftedAndIgnoresTheSixAbsentKeys) {
    ScriptAPITable engine;
    ScriptAPIRegistry::RegisterEngineFunctions(engine);
    PluginLayoutTable plugin;
    ScriptAPIRegistry::RegisterEngineFunctions(plugin);

    struct Case {
        u32 engineSlot;
        u32 pluginSlot;
    };
    // The pairs sit around the gaps. Numbers agree up to 750, engine slot 751 has no counterpart,
    // 752 to 1090 move down by one, 1091 to 1095 are absent, and from 1096 on the shift is six:
    // 1096 becomes 1090 and 1493 becomes 1487.
    const Case cases[] = {{1, 1},       {601, 601}, {750, 750}, {752, 751}, {828, 827}, {1090, 1089}, {1096, 1090},
                          {1493, 1487}, {751, 0},   {1091, 0},  {1095, 0},  {281, 281}, {630, 630}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptAPI::PluginSlotOf(c.engineSlot), c.pluginSlot) << c.engineSlot;
        if (c.pluginSlot != 0) {
            // For the reserved slots both sides are null, so the key comparison below is what
            // really checks them.
            EXPECT_EQ(plugin.slots[c.pluginSlot], engine.GetFunctionAt(c.engineSlot)) << c.engineSlot;
            EXPECT_EQ(ScriptAPI::kPluginKeys[c.pluginSlot], kKeys[c.engineSlot]) << c.engineSlot;
        } else {
            EXPECT_EQ(ScriptAPI::FindPluginSlot(kKeys[c.engineSlot]), 0u) << c.engineSlot;
        }
    }
    u32 filled = 0;
    for (u32 slot = 1; slot <= ScriptAPI::kPluginSlotCount; ++slot) {
        filled += plugin.slots[slot] != nullptr ? 1 : 0;
    }
    // 1,487 slots less the three reserved ones.
    EXPECT_EQ(filled, 1484u);
}

TEST(ScriptAPITable, MissingFunctionIsReportedOncePerSlot) {
    LogRecorder log;
    // The record of slots already reported is shared by the whole process. Without clearing it, a
    // report made by an earlier test would suppress the ones expected here.
    ScriptAPITable::ForgetMissingReports();
    ScriptAPITable::Publish(nullptr);
    ScriptAPITable::ReportMissingFunction(Slot::camera_projectPoint);
    ScriptAPITable::ReportMissingFunction(Slot::camera_projectPoint);
    ScriptAPITable empty;
    // Reporting has to work both with no table published, as above, and with a published table
    // whose slot is empty.
    ScriptAPITable::Publish(&empty);
    ScriptAPITable::ReportMissingFunction(Slot::camera_unprojectPoint);
    // Withdraws the pointer while the local table still exists, so it cannot dangle into later
    // tests.
    ScriptAPITable::Publish(nullptr);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogRecorder::kError);
    EXPECT_NE(log.Lines()[0].text.find("camera.projectPoint"), std::string::npos);
    EXPECT_NE(log.Lines()[1].text.find("camera.unprojectPoint"), std::string::npos);
}
