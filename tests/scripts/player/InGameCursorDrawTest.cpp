// The sample pack's in-game cursor in cursor play drawn at 256 x 160
// through the HUD overlay on Mesa's software rasteriser: the cursor shown
// under the pointer, against its reference image.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/FlowModelHost.h"
#include "support/GLHeadless.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SpecialProgramTexts.h"

namespace {

using Arg = ScriptTestHost::Arg;

// Draws the cursor for real and compares the pixels with a stored image. The model runs first: it
// is attached to user 1, initialised, shown and placed. Only then is a renderer built around the
// kernel's graphics device, and it draws the HUD tree within a single frame.
TEST(InGameCursorDraw, TheCursorIsDrawnUnderThePointer) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.SetViewport(256, 160));
    ASSERT_TRUE(flow.AddHUDTemplate("HUDInGameCursor", SampleTemplate("HUDInGameCursor")));
    flow.AddSceneObject(900);
    Scene* scene = flow.Host().GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene1")));
    ASSERT_NE(scene, nullptr);
    GamePlayer* player = flow.AddUser(1);
    player->SetScene(scene);
    flow.Attach("InGameCursorAI", player);
    flow.Tick();
    const auto send = [&](const char* handler, const std::vector<Arg>& arguments) {
        flow.Send("InGameCursorAI", handler, arguments, player);
        flow.Flush();
        flow.Flush();
    };
    send("onInitialize", {Arg::Number(1)});
    send("onSetHUDCursorVisible", {Arg::Boolean(true)});
    // Positions run from -1 to 1 on both axes, so this is 75 % across and 37.5 % up the HUD's
    // percent scale.
    send("onSetHUDCursorPosition", {Arg::Number(0.5f), Arg::Number(-0.25f)});
    flow.Tick();

    // The program texts are installed before the renderer exists and removed only after the device
    // has released its programs.
    InstallSpecialProgramTexts();
    InstallOverlayProgramTexts();
    Renderer* renderer = MEM_NEW(kMemoryTagNone, Renderer);
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    renderer->device = device;
    PNGImage image;
    ASSERT_TRUE(device->BeginFrame(true, true, true));
    ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
    // The model sits on user 1, but its components live in the main user's HUD tree, so that is
    // the tree to draw.
    renderer->hud->QueueTree(flow.MainUser()->hudTree);
    EXPECT_TRUE(renderer->hud->Draw(true));
    // The pixels are read while the frame is still open, before EndFrame.
    ASSERT_TRUE(ReadWindow(device, &image));
    device->EndFrame();
    device->ResetRenderState();
    MEM_DELETE(renderer);
    device->ReleaseShaderPrograms();
    RemoveSpecialProgramTexts();
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/player/references/ingame-cursor.png", image, &why)) << why;
    // Detaches the player from the scene before the host that holds both is destroyed.
    player->SetScene(nullptr);
}

}  // namespace
