// The sample pack's tablet main menu at 1024 x 600 in tablet mode, drawn by
// the flow host: registered under the non-tablet name, localised with the
// sample font under the menus' three font names, the PC parts shown and
// the container sized to the tablet design ratio, against its reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "HUDManagerAIHost.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "support/LentScreenInput.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SampleHUD.h"

using namespace hud_test;

namespace {

// The sample font written into the kernel's root folder under each of the
// menus' font names, as the sample pack ships it.
bool WriteMenuFonts(std::string* error) {
    return sample_data::WriteFontAs({"Dalek_Stroke", "Basic_Comical_NC", "Basic_Comical_Stroke_NC"}, error);
}

}  // namespace

TEST(HUDManagerAITabletDraw, TheTabletMainMenuShownMatchesItsReference) {
    HUDHost host;
    host.SetTablet(true);
    // The words of the sample's English language file.
    host.translations = {
        {"lbl_menu_main_title", "Korva Siege"}, {"lbl_play", "Play"}, {"lbl_hint_validate", "Click to choose"}};
    ASSERT_TRUE(host.flow.SetViewport(1024, 600));
    std::string error;
    ASSERT_TRUE(WriteMenuFonts(&error)) << error;
    ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuMainTablet", SampleTemplate("HUDMenuMainTablet")));
    host.flow.SetOSType(23);
    host.Start();
    host.Send("onAddHUDInstance",
              {Arg::Text("HUDMenuMainTablet"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("HUDMenuMain")});
    EXPECT_EQ(host.LabelText("HUDMenuMain.Common_Label_Title"), "Korva Siege");
    EXPECT_EQ(host.LabelText("HUDMenuMain.Common_Label_Hint_PC"), "Click to choose");
    const std::vector<float> size = host.Size("HUDMenuMain.Container");
    ASSERT_EQ(size.size(), 2u);
    EXPECT_NEAR(size[0], 94.21875f, 1e-3f);
    host.SetVisible("HUDMenuMain.Container", true);
    PNGImage image;
    for (int frame = 0; frame < 3; ++frame) {
        host.flow.Tick();
        ASSERT_TRUE(host.flow.DrawHUD(&image));
    }
    ASSERT_EQ(image.width, 1024u);
    ASSERT_EQ(image.height, 600u);
    // 94.2 % of the width: the 30 outer columns each side stay clear.
    for (const u32 x : {10u, 1013u}) {
        const u8* outside = image.Pixel(x, 300);
        EXPECT_LE(outside[0] + outside[1] + outside[2], 10) << x;
    }
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/hud/references/menu-main-tablet.png", image, &why)) << why;
    ResourceFactory::RegisterClass(GFXFont::kType, nullptr);
}

// A touch pressed and released over the play button through the platform
// queue, the input device and the tree's own pointer path: the button's
// actions reach the menu input router as user events, the router hands
// them to the input manager, which sends them back for player 1, and the
// HUD manager tells the screen's owner at once.
TEST(HUDManagerAITabletPointer, ATouchOverThePlayButtonReachesTheMainMenu) {
    const bool ownPlatform = !Platform::IsInitialized();
    if (ownPlatform) {
        ASSERT_TRUE(Platform::Init());
    }
    INPDevice::ResetMotionRecord();
    {
        HUDHost host;
        host.SetTablet(true);
        const float touch = peltoInput::kInputTouch.GetNumber();
        host.input = touch;
        host.flow.OverridePackage("korvaGame", "getPlayerInput", [touch](i32, const Value*, Value* r) {
            r[0] = OVXX::N(touch);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        host.flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* r) {
            r[0] = OVXX::B(true);
            return 1;
        });
        ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuMainTablet", SampleTemplate("HUDMenuMainTablet")));
        host.flow.SetOSType(23);
        host.flow.Attach(kHUDManagerAI);
        host.flow.Attach("MenuManagerAI");
        host.flow.Attach("InputManager");
        host.flow.Attach("MainMenuAI");
        host.flow.Tick();
        host.flow.Send("InputManager", "onEnable", {Arg::Boolean(true)});
        host.flow.SetVar(kHUDManagerAI, "nViewportRatio", Arg::Number(kRatio1024x600));
        host.Send("onAddHUDInstance",
                  {Arg::Text("HUDMenuMainTablet"), Arg::Text("MainMenuAI"), Arg::Nil(), Arg::Text("HUDMenuMain")});
        host.SetVisible("HUDMenuMain.Container", true);
        host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(10.0f));

        LentScreenInput input;
        ASSERT_TRUE(input.Lend(1024, 600));
        INPDevice* device = input.Device();
        auto frame = [&] {
            device->INPDevice::Update();
            host.flow.MainUser()->hudTree->UpdateFromInput(false);
            host.flow.Tick();
        };
        // At the play button's centre.
        auto post = [&](i32 code) { ASSERT_TRUE(input.Post(code, 512, 300)); };
        frame();
        host.flow.ClearTrace();
        post(Platform::kScreenTouchDown);
        frame();
        post(Platform::kScreenTouchUp);
        for (int i = 0; i < 6; ++i) {
            frame();
        }
        const std::string tag = "HUDMenuMain.Common_Button_Idle_Play_PC";
        // The press enters the button (its enter action), the release clicks it.
        EXPECT_EQ(host.flow.TraceTexts("send u0 InputManager.onMouseOnButton(s:" + tag + ", b:1"),
                  (Texts{"send u0 InputManager.onMouseOnButton(s:" + tag + ", b:1)"}));
        EXPECT_EQ(host.flow.TraceTexts("now u0 MainMenuAI.onEnterButton"),
                  (Texts{"now u0 MainMenuAI.onEnterButton(n:5, s:" + tag + ")"}));
        EXPECT_EQ(host.flow.TraceTexts("send u0 InputManager.onClickedButton"),
                  (Texts{"send u0 InputManager.onClickedButton(s:" + tag + ", b:0)"}));
        EXPECT_EQ(host.flow.TraceTexts("now u0 MainMenuAI.onClickedButton"),
                  (Texts{"now u0 MainMenuAI.onClickedButton(n:5, s:" + tag + ")"}));

        input.GiveBack();
    }
    INPDevice::ResetMotionRecord();
    if (ownPlatform) {
        Platform::Shutdown();
    }
}

// The main menu's container on three displays, placed at the design ratio
// (full height on the wider ones, full width on the portrait one), and a
// touch at the middle of the campaign button as drawn there (left of the
// middle, above it) clicks that button: the taps land where the menus are
// drawn on every display.
TEST(HUDManagerAITabletPointer, ATouchOnTheCampaignButtonClicksItOnEveryDisplay) {
    const bool ownPlatform = !Platform::IsInitialized();
    if (ownPlatform) {
        ASSERT_TRUE(Platform::Init());
    }
    struct Display {
        u32 width;
        u32 height;
        float containerWidth;   // percent of the display
        float containerHeight;  // percent of the display
    };
    const Display displays[] = {{1024, 600, 94.21875f, 100.0f},
                                {600, 1024, 100.0f, 600.0f / 1024.0f * 100.5f / 1.6f},
                                {1280, 720, 1.6f * 100.5f / (1280.0f / 720.0f), 100.0f}};
    for (const Display& d : displays) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        INPDevice::ResetMotionRecord();
        HUDHost host;
        host.SetTablet(true);
        const float touch = peltoInput::kInputTouch.GetNumber();
        host.input = touch;
        host.flow.OverridePackage("korvaGame", "getPlayerInput", [touch](i32, const Value*, Value* r) {
            r[0] = OVXX::N(touch);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        host.flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* r) {
            r[0] = OVXX::B(true);
            return 1;
        });
        ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuMainTablet", SampleTemplate("HUDMenuMainTablet")));
        ASSERT_TRUE(host.flow.SetViewport(d.width, d.height));
        host.flow.SetOSType(23);
        host.flow.Attach(kHUDManagerAI);
        host.flow.Attach("MenuManagerAI");
        host.flow.Attach("InputManager");
        host.flow.Attach("MainMenuAI");
        host.flow.Tick();
        host.flow.Send("InputManager", "onEnable", {Arg::Boolean(true)});
        host.flow.SetVar(kHUDManagerAI, "nViewportRatio",
                         Arg::Number(static_cast<float>(d.width) / static_cast<float>(d.height)));
        host.Send("onAddHUDInstance",
                  {Arg::Text("HUDMenuMainTablet"), Arg::Text("MainMenuAI"), Arg::Nil(), Arg::Text("HUDMenuMain")});
        const std::vector<float> size = host.Size("HUDMenuMain.Container");
        ASSERT_EQ(size.size(), 2u);
        EXPECT_NEAR(size[0], d.containerWidth, 1e-3f);
        EXPECT_NEAR(size[1], d.containerHeight, 1e-3f);
        host.SetVisible("HUDMenuMain.Container", true);
        host.flow.SetVar(kHUDManagerAI, "nNbFramesSinceLastReceivedAction", Arg::Number(10.0f));

        LentScreenInput input;
        ASSERT_TRUE(input.Lend(d.width, d.height));
        INPDevice* device = input.Device();
        auto frame = [&] {
            device->INPDevice::Update();
            host.flow.MainUser()->hudTree->UpdateFromInput(false);
            host.flow.Tick();
        };
        // The campaign button sits at (-0.6, 0.3) of the container, whose
        // half-extents are half its size.
        const float x = 0.5f * static_cast<float>(d.width) * (1.0f - 0.6f * d.containerWidth / 100.0f);
        const float y = 0.5f * static_cast<float>(d.height) * (1.0f - 0.3f * d.containerHeight / 100.0f);
        auto post = [&](i32 code) {
            ASSERT_TRUE(input.Post(code, static_cast<i32>(x), static_cast<i32>(y)));
        };
        frame();
        host.flow.ClearTrace();
        post(Platform::kScreenTouchDown);
        frame();
        post(Platform::kScreenTouchUp);
        for (int i = 0; i < 6; ++i) {
            frame();
        }
        EXPECT_EQ(host.flow.TraceTexts("now u0 MainMenuAI.onClickedButton"),
                  (Texts{"now u0 MainMenuAI.onClickedButton(n:5, s:HUDMenuMain.CommonTablet_Button_Text_Idle_Campaign)"}));
        input.GiveBack();
    }
    INPDevice::ResetMotionRecord();
    if (ownPlatform) {
        Platform::Shutdown();
    }
}
