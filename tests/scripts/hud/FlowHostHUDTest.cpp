// The flow host's HUD helpers: fixed-advance fonts, components by tag and
// the tree drawn headless.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "SDK/OVXXSDK.h"
#include "support/FlowModelHost.h"
#include "support/GLHeadless.h"
#include "support/OverlayProgramTexts.h"
#include "support/PNGImage.h"
#include "support/SampleHUD.h"
#include "support/SpecialProgramTexts.h"

using OVXX::S;
using ScriptAPI::Slot;

// The tests build a new FlowModelHost each, feed it small component texts as HUD templates, and
// then drive the HUD through script slots, either directly inside a ScriptTestHost::Scope or as an
// attached model through RunAs. Results are read back as slot results, trace lines, tree fields or
// pixels. SetViewport has to come before the tests that draw, because it brings up the device they
// draw on. Here a run of 30 glyphs must take three lines and a run of 10 must take one, which puts
// the room on a line between 10 and 14 glyphs.
TEST(FlowHostHUD, FixedFontLabelsWrapByGlyphCount) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.AddFixedFont("Fixed", 0.1f));
    // Glyphs a tenth of a line height wide, lines half the label's height:
    // a label about as wide as high holds 10 glyphs a line.
    ASSERT_TRUE(flow.AddHUDTemplate("HUDFont",
                                    "component Label label\nsize 0.22 0.25\ntextheight 0.5\nfont Fixed\n"
                                    "component Plain label\nsize 0.22 0.25\ntextheight 0.5\n"));
    ScriptTestHost::Scope scope(flow.Host());
    const OVXX::AIVariable user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    flow.Host().Call(Slot::hud_newTemplateInstance, {user, S("HUDFont"), S("F")}, true);
    ASSERT_NE(flow.Component("F.Label"), nullptr);
    EXPECT_EQ(flow.Component("F.NoSuch"), nullptr);
    // Fetches the component handle by tag, replaces its text with a run of x without spaces, so
    // that width alone can break it, and returns the line count the engine works out for that
    // text.
    auto lines = [&](const char* tag, size_t glyphs) {
        const OVXX::AIVariable label = flow.Host().Call(Slot::hud_getComponent, {user, S(tag)}).results[0];
        flow.Host().Call(Slot::hud_setLabelText, {label, flow.Host().S(std::string(glyphs, 'x'))}, true);
        return flow.Host().Call(Slot::hud_getLabelTextLineCount, {label}).results[0].GetNumber();
    };
    EXPECT_EQ(lines("F.Label", 30), 3.0f);
    EXPECT_EQ(lines("F.Label", 10), 1.0f);
    // A label without a font of its own counts no lines.
    EXPECT_EQ(lines("F.Plain", 30), 0.0f);
}

// The ratio is 1 until a viewport is set. Afterwards it is width over height, 1024 / 600 =
// 1.7066667, compared with float tolerance because the division is inexact, while the width comes
// back exactly.
TEST(FlowHostHUD, TheViewportIsReadFromTheHeadlessDevice) {
    FlowModelHost flow;
    {
        ScriptTestHost::Scope scope(flow.Host());
        EXPECT_EQ(flow.Host().Call(Slot::application_getCurrentUserViewportAspectRatio, {}).results[0].GetNumber(),
                  1.0f);
    }
    ASSERT_TRUE(flow.SetViewport(1024, 600));
    ScriptTestHost::Scope scope(flow.Host());
    EXPECT_FLOAT_EQ(flow.Host().Call(Slot::application_getCurrentUserViewportAspectRatio, {}).results[0].GetNumber(),
                    1.7066667f);
    EXPECT_EQ(flow.Host().Call(Slot::application_getCurrentUserViewportWidth, {}).results[0].GetNumber(), 1024.0f);
}

TEST(FlowHostHUD, HUDActionCallsAreTraced) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.AddHUDTemplate("HUDAct", "component Box container\naction pulse\ncommand <13><1,3>150\n"));
    // Creating the template instance is not among the traced slots, so it leaves no line in the
    // comparison below. The finish slot is traced but never called here, so a line for it would
    // show that stopping an action also finishes it.
    flow.TraceSlots({Slot::hud_callAction, Slot::hud_stopAction, Slot::hud_finishAction});
    flow.Attach("HUDManagerAI");
    flow.Tick();
    flow.RunAs("HUDManagerAI", [&] {
        const OVXX::AIVariable user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        OVXX::InvokeScriptAPI<1>(Slot::hud_newTemplateInstance, user, S("HUDAct"), S("A"));
        OVXX::hud.callAction(user, S("A.pulse"));
        OVXX::InvokeScriptAPI<0>(Slot::hud_stopAction, user, S("A.pulse"));
    });
    EXPECT_EQ(flow.TraceTexts("call "),
              (std::vector<std::string>{"call hud.callAction(u0, s:A.pulse)", "call hud.stopAction(u0, s:A.pulse)"}));
}

TEST(FlowHostHUD, ACalledActionRunsOverTicks) {
    FlowModelHost flow;
    // Wait 100 ms, then show the cursor.
    ASSERT_TRUE(flow.AddHUDTemplate("HUDWait",
                                    "component Box container\naction show\ncommand <13><1,3>100\n"
                                    "command <14><3,1>1\n"));
    flow.Attach("HUDManagerAI");
    flow.RunAs("HUDManagerAI", [&] {
        const OVXX::AIVariable user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        OVXX::InvokeScriptAPI<1>(Slot::hud_newTemplateInstance, user, S("HUDWait"), S("W"));
        // Hiding the cursor first gives the test a known start, so the 1 read at the end can only
        // come from the action.
        OVXX::hud.setCursorVisible(user, OVXX::B(false));
        OVXX::hud.callAction(user, S("W.show"));
    });
    const HUDTree* tree = flow.MainUser()->hudTree;
    ASSERT_NE(tree, nullptr);
    // The ticks add up to 0.05, 0.11 and 0.12 s against a wait of 0.1 s. The first must leave the
    // cursor hidden. The last gives the command after the wait one more frame to run, so the test
    // does not fix which of the two later ticks shows the cursor.
    flow.Tick(0.05f);
    EXPECT_EQ(tree->input.cursorVisible, 0);
    flow.Tick(0.06f);
    flow.Tick(0.01f);
    EXPECT_EQ(tree->input.cursorVisible, 1);
}

// The tree drawn on the headless device: a red half and a green corner
// (the overlay doubles colours: 0x80 is full) over the black clear.
TEST(FlowHostHUD, TheHUDTreeIsDrawnAndReadBack) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.SetViewport(128, 128));
    // Positions are centres in a space from -1 to 1 with y upwards. Left covers x from -1 to 0,
    // which is pixel columns 0 to 63 of 128. Corner covers 0.5 to 1 on both axes, which is columns
    // 96 to 127 and the top 32 rows.
    ASSERT_TRUE(flow.AddHUDTemplate("HUDDraw",
                                    "component Left container\nposition -0.5 0\nsize 1 2\nbackground 800000FF\n"
                                    "border 00000000\n"
                                    "component Corner container\nposition 0.75 0.75\nsize 0.5 0.5\n"
                                    "background 008000FF\nborder 00000000\n"));
    {
        ScriptTestHost::Scope scope(flow.Host());
        const OVXX::AIVariable user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        flow.Host().Call(Slot::hud_newTemplateInstance, {user, S("HUDDraw"), S("D")}, true);
    }
    ASSERT_NE(flow.Component("D.Left"), nullptr);
    PNGImage image;
    ASSERT_TRUE(flow.DrawHUD(&image));
    ASSERT_EQ(image.width, 128u);
    ASSERT_EQ(image.height, 128u);
    // Rows from the top.
    const u8* left = image.Pixel(10, 64);
    EXPECT_GE(left[0], 250);
    EXPECT_LE(left[1], 5);
    const u8* corner = image.Pixel(120, 8);
    EXPECT_GE(corner[1], 250);
    EXPECT_LE(corner[0], 5);
    const u8* clear = image.Pixel(80, 100);
    EXPECT_LE(clear[0] + clear[1] + clear[2], 10);
}

// The sample HUD drawn by the host matches the reference the renderer's
// own headless test draws it to.
TEST(FlowHostHUD, TheSampleHUDDrawsAsItsReference) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.SetViewport(128, 128));
    std::string error;
    const sample_hud::PackFiles files = sample_hud::Files(&error);
    ASSERT_EQ(files.size(), 2u) << error;
    const std::filesystem::path root(Kernel::GetInstance()->GetRootFolder().GetText());
    // The pack's files are written below the kernel's root folder under their own relative paths,
    // before the template is instantiated. The stream is a temporary, so it is flushed and closed
    // at the end of its statement.
    for (const auto& [path, bytes] : files) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Registers the creator for font resources for this test. The registration is global to the
    // factory, so the last line of the test sets it back to null and later tests do not inherit
    // it.
    ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
    {
        ScriptTestHost::Scope scope(flow.Host());
        const OVXX::AIVariable user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        flow.Host().Call(Slot::hud_newTemplateInstance,
                         {user, S(sample_hud::kTemplateName), S(sample_hud::kTemplateName)}, true);
    }
    PNGImage image;
    // Each pass overwrites the image, so the comparison sees the third frame, after three ticks
    // and two earlier draws.
    for (int frame = 0; frame < 3; ++frame) {
        flow.Tick();
        ASSERT_TRUE(flow.DrawHUD(&image));
    }
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/HighLevel/Rendering/references/sample-hud.png", image, &why)) << why;
    ResourceFactory::RegisterClass(GFXFont::kType, nullptr);
}

// The renderer's own HUD pass on the device SetViewport brought up, as the
// screen drawing tests call it: panels without an image take their colour
// at alpha 255 as at 180 (a x a / 255 of it over the black clear), where
// both drew black before the device could make its white texture.
TEST(FlowHostHUD, TheRendererDrawsPanelsInTheirColourAtEveryAlpha) {
    FlowModelHost flow;
    ASSERT_TRUE(flow.SetViewport(128, 128));
    ASSERT_TRUE(flow.AddHUDTemplate("HUDAlpha",
                                    "component Opaque container\nposition -0.5 0\nsize 1 2\nbackground 804020FF\n"
                                    "border 00000000\n"
                                    "component Faded container\nposition 0.5 0\nsize 1 2\nshape 2\n"
                                    "background 804020B4\nborder 00000000\n"));
    {
        ScriptTestHost::Scope scope(flow.Host());
        const OVXX::AIVariable user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        flow.Host().Call(Slot::hud_newTemplateInstance, {user, S("HUDAlpha"), S("A")}, true);
    }
    flow.Tick();
    // The program texts are installed before the renderer is made and draws. At the end the order
    // is reversed: the renderer goes first, then the device's shader programs, then the special
    // texts.
    InstallSpecialProgramTexts();
    InstallOverlayProgramTexts();
    GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    Renderer* renderer = MEM_NEW(kMemoryTagNone, Renderer);
    renderer->device = device;
    PNGImage image;
    ASSERT_TRUE(device->BeginFrame(true, true, true));
    ASSERT_TRUE(device->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
    renderer->hud->QueueTree(flow.MainUser()->hudTree);
    // Drawing and reading are expectations, not assertions, so a failure here still reaches
    // EndFrame and the clean-up below. The window is read before the frame ends.
    EXPECT_TRUE(renderer->hud->Draw(true));
    EXPECT_TRUE(ReadWindow(device, &image));
    device->EndFrame();
    device->ResetRenderState();
    MEM_DELETE(renderer);
    device->ReleaseShaderPrograms();
    RemoveSpecialProgramTexts();
    // Asserted before pixels are taken, since a failed read would leave no 128-pixel image to
    // index.
    ASSERT_EQ(image.width, 128u);
    struct Expected {
        u32 x;
        int red, green, blue;
    };
    // 180 x 180 / 255 = 127: half of FF8040.
    for (const Expected& e : {Expected{30, 255, 128, 64}, Expected{96, 127, 64, 32}}) {
        const u8* p = image.Pixel(e.x, 64);
        EXPECT_NEAR(p[0], e.red, 2) << e.x;
        EXPECT_NEAR(p[1], e.green, 2) << e.x;
        EXPECT_NEAR(p[2], e.blue, 2) << e.x;
    }
}
