/*
 * Exercises the layer list of the edit tool without a scene or device: default and adjusted
 * colours, removal, swapping, flags and index checks. The tests name layers after their starting
 * index, so the names show which layer ended up where after a change. The current layer is held as
 * an index, so removing a layer below it has to lower that index for the same layer to stay
 * current.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"

namespace {

// Lists the names in index order, so one comparison covers both the count and the order of the
// layers.
std::vector<std::string> Names(const SceneEditTool& tool) {
    std::vector<std::string> names;
    for (u16 i = 0; i < tool.GetLayerCount(); ++i) {
        names.emplace_back(tool.GetLayerName(i).GetText());
    }
    return names;
}

// A tool with layers named "0" to "n-1".
void Name(SceneEditTool& tool, u16 count) {
    for (u16 i = 0; i < count; ++i) {
        u16 index = 0;
        // A new tool already has one layer, so layer 0 is just renamed. A count of 3 adds two
        // layers, which must get the indices 1 and 2.
        if (i != 0) {
            ASSERT_TRUE(tool.AddLayer(index));
            ASSERT_EQ(index, i);
        }
        ASSERT_TRUE(tool.SetLayerName(i, std::to_string(i).c_str()));
    }
}

TEST(EditToolLayers, ColoursByIndex) {
    SceneEditTool tool;
    ASSERT_EQ(tool.GetLayerCount(), 1);
    EXPECT_EQ(tool.GetLayerColour(0), 0x575757FFu);
    // Four base colours repeat, and each full round adds 35 to green and 51 to blue. Index 5 is
    // base 1 after one round: green 0xCC + 0x23 = 0xEF, blue 0x57 + 0x33 = 0x8A.
    const u32 expected[] = {0x575757FF, 0x57CC57FF, 0x5757CCFF, 0x575700FF, 0x577A8AFF,
                            0x57EF8AFF, 0x577AFFFF, 0x577A33FF, 0x579DBDFF};
    for (u32 i = 1; i < 9; ++i) {
        u16 index = 0;
        ASSERT_TRUE(tool.AddLayer(index));
        EXPECT_EQ(index, i);
    }
    for (u16 i = 0; i < 9; ++i) {
        EXPECT_EQ(tool.GetLayerColour(i), expected[i]) << i;
    }
    // Green and blue wrap at 256: quotient 8 adds 280 and 408.
    EXPECT_EQ(SceneEditTool::DefaultLayerColour(32), 0x576FEFFFu);
}

TEST(EditToolLayers, ColoursMoveAwayFromBlackAndWhite) {
    SceneEditTool tool;
    struct Case {
        u32 given;
        u32 stored;
    };
    // Nearly black colours are raised by 0x10 per channel and white is lowered by as much, while
    // the middle tones keep their value. The alpha given is dropped: 0x80 and 0xAA are both stored
    // as 0xFF.
    const Case cases[] = {
        {0x000000FF, 0x101010FF}, {0xFFFFFFFF, 0xEFEFEFFF}, {0x80808080, 0x808080FF},
        {0x336699FF, 0x336699FF}, {0x0E0E0EFF, 0x1E1E1EFF}, {0x000000AA, 0x101010FF},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tool.SetLayerColour(0, c.given));
        EXPECT_EQ(tool.GetLayerColour(0), c.stored) << std::hex << c.given;
    }
}

TEST(EditToolLayers, RemovingKeepsTheCurrentLayer) {
    SceneEditTool tool;
    Name(tool, 5);
    tool.SetCurrentLayer(3);
    tool.RemoveLayer(3);  // the current one: nothing
    tool.RemoveLayer(5);  // beyond the count: nothing
    EXPECT_EQ(tool.GetLayerCount(), 5);
    tool.RemoveLayer(1);
    EXPECT_EQ(Names(tool), (std::vector<std::string>{"0", "2", "3", "4"}));
    // The current index drops from 3 to 2 because a layer below it went away; the name check shows
    // it is still the same layer.
    EXPECT_EQ(tool.GetCurrentLayer(), 2);
    EXPECT_STREQ(tool.GetLayerName(tool.GetCurrentLayer()).GetText(), "3");
    tool.RemoveLayer(3);  // above it: the index stays
    EXPECT_EQ(tool.GetCurrentLayer(), 2);

    tool.RemoveAllLayersButCurrent();
    EXPECT_EQ(Names(tool), std::vector<std::string>{"3"});
    EXPECT_EQ(tool.GetCurrentLayer(), 0);
}

TEST(EditToolLayers, SwapAndIndexChecks) {
    SceneEditTool tool;
    Name(tool, 3);
    Object* object = reinterpret_cast<Object*>(&tool);  // never dereferenced
    ASSERT_TRUE(tool.AddLayerObject(2, object));
    // The whole layer moves, its objects included, so the object added to layer 2 is found in
    // layer 0 afterwards.
    tool.SwapLayers(0, 2);
    tool.SwapLayers(1, 1);
    // Index 3 is one past the end, so this swap must change nothing, like the swap of a layer with
    // itself.
    tool.SwapLayers(1, 3);
    EXPECT_EQ(Names(tool), (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(tool.GetLayerObjectCount(0), 1u);
    EXPECT_EQ(tool.GetLayerObject(0, 0), object);

    ASSERT_TRUE(tool.SetLayerLocked(1, true));
    ASSERT_TRUE(tool.SetLayerFlag1(1, true));
    ASSERT_TRUE(tool.SetLayerFlag1(1, false));
    // Setting and clearing the other flag leaves the lock alone, so the two are held
    // independently.
    EXPECT_TRUE(tool.IsLayerLocked(1));
    EXPECT_FALSE(tool.IsLayerFlag1(1));

    // Out of range.
    EXPECT_STREQ(tool.GetLayerName(3).GetText(), "");
    EXPECT_EQ(tool.GetLayerColour(3), 0x808080FFu);
    EXPECT_FALSE(tool.IsLayerLocked(3));
    EXPECT_FALSE(tool.IsLayerFlag1(3));
    EXPECT_EQ(tool.GetLayerObjectCount(3), 0u);
    EXPECT_EQ(tool.GetLayerObject(3, 0), nullptr);
    // The layer exists here, but its single object has index 0.
    EXPECT_EQ(tool.GetLayerObject(0, 1), nullptr);
    EXPECT_FALSE(tool.SetLayerName(3, "x"));
    EXPECT_FALSE(tool.SetLayerColour(3, 0));
    EXPECT_FALSE(tool.SetLayerLocked(3, true));
    EXPECT_FALSE(tool.SetLayerFlag1(3, true));
    EXPECT_FALSE(tool.AddLayerObject(3, object));
    tool.SetCurrentLayer(2);
    tool.SetCurrentLayer(3);
    // The second call is ignored and not clamped or reset: the index set before it stays.
    EXPECT_EQ(tool.GetCurrentLayer(), 2);
    EXPECT_EQ(tool.GetLayer(3), nullptr);
}

TEST(EditToolLayers, CurrentLockedLayer) {
    SceneEditTool tool;
    Name(tool, 2);
    tool.SetLayerLocked(1, true);
    // Layer 0 is still current, so the lock on layer 1 does not count yet.
    EXPECT_FALSE(tool.IsCurrentLayerLocked());
    tool.SetCurrentLayer(1);
    EXPECT_TRUE(tool.IsCurrentLayerLocked());
}

}  // namespace
