// The sample pack's tablet screens drawn at 1024 x 600 through the HUD
// overlay on Mesa's software rasteriser: a slide half way from the main
// menu to the endless menu inside the vertical bands, and a Confirm popup
// over the main menu, each against its reference image.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "HUDManagerAIHost.h"
#include "support/GLHeadless.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SpecialProgramTexts.h"

using namespace hud_test;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Draws HUD screens through a Renderer into an image and compares it with a stored reference.
// SetUp picks tablet mode and the viewport, loads the templates, starts the HUD manager with the
// main and endless menus, and installs the program texts before it makes the renderer. Each test
// then brings the HUD to the moment it wants with messages and ticks, calls Draw once and matches
// the image. TearDown deletes the renderer first, then releases the device's shader programs and
// removes the special program texts.
class ScreenTransitionDraw : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetTablet(true);
        ASSERT_TRUE(host.flow.SetViewport(1024, 600));
        ASSERT_TRUE(host.flow.AddFixedFont("Dalek_Stroke", 0.1f));
        // The bands' template must be known before onStart: tablet mode at 1024 x 600 is wider
        // than the 1280 x 800 design, so the manager asks for the vertical bands there.
        for (const char* name : {"HUDMenuMainTablet", "HUDMenuEndlessTablet", "HUDBandsVerticalTablet",
                                 "HUDPopupMenuTablet", "HUDPopupBackground"}) {
            ASSERT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
        }
        host.flow.SetOSType(23);
        host.flow.Attach(kHUDManagerAI);
        host.flow.Attach(kOwner);
        host.flow.Tick();
        // False picks the plain bands and not the black ones, whose template is not loaded here.
        host.Send("onStart", {Arg::Boolean(false)});
        // The last argument is the instance's name, so later tags read HUDMenuMain.Container,
        // without the template's Tablet ending.
        host.Send("onAddHUDInstance",
                  {Arg::Text("HUDMenuMainTablet"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("HUDMenuMain")});
        host.Send("onAddHUDInstance",
                  {Arg::Text("HUDMenuEndlessTablet"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("HUDMenuEndless")});
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        // The device belongs to the kernel; the renderer only borrows it, and TearDown goes on
        // using it after the renderer is gone.
        renderer->device = Kernel::GetInstance()->GetGraphicsDevice();
    }
    void TearDown() override {
        MEM_DELETE(renderer);
        Kernel::GetInstance()->GetGraphicsDevice()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
    }
    void Draw() {
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
        renderer->hud->QueueTree(host.flow.MainUser()->hudTree);
        EXPECT_TRUE(renderer->hud->Draw(true));
        // The pixels are read while the frame is still open, after the HUD is drawn and before
        // EndFrame.
        ASSERT_TRUE(ReadWindow(device, &image));
        device->EndFrame();
        device->ResetRenderState();
    }

    HUDHost host;
    Renderer* renderer = nullptr;
    PNGImage image;
};

}  // namespace

TEST_F(ScreenTransitionDraw, HalfWayFromTheMainMenuToTheEndlessMenuInsideTheBands) {
    host.SetVisible("HUDMenuMain.Container", true);
    // At speed 1 a slide lasts one second, so the 0.5 s below stop it half way.
    host.flow.SetVar(kHUDManagerAI, "nAnimationHUDSpeed", Arg::Number(1.0f));
    // Way 1 on axis 1 moves both screens towards higher x: a menu leaving from 50 goes to 150 and
    // the new one comes from -50 to 50, so half way they stand near 100 and 0.
    host.Send("onAnimateHUDMenu", {Arg::Text("HUDMenuMain.Container"), Arg::Text("HUDMenuEndless.Container"),
                                   Arg::Number(1), Arg::Number(1)});
    host.flow.RunFor(0.5f);
    // A slide that had already ended would leave only the endless menu to draw, so the state is
    // checked first.
    ASSERT_EQ(host.flow.State(kHUDManagerAI), "AnimationHUD");
    Draw();
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/hud/references/slide-main-endless.png", image, &why)) << why;
}

TEST_F(ScreenTransitionDraw, AConfirmPopupOverTheMainMenu) {
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDPopupMenuTablet", SampleTemplate("HUDPopupMenuTablet")));
    host.flow.Attach("GenericPopupAI");
    host.flow.Tick();
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        // The first pair spells out its type so that the list's element type can be deduced; the
        // second is then converted to it. The instances are made straight through the slot, before
        // the manager is told of the popup as already created.
        for (const auto& [name, prefix] : {std::pair<const char*, const char*>{"HUDPopupMenuTablet", "HUDPopupMenu"},
                                           {"HUDPopupBackground", "HUDPopupBackground"}}) {
            host.flow.Host().Call(Slot::hud_newTemplateInstance, {host.UserHandle(), S(name), S(prefix)}, true);
        }
    }
    host.Send("onAddAlreadyCreatedHUDInstance", {Arg::Text("HUDPopupMenu"), Arg::Text("GenericPopupAI")});
    host.SetVisible("HUDMenuMain.Container", true);
    // The focus starts on a main menu button, so the check below proves that the popup moved it to
    // its own "no" button.
    host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text("HUDMenuMain.Common_Button_Idle_Play_PC"));
    host.flow.Send("GenericPopupAI", "onStart");
    // Type 0 is the Confirm popup.
    host.flow.Send("GenericPopupAI", "onCreatePopup", {Arg::Number(0.0f), Arg::Text("lbl_confirm_quit")});
    host.flow.Flush();
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.Visible("HUDPopupMenu.Confirm"), "1");
    EXPECT_EQ(host.Visible("HUDPopupBackground.Container"), "1");
    EXPECT_EQ(host.flow.Var(kHUDManagerAI, "sButtonTag"), "s:HUDPopupMenu.Common_Button_Text_Idle_no");
    Draw();
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/hud/references/confirm-over-main.png", image, &why)) << why;
}
