/*
 * Checks how a SceneEditTool writes its settings to bytes, reads them back and copies them from
 * another tool. One test compares a saved file byte by byte; the others load files built from
 * ets::Distinct, for versions 0 to 9, cut short or with a spoiled count. Loading returns 1 on
 * success and 0 on failure, and a failed load keeps what it had read. Layers refer to objects by
 * id, so a tool needs its scene before it loads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "support/ByteHelpers.h"
#include "support/EditToolSettingsWriter.h"
#include "support/LogRecorder.h"
#include "support/SceneEditHost.h"

namespace {

namespace ets = edit_tool_settings;

class EditToolSettings : public ::testing::Test {
protected:
    // The order in which the two objects are added matters: the files name them by the ids 1 and
    // 2, so the setup stops the test if the scene hands out other ids.
    void SetUp() override {
        ASSERT_TRUE(host.IsReady());
        first = host.AddObject(0, {0, 0, 0});
        second = host.AddObject(0, {1, 0, 0});
        ASSERT_EQ(first->GetID(), 1u);
        ASSERT_EQ(second->GetID(), 2u);
    }
    SceneEditTool& tool() { return host.GetTool(); }

    static i32 Load(SceneEditTool& into, const std::string& bytes) { return ets::Load(into, bytes); }
    static std::string Save(const SceneEditTool& from) { return ets::Save(from); }
    // A second tool on the host's scene.
    SceneEditTool* Other() {
        // A further call destroys the tool returned before, so a pointer from an earlier call must
        // not be used after it.
        other = std::make_unique<SceneEditTool>();
        // The scene is set before any load, because the object ids in the layers are looked up in
        // it.
        other->SetScene(&host.GetScene());
        return other.get();
    }

    SceneEditHost host;
    Object* first = nullptr;
    Object* second = nullptr;
    // Declared after the host, so it is destroyed before the host and the scene it points to.
    std::unique_ptr<SceneEditTool> other;
};

TEST_F(EditToolSettings, SavedFileMatchesTheFixture) {
    SceneEditTool& t = tool();
    t.SetEditMode(14);  // written as 0
    t.SetOption2(0x11223344);
    u16 index = 0;
    ASSERT_TRUE(t.AddLayer(index));
    // Layer 0 gets a name, a lock and an object while the added layer keeps its own values, so the
    // expected bytes show a filled layer next to one without name or objects.
    ASSERT_TRUE(t.SetLayerName(0, "A"));
    ASSERT_TRUE(t.SetLayerLocked(0, true));
    ASSERT_TRUE(t.AddLayerObject(0, second));
    // Numbers are stored lowest byte first: the grid cell count 14000000 is 0x14, or 20, and the
    // flags FFFF62FE are 0xFE62FFFF. Options 3 and 10 stand after the layers, so the fields do not
    // follow the numbers of the options.
    const std::string expected =
        "09"                 // version
        "00000000"           // edit mode
        "FFFF62FE"           // flags
        "14000000"           // grid cell count
        "0000803F"           // grid cell size
        "00002041"           // option1
        "44332211"           // option2, lowest byte first
        "00"                 // option4
        "3200"               // option5
        "0AD7233C"           // option6
        "00002041"           // option8
        "00050102010300"     // options 9, 11-16
        "0AD7233C"           // option17
        "0000003F"           // option7
        "00000000"           // option18
        "00002041"           // option19
        "0000"               // current layer
        "0200"               // layer count
        "01000000" "41" "FF575757" "02000000" "01000000" "02000000"
        "00000000" "FF57CC57" "00000000" "00000000"
        "01"                 // option3
        "01";                // option10
    EXPECT_EQ(UpperHex(Save(t)), expected);
}

// Each version loads exactly its items; the rest keeps a new tool's values.
TEST_F(EditToolSettings, EveryVersionLoadsItsItems) {
    // The leading :: is needed, since the plain name would mean the test fixture inside this body.
    const ::EditToolSettings defaults;
    for (u8 version = 0; version <= 9; ++version) {
        SceneEditTool* t = Other();
        const ets::Contents c = ets::Distinct(version);
        ASSERT_EQ(Load(*t, ets::Write(c)), 1) << int(version);
        const ::EditToolSettings& s = t->GetSettings();
        // The first argument is the version from which an item is in the file. For option17 it is
        // 3, so a version 2 file leaves the default in place and a version 3 file replaces it.
        auto expect = [&](u8 from, auto loaded, auto written, auto initial, const char* what) {
            EXPECT_EQ(loaded, version >= from ? written : initial) << what << " version " << int(version);
        };
        expect(0, t->GetEditMode(), c.editMode, 0u, "mode");
        expect(1, t->GetGridCellCount(), c.gridCellCount, 20u, "grid count");
        expect(1, t->GetGridCellSize(), c.gridCellSize, 1.0f, "grid size");
        expect(2, s.option1, c.settings.option1, defaults.option1, "option1");
        expect(2, s.option2, c.settings.option2, defaults.option2, "option2");
        expect(8, s.option3, c.settings.option3, defaults.option3, "option3");
        expect(2, s.option4, c.settings.option4, defaults.option4, "option4");
        expect(2, s.option5, c.settings.option5, defaults.option5, "option5");
        expect(2, s.option6, c.settings.option6, defaults.option6, "option6");
        expect(4, s.option7, c.settings.option7, defaults.option7, "option7");
        expect(2, s.option8, c.settings.option8, defaults.option8, "option8");
        expect(2, s.option9, c.settings.option9, defaults.option9, "option9");
        expect(9, s.option10, c.settings.option10, defaults.option10, "option10");
        expect(2, s.option11, c.settings.option11, defaults.option11, "option11");
        expect(2, s.option12, c.settings.option12, defaults.option12, "option12");
        expect(2, s.option13, c.settings.option13, defaults.option13, "option13");
        expect(2, s.option14, c.settings.option14, defaults.option14, "option14");
        expect(2, s.option15, c.settings.option15, defaults.option15, "option15");
        expect(2, s.option16, c.settings.option16, defaults.option16, "option16");
        expect(3, s.option17, c.settings.option17, defaults.option17, "option17");
        expect(7, s.option18, c.settings.option18, defaults.option18, "option18");
        expect(7, s.option19, c.settings.option19, defaults.option19, "option19");
        // The file has two layers and the new tool already has one. A count of 2 and not 3 shows
        // that the first layer read goes into the existing layer 0.
        expect(5, t->GetLayerCount(), u16{2}, u16{1}, "layer count");
        expect(5, t->GetCurrentLayer(), u16{1}, u16{0}, "current layer");
        // Bit 25 is set after a load whatever the file says, so the flags differ from the written
        // ones when that bit was clear.
        EXPECT_EQ(t->GetFlags(), c.flags | (1u << 25)) << int(version);
        if (version >= 5) {
            EXPECT_STREQ(t->GetLayerName(0).GetText(), "base");
            EXPECT_EQ(t->GetLayerColour(1), 0x446688FFu);
            EXPECT_TRUE(t->IsLayerLocked(0));
            EXPECT_TRUE(t->IsLayerFlag1(1));
            ASSERT_EQ(t->GetLayerObjectCount(0), 1u);
            EXPECT_EQ(t->GetLayerObject(0, 0), first);
            // Id 99 is not in the scene.
            ASSERT_EQ(t->GetLayerObjectCount(1), 1u);
            // The unknown id is left out without failing the load, so second is the one object in
            // this layer.
            EXPECT_EQ(t->GetLayerObject(1, 0), second);
        }
    }
}

TEST_F(EditToolSettings, RoundTripWithFlagBitAndModeZero) {
    SceneEditTool& t = tool();
    // Bit 25 is clear in the saving tool and set again in the loading one. Mode 14 does not
    // survive either, as it is written as 0.
    t.SetFlags(0x1);
    t.SetEditMode(14);
    t.SetGridCellCount(3);
    t.SetOption19(-2.0f);
    SceneEditTool* back = Other();
    ASSERT_EQ(Load(*back, Save(t)), 1);
    EXPECT_EQ(back->GetEditMode(), 0u);
    EXPECT_EQ(back->GetFlags(), 0x1u | (1u << 25));
    EXPECT_EQ(back->GetGridCellCount(), 3u);
    EXPECT_EQ(back->GetOption19(), -2.0f);
}

TEST_F(EditToolSettings, FurtherLayersAreAppended) {
    SceneEditTool& t = tool();
    u16 index = 0;
    ASSERT_TRUE(t.AddLayer(index));
    ASSERT_TRUE(t.AddLayer(index));
    t.SetLayerName(2, "mine");
    // The tool has three layers before the load. The file's first layer overwrites layer 0 and its
    // second is appended at index 3, so layers 1 and 2 stay and the count is 4.
    ASSERT_EQ(Load(t, ets::Write(ets::Distinct(9))), 1);
    ASSERT_EQ(t.GetLayerCount(), 4);
    EXPECT_STREQ(t.GetLayerName(0).GetText(), "base");
    EXPECT_STREQ(t.GetLayerName(2).GetText(), "mine");
    EXPECT_STREQ(t.GetLayerName(3).GetText(), "second");
    // The colour read replaces the appended layer's own, moved off white.
    ets::Contents c = ets::Distinct(9);
    c.layers[1].colour = 0xFFFFFFFF;
    // Loading again appends another layer, now at index 4. Its colour comes from the file as
    // 0xFFFFFFFF and is stored as 0xEFEFEFFF.
    ASSERT_EQ(Load(t, ets::Write(c)), 1);
    EXPECT_EQ(t.GetLayerColour(4), 0xEFEFEFFFu);
}

TEST_F(EditToolSettings, CopyFromAnotherTool) {
    SceneEditTool* from = Other();
    ASSERT_EQ(Load(*from, ets::Write(ets::Distinct(9))), 1);
    // Changed after the load, so the copy has to carry the tool's present colour and not the one
    // from the file.
    from->SetLayerColour(1, 0x336699FF);
    SceneEditTool& t = tool();
    ASSERT_EQ(t.CopySettingsFrom(*from), 1);
    EXPECT_EQ(t.GetEditMode(), 5u);
    EXPECT_EQ(t.GetGridCellSize(), 2.5f);
    EXPECT_EQ(t.GetOption17(), 0.5f);
    EXPECT_EQ(t.GetLayerCount(), 2);
    EXPECT_EQ(t.GetCurrentLayer(), 1);
    EXPECT_EQ(t.GetLayerColour(1), 0x336699FFu);
    EXPECT_EQ(t.GetLayerObject(1, 0), second);
}

// Bad files: a logged error, result 0, what was read before kept.
TEST_F(EditToolSettings, ShortFilesAndOversizedCounts) {
    const std::string whole = ets::Write(ets::Distinct(9));
    // Tries each proper prefix of a good file, from no bytes up to one byte short. A load must
    // fail and log exactly one message wherever the data ends, and the current layer must still be
    // a valid index.
    for (size_t length = 0; length < whole.size(); ++length) {
        SceneEditTool* t = Other();
        LogRecorder log;
        EXPECT_EQ(Load(*t, whole.substr(0, length)), 0) << length;
        EXPECT_EQ(log.CountPrefix("Edit tool settings: "), 1) << length;
        EXPECT_LT(t->GetCurrentLayer(), t->GetLayerCount());
        // Nine bytes are the version (1), the edit mode (4) and the flags (4). From that length on
        // the flags were read in full and have to be kept.
        if (length >= 9) {
            EXPECT_EQ(t->GetFlags(), 0x12345u | (1u << 25)) << length;
        }
    }

    struct Case {
        const char* name;
        void (*spoil)(ets::Contents&);
    };
    // Each entry spoils one number in a file that is otherwise good. The first three claim far
    // more data than follows; the last names layer 2 where just 0 and 1 exist, one past the end.
    const Case cases[] = {
        {"layer count", [](ets::Contents& c) { c.layerCountOverride = 0xFFFF; }},
        {"name length", [](ets::Contents& c) { c.layers[1].nameLengthOverride = 0x7FFFFFFF; }},
        {"object count", [](ets::Contents& c) { c.layers[1].idCountOverride = 0x40000000; }},
        {"current layer", [](ets::Contents& c) { c.currentLayer = 2; }},
    };
    for (const Case& c : cases) {
        ets::Contents contents = ets::Distinct(9);
        c.spoil(contents);
        SceneEditTool* t = Other();
        LogRecorder log;
        EXPECT_EQ(Load(*t, ets::Write(contents)), 0) << c.name;
        EXPECT_EQ(log.CountPrefix("Edit tool settings: "), 1) << c.name;
        // The grid cell count stands before the layers in the file, so it is read and kept
        // although the load fails later. The current layer stays 0.
        EXPECT_EQ(t->GetGridCellCount(), 33u) << c.name;
        EXPECT_EQ(t->GetCurrentLayer(), 0) << c.name;
        EXPECT_LE(t->GetLayerCount(), 2) << c.name;
    }
}

}  // namespace
