// The boat mini-game's result in the sample's HUD: its message, the
// in-game text pop-up placed by the HUD manager as it places a menu, stays
// clear of the end-of-game title of the centre panel, which the in-game
// manager places in its 4:3 frame. The two can show at once: a countdown
// that ends while the result fades shows the victory under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "HUDManagerAIHost.h"
#include "support/SampleData.h"

using namespace hud_test;
using ScriptAPI::Slot;

namespace {

struct Extent {
    float bottom;
    float top;
};

Extent VerticalExtent(const HUDElement* c, float inverseAspectRatio) {
    const float low = c->GetScreenPosition(Vector2{-1.0f, -1.0f}, inverseAspectRatio).y;
    const float high = c->GetScreenPosition(Vector2{1.0f, 1.0f}, inverseAspectRatio).y;
    return {std::min(low, high), std::max(low, high)};
}

// The in-game HUDs of the single-player tablet game, loaded as the in-game
// HUD's set-up loads them (HUDInGame: the template "InGameSingle" on its
// tablet placement, then player 1's "SingleTouch" configuration).
constexpr const char* kInGameTemplates[] = {"HUDInGameSingleTablet", "HUDInGameHud",          "HUDInGameArcane1",
                                            "HUDInGameArcane2",      "HUDInGameChangeArcane", "HUDInGameTabletCenter",
                                            "HUDInGamePassifConso",  "HUDInGameFeedback"};

}  // namespace

TEST(SampleBoatResultLayout, NoBoatSunkMessageBoxStaysClearOfTheVictoryTitle) {
    const struct {
        const char* name;
        u16 width;
        u16 height;
    } displays[] = {{"1024x600", 1024, 600}, {"1280x720", 1280, 720}, {"1024x768", 1024, 768}, {"600x1024", 600, 1024}};
    for (const auto& display : displays) {
        SCOPED_TRACE(display.name);
        auto host = std::make_unique<HUDHost>();
        host->SetTablet(true);
        ASSERT_TRUE(host->flow.SetViewport(display.width, display.height));
        for (const char* font : {"Dalek_Stroke", "DejaVuSans"}) {
            ASSERT_TRUE(host->flow.AddFixedFont(font, 0.1f));
        }
        ASSERT_TRUE(host->flow.AddHUDTemplate("HUDPopupInGameTablet", SampleTemplate("HUDPopupInGameTablet")));
        for (const char* name : kInGameTemplates) {
            const std::string text = SampleTemplate(name);
            ASSERT_FALSE(text.empty()) << name;
            ASSERT_TRUE(host->flow.AddHUDTemplate(name, text)) << name;
        }
        host->flow.AddXMLResource("InGameHUDConfig", sample_data::Document("InGameHUDConfig"));
        host->flow.Attach(kHUDManagerAI);
        host->flow.Attach(kHUDManagerInGameAI);
        host->flow.Attach(kOwner);
        host->flow.Tick();

        // The menus' manager places the pop-up for the ratio it measures.
        float ratio = 0.0f;
        {
            ScriptTestHost::Scope scope(host->flow.Host());
            ratio =
                host->flow.Host().Call(Slot::application_getCurrentUserViewportAspectRatio, {}).results[0].GetNumber();
        }
        host->flow.SetVar(kHUDManagerAI, "nViewportRatio", Arg::Number(ratio));
        host->Send("onAddHUDInstance",
                   {Arg::Text("HUDPopupInGameTablet"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("HUDPopupInGame")});
        // The in-game manager's base ratio in tablet mode (MainAI sends it
        // once the models are attached), then the in-game HUDs.
        host->flow.Send(kHUDManagerInGameAI, "onSetBaseRatio", {Arg::Number(4.0f / 3.0f)});
        host->flow.Send(kHUDManagerInGameAI, "onLoadTemplate",
                        {Arg::Text("InGameSingle"), Arg::Text("InGameHUDConfig"), Arg::Boolean(true),
                         Arg::Text("HUDInGameSingleTablet")});
        host->flow.Flush();
        host->flow.Send(kHUDManagerInGameAI, "onLoadPlayerConfig",
                        {Arg::Number(1.0f), Arg::Text("SingleTouch"), Arg::Text("InGameSingle")});
        host->flow.Flush();

        const HUDElement* popup = host->flow.Component("HUDPopupInGame.Container");
        const HUDElement* message = host->flow.Component("HUDPopupInGame.Text");
        const HUDElement* centre = host->flow.Component("TabletCenter.Container");
        const HUDElement* title = host->flow.Component("TabletCenter.InGameTabletCenter_Label_Victory");
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(message, nullptr);
        ASSERT_NE(centre, nullptr);
        ASSERT_NE(title, nullptr);
        // The tree takes the display's ratio as a frame of the HUD does.
        HUDTree* tree = host->flow.MainUser()->hudTree;
        tree->SetAspectRatio(ratio);
        const float inverse = tree->GetInverseAspectRatio();
        const Extent shown = VerticalExtent(message, inverse);
        const Extent victory = VerticalExtent(title, inverse);
        EXPECT_TRUE(shown.bottom >= victory.top || shown.top <= victory.bottom)
            << "message " << shown.bottom << ".." << shown.top << ", title " << victory.bottom << ".." << victory.top;
    }
}
