// A tip of the sample tips HUD at 1024 x 600, drawn by the flow host once
// it has faded in and its light pulse is at full, against its reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDTipsTutoManager.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SampleHUD.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// The sample HUD's files (its font among them) in the kernel's root folder.
bool WriteSampleFont(std::string* error) {
    const sample_hud::PackFiles files = sample_hud::Files(error);
    if (files.empty()) {
        return false;
    }
    const std::filesystem::path root(Kernel::GetInstance()->GetRootFolder().GetText());
    for (const auto& [path, bytes] : files) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return true;
}

}  // namespace

TEST(TipsDisplayDraw, AShownTipWithItsLightAtFullMatchesItsReference) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.SetViewport(1024, 600));
    std::string error;
    ASSERT_TRUE(WriteSampleFont(&error)) << error;
    ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
    ASSERT_TRUE(flow.AddHUDTemplate("HUDTipsTuto", SampleTemplate("HUDTipsTuto")));
    flow.OverridePackage("peltoTools", "getLocalizedText", [&flow](i32, const Value*, Value* r) {
        // The first tip of the sample's English language file.
        r[0] = flow.Host().S("Draw a line with your finger to guide the lightning.");
        return 1;
    });
    flow.Attach(kHUDTipsTutoManager);
    flow.Tick();
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        ASSERT_TRUE(flow.Host()
                        .Call(Slot::hud_newTemplateInstance, {user, OVXX::S("HUDTipsTuto"), OVXX::S("TipsTuto")})
                        .results[0]
                        .IsTrue());
        // Placed as the in-game manager places it on this screen: its width
        // scaled by 4/3 over the screen's ratio.
        const Value root = flow.Host().Call(Slot::hud_getComponent, {user, OVXX::S("TipsTuto.Container")}).results[0];
        flow.Host().Call(Slot::hud_setComponentSize,
                         {root, OVXX::N(100.0f * 1.3333334f * 600.0f / 1024.0f), OVXX::N(100.0f)});
    }
    flow.SetVar(kHUDTipsTutoManager, "sHUDName", Arg::Text("TipsTuto"));
    flow.SetVar(kHUDTipsTutoManager, "sTipsBackGroundName", Arg::Text("TipsBackground"));
    flow.SetVar(kHUDTipsTutoManager, "sTipsLabelName", Arg::Text("TipsLabel"));
    flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(0.0f));
    flow.RunAs(kHUDTipsTutoManager, [] {
        HUDTipsTutoManager model;
        // One record: its text key, a 10 s display and the two images.
        const Value records = model.GetVariable(OVXX::S("tTipsTutoData"));
        OVXX::table.empty(records);
        for (const Value& item : {OVXX::N(8), OVXX::S("23_tip_01"), OVXX::N(10), OVXX::N(1), OVXX::S("TipsMainImage"),
                                  OVXX::S("TipsLightImage"), OVXX::N(0), OVXX::N(0)}) {
            OVXX::table.add(records, item);
        }
        model.SendStateChange(OVXX::S("tipsFadeIn"));
    });
    // The fade-in over 1 s at 4 frames a second.
    for (int frame = 0; frame < 12 && flow.State(kHUDTipsTutoManager) != "tipsDisplayed"; ++frame) {
        flow.Tick(0.25f);
    }
    ASSERT_EQ(flow.State(kHUDTipsTutoManager), "tipsDisplayed");
    HUDElement* light = flow.Component("TipsTuto.TipsLightImage");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(flow.Component("TipsTuto.TipsBackground")->GetOpacity(), 255);
    // One pulse a 2 s: at 2 s of display the light is at full.
    flow.SetVar(kHUDTipsTutoManager, "nDisplayTime", Arg::Number(1.5f));
    flow.Tick(0.5f);
    EXPECT_EQ(light->GetOpacity(), 255);
    EXPECT_TRUE(light->HasFlags(HUDElement::kFlagVisible));
    PNGImage image;
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(flow.DrawHUD(&image));
    }
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/ingame/references/tip-displayed.png", image, &why)) << why;
    ResourceFactory::RegisterClass(GFXFont::kType, nullptr);
}
