// The plug-in's table of engine functions: layout, registration and the
// published pointer.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/PluginAPITable.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "support/LogRecorder.h"
#include "support/ScriptFunctionStubs.h"

using ScriptAPI::Slot;

// Every key goes into a fresh table and the whole table is then scanned, so the key must land in
// its slot and nowhere else. Slots here are plug-in slots: 0xE5C21961 (microphone.setRate) belongs
// at 751 although the engine's own table has it at 752. Reserved keys have real slots too and
// accept a function like the others.
TEST(PluginAPITable, KeysLandInThePluginLayout) {
    struct Case {
        u32 pluginSlot;
        u32 key;
    };
    // animation.setCurrentClip, animation.getCurrentClip, application.getUserAt,
    // application.setOption, microphone.setRate, sensor.getCount,
    // user.sendEvent, xml.createFromResource, and the three reserved keys.
    const Case cases[] = {{1, 0x0C0B94C3},   {2, 0x731527B4},    {34, 0x1A09851A},   {92, 0x007B4177},
                          {751, 0xE5C21961}, {1090, 0x9D39FE26}, {1384, 0x8FE9D183}, {1487, 0x01532FFF},
                          {281, 0x15584248}, {282, 0x2E7EC658},  {630, 0x73B8BF5D}};
    for (const Case& c : cases) {
        PluginAPITable table;
        table.RegisterFunction(c.key, FunctionA);
        // The scan starts at 0, the value that stands for "no slot", so a stray write there fails
        // as well.
        for (u32 slot = 0; slot < ScriptAPI::kPluginTableSize; ++slot) {
            ASSERT_EQ(table.GetFunctionAt(slot), slot == c.pluginSlot ? FunctionA : nullptr)
                << std::hex << c.key << std::dec << " slot " << slot;
        }
    }
}

TEST(PluginAPITable, UnknownKeysAreIgnoredAndASecondCallReplaces) {
    PluginAPITable table;
    // mesh.setSubsetBoundingBox and the post effect 15 functions have no slot.
    const Slot absent[] = {Slot::mesh_setSubsetBoundingBox,      Slot::scene_setPostEffect15Intensity,
                           Slot::scene_getPostEffect15Intensity, Slot::scene_setPostEffect15Parameter,
                           Slot::scene_getPostEffect15Parameter, Slot::scene_setPostEffect15Texture};
    for (const Slot slot : absent) {
        // KeyOf() takes an engine slot, and these have a key in the engine's table but none in the
        // plug-in's. Registering them must therefore do nothing.
        table.RegisterFunction(ScriptAPI::KeyOf(slot), FunctionA);
        EXPECT_EQ(table.GetFunction(slot), nullptr);
    }
    table.RegisterFunction(0, FunctionA);
    table.RegisterFunction(0xFFFFFFFFu, FunctionA);
    // A lookup by absent slot reads null even if the function was stored elsewhere, so the whole
    // table is checked too.
    for (const ScriptAPIFunction function : table.GetSlots()) {
        ASSERT_EQ(function, nullptr);
    }

    table.RegisterFunction(ScriptAPI::KeyOf(Slot::user_sendEvent), FunctionA);
    table.RegisterFunction(ScriptAPI::KeyOf(Slot::user_sendEvent), FunctionB);
    // GetFunction() takes the engine's Slot and GetFunctionAt() the plug-in's number; both must
    // reach the same entry.
    EXPECT_EQ(table.GetFunction(Slot::user_sendEvent), FunctionB);
    EXPECT_EQ(table.GetFunctionAt(1384), FunctionB);
    EXPECT_EQ(table.GetFunctionAt(0), nullptr);
    EXPECT_EQ(table.GetFunctionAt(ScriptAPI::kPluginTableSize), nullptr);
}

TEST(PluginAPITable, EngineRegistrationFillsEverySlotButTheReservedOnes) {
    LogRecorder log;
    PluginAPITable table;
    ScriptAPITable engine;
    ASSERT_TRUE(ScriptAPIRegistry::RegisterEngineFunctions(table));
    ASSERT_TRUE(ScriptAPIRegistry::RegisterEngineFunctions(engine));
    for (u32 slot = 1; slot <= ScriptAPI::kPluginSlotCount; ++slot) {
        const bool reserved = slot == 281 || slot == 282 || slot == 630;
        EXPECT_EQ(table.GetFunctionAt(slot) == nullptr, reserved) << slot;
    }
    // Each engine function sits at its plug-in slot: microphone.setRate is
    // engine slot 752 and plug-in slot 751.
    for (u32 slot = 1; slot <= ScriptAPI::kSlotCount; ++slot) {
        // PluginSlotOf() returns 0 for an engine slot the plug-in lacks. Those are skipped,
        // because slot 0 reads null while the engine slot holds a function.
        const u32 pluginSlot = ScriptAPI::PluginSlotOf(slot);
        if (pluginSlot != 0) {
            ASSERT_EQ(table.GetFunctionAt(pluginSlot), engine.GetFunctionAt(slot)) << slot;
        }
    }
    EXPECT_EQ(table.GetFunctionAt(751), engine.GetFunction(Slot::microphone_setRate));
}

// There is one published pointer and no stack of them. Constructing a table overwrites the
// pointer, and ending the newer one leaves null instead of bringing the older one back, even
// though that one is still alive. The first check needs every table from earlier tests to be gone.
TEST(PluginAPITable, ConstructionPublishesAndDestructionWithdraws) {
    EXPECT_EQ(PluginAPITable::GetPublished(), nullptr);
    {
        PluginAPITable first;
        EXPECT_EQ(PluginAPITable::GetPublished(), &first);
        {
            PluginAPITable second;
            EXPECT_EQ(PluginAPITable::GetPublished(), &second);
        }
        // The newer table was published; its end leaves nothing dangling.
        EXPECT_EQ(PluginAPITable::GetPublished(), nullptr);
    }
    EXPECT_EQ(PluginAPITable::GetPublished(), nullptr);
}
