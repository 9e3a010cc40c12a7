// The sample pack's in-game cursor data: the tile bank "CursorFeedbacks"
// read by TilesManagerAI, its atlas, and the HUD templates of the touch
// echoes, the cursor and the tablet frames with the tags their models use.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SDK/OVXXSDK.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// Checks the cursor data from three sides: the tile bank as TilesManagerAI builds it, the tags
// found in instances of the HUD templates, and the atlas file's header and size. The first two run
// on a flow host, where documents, aliases and templates are registered before anything uses them.
// The atlas is checked on its bytes alone.
TEST(SampleCursorFeedbacks, TheBankBuildsTheTrailTileOfEightFrames) {
    FlowModelHost flow;
    flow.AddXMLResource("CursorFeedbacks", Document("CursorFeedbacks"));
    Object* manager = flow.AddSceneObject(100);
    u32 next = 201;
    std::map<u32, Object*> made;
    for (const sample_pack::TileObjectModel& m : sample_pack::kTileObjectModels) {
        const std::string model = m.ai;
        // Stands in for the tile models: creating the alias makes a scene object with the matching
        // AI model attached. The model name is copied into the capture because it ends with the
        // loop pass.
        flow.DefineAlias(m.model, [&flow, &next, &made, model] {
            Object* o = flow.AddSceneObject(next++);
            flow.Attach(model, o);
            // Kept by id, so the tile can be found again from the id text that the manager's table
            // gives.
            made[o->GetID()] = o;
            return o;
        });
    }
    flow.Attach("TilesManagerAI", manager);
    flow.Tick();
    flow.SendTo(manager, "TilesManagerAI", "onLoad", {Arg::Text("CursorFeedbacks")});
    flow.Flush();

    EXPECT_EQ(flow.KeysOf(manager, "TilesManagerAI", "htTiles"), (std::vector<std::string>{"CursorFeedback"}));
    EXPECT_EQ(flow.AtOf(manager, "TilesManagerAI", "htAtlases", sample_pack::kCursorFeedbacksAtlas),
              std::string("s:") + sample_pack::kCursorFeedbacksAtlas);
    // The entry reads as one leading character followed by the object's id, so parsing starts at
    // the second character: digits 201 lead to made[201]. An id that is not in the map yields
    // null, which the next assertion catches.
    const std::string described = flow.AtOf(manager, "TilesManagerAI", "htTiles", "CursorFeedback");
    ASSERT_GT(described.size(), 1u);
    Object* tile = made[static_cast<u32>(std::strtoul(described.c_str() + 1, nullptr, 10))];
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(flow.KeysOf(tile, "TilesAI", "htAnimationData"), (std::vector<std::string>{"GUI_Cursor_Trail"}));
    EXPECT_EQ(flow.ItemsOf(tile, "TilesAI", "tTilesEntries").size(), 8u);
    EXPECT_EQ(flow.VarOf(tile, "TilesAI", "sDefaultAnimation"), "s:GUI_Cursor_Trail");
    int atlasLines = 0;
    int warnings = 0;
    for (const std::string& line : flow.Host().LogTexts()) {
        atlasLines += line.find("Atlas of tile CursorFeedback is : CursorFeedbacksAtlas") != std::string::npos;
        // Any line with the tiles prefix or about a default animation counts as a warning here,
        // whatever its level.
        warnings += line.find("[TILES]") != std::string::npos || line.find("Default animation") != std::string::npos;
    }
    EXPECT_EQ(atlasLines, 1);
    EXPECT_EQ(warnings, 0);
}

TEST(SampleCursorFeedbacks, TheTemplatesHoldTheTagsTheModelsLookUp) {
    FlowModelHost flow;
    for (const char* name : {"HUDTabletCursor", "HUDInGameCursor", "HUDInGameFeedback"}) {
        std::string error;
        const std::string text = sample_pack::MenuHUDText(name, &error);
        ASSERT_FALSE(text.empty()) << error;
        ASSERT_TRUE(flow.AddHUDTemplate(name, text)) << name;
    }
    ScriptTestHost::Scope scope(flow.Host());
    const Value user0 = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    // The prefix goes in front of the template's tags, so CursorGroup under TouchFX is looked up
    // as TouchFX.CursorGroup. Instances with different prefixes can share one user.
    const auto instance = [&](const char* name, const char* prefix) {
        flow.Host().Call(Slot::hud_newTemplateInstance, {user0, OVXX::S(name), OVXX::S(prefix)}, true);
    };
    // Looks the component up by its full tag, then asks for its child count. The count comes back
    // as a float, hence the float values compared below.
    const auto children = [&](const char* tag) {
        const Value c = flow.Host().Call(Slot::hud_getComponent, {user0, OVXX::S(tag)}).results[0];
        return flow.Host().Call(Slot::hud_getContainerChildCount, {c}).results[0].ToNumber();
    };
    instance("HUDTabletCursor", "TouchFX");
    EXPECT_EQ(children("TouchFX.CursorGroup"), 12.0f);
    instance("HUDInGameCursor", "HUDInGameCursorPlayer1");
    for (const char* tag :
         {".Cursor", ".ArrowCursor", ".ArrowCursorLocked", ".CircleCursor", ".CircleCursorLocked", ".LockCursor",
          ".LockCursorLight1", ".LockCursorLight2", ".Indication_Kinect_Common_Feedback"}) {
        EXPECT_NE(flow.Component(std::string("HUDInGameCursorPlayer1") + tag), nullptr) << tag;
    }
    instance("HUDInGameFeedback", "Feedback");
    EXPECT_EQ(children("Feedback.TrailFrame"), 4.0f);
    EXPECT_EQ(children("Feedback.UltiFrame"), 4.0f);
}

TEST(SampleCursorFeedbacks, TheAtlasIsAnEightFrameTexture) {
    const sample_pack::PackFiles files = sample_pack::CursorFeedbacksAtlasFiles();
    const std::string path = std::string("Resources/Textures/") + sample_pack::kCursorFeedbacksAtlas + ".tga";
    bool found = false;
    for (const auto& [name, bytes] : files) {
        if (name == path) {
            found = true;
            // An 18-byte TGA header and 256 by 32 pixels of 4 bytes make 32786 bytes. Eight frames
            // side by side are 32 pixels wide each.
            ASSERT_EQ(bytes.size(), 18u + 256u * 32u * 4u);
            // Width and height are stored low byte first, so bytes 0 and 1 read as 0 + (1 << 8) =
            // 256.
            EXPECT_EQ(bytes[12] | (bytes[13] << 8), 256);
            EXPECT_EQ(bytes[14] | (bytes[15] << 8), 32);
        }
    }
    // Without this flag, a missing atlas would pass, since the checks in the loop would not run.
    EXPECT_TRUE(found);
}

}  // namespace
