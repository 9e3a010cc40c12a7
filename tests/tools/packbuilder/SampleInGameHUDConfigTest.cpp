// The sample pack's in-game HUD sets: the configuration document and the
// placement and HUD templates it names, loaded by the real in-game HUD
// manager on the flow host as the single-player tablet start loads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "SamplePack.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kManager = "HUDManagerInGameAI";
constexpr const char* kConfig = "InGameHUDConfig";

class SampleInGameHUDConfig : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(flow.SetViewport(1024, 600));
        for (const char* name : sample_pack::kInGameHUDs) {
            std::string error;
            const std::string text = sample_pack::MenuHUDText(name, &error);
            ASSERT_FALSE(text.empty()) << error;
            ASSERT_TRUE(flow.AddHUDTemplate(name, text)) << name;
        }
        std::string error;
        for (const auto& [path, bytes] : sample_pack::FlowDocumentFiles(&error)) {
            if (path == std::string("Resources/XML/") + kConfig + ".xml") {
                flow.AddXMLResource(kConfig, std::string(bytes.begin(), bytes.end()));
                found = true;
            }
        }
        ASSERT_TRUE(found) << error;
        flow.Attach(kManager);
        flow.Tick();
        flow.SetVar(kManager, "nBaseRatio", Arg::Number(4.0f / 3.0f));
        flow.SetVar(kManager, "nCurrentRatio", Arg::Number(1024.0f / 600.0f));
        from = flow.Host().LogTexts().size();
    }

    void LoadTemplate(const char* name, const char* placement) {
        flow.Send(kManager, "onLoadTemplate",
                  {Arg::Text(name), Arg::Text(kConfig), Arg::Boolean(true), Arg::Text(placement)});
        flow.Flush();
    }
    std::vector<std::string> Lines() {
        const std::vector<std::string> all = flow.Host().LogTexts();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {user, OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue();
    }

    FlowModelHost flow;
    bool found = false;
    size_t from = 0;
};

// The single-player tablet set: the shared HUD of play and the touch
// player's HUDs load once each, the HUD of play is placed by its percent
// container, the placements are hidden, and no step is refused.
TEST_F(SampleInGameHUDConfig, SinglePlayerTabletSetLoadsAndPlacesTheHUD) {
    LoadTemplate("InGameSingle", "HUDInGameSingleTablet");
    flow.Send(kManager, "onLoadPlayerConfig", {Arg::Number(1.0f), Arg::Text("SingleTouch"), Arg::Text("InGameSingle")});
    flow.Flush();
    LoadTemplate("BoatMiniGameTablet", "HUDMiniGameTablet");
    LoadTemplate("TipsTuto", "");

    const std::vector<std::string> lines = Lines();
    for (const char* hud : {"Hud", "Arcane1", "Arcane2", "TabletCenter", "PassifConso"}) {
        const std::string loaded =
            std::string("[HUD] HUDManagerInGameAI: Has correctly loaded hud HUDInGame") + hud + " with prefix " + hud;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), loaded), 1) << hud;
        EXPECT_TRUE(Visible(std::string(hud) + ".Container")) << hud;
    }
    for (const std::string& line : lines) {
        for (const char* refusal : {"error", "not found", "not registered", "No placement", "No player config",
                                    "There is only", "already registered", "No template", "has no attribute"}) {
            EXPECT_EQ(line.find(refusal), std::string::npos) << line;
        }
    }
    EXPECT_FALSE(Visible("HUDInGameSingleTablet.Container"));
    EXPECT_FALSE(Visible("HUDMiniGameTablet.Container"));
    // The placement's full-screen container at 4:3 in a 1024 x 600 view.
    ScriptTestHost::Scope scope(flow.Host());
    const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    const Value root = flow.Host().Call(Slot::hud_getComponent, {user, OVXX::S("Hud.Container")}).results[0];
    const std::vector<float> size = flow.Host().Call(Slot::hud_getComponentSize, {root}).Numbers();
    ASSERT_EQ(size.size(), 2u);
    EXPECT_NEAR(size[0], 100.0f * (4.0f / 3.0f) / (1024.0f / 600.0f), 0.01f);
    EXPECT_NEAR(size[1], 100.0f, 0.01f);
}

}  // namespace
