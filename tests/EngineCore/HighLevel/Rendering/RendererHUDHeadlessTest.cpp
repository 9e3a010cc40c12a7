// HUD trees drawn through the device's overlay on Mesa's software
// rasteriser and read back: placement, a clipping container and opacity
// reach the pixels.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/KernelServiceMaker.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/GLHeadless.h"
#include "support/KernelDoubles.h"
#include "support/OverlayProgramTexts.h"
#include "support/SpecialProgramTexts.h"

namespace {

constexpr u32 kWidth = 128;
constexpr u32 kHeight = 128;

class HeadlessMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

class HUDHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(0));
        ASSERT_TRUE(InitHeadlessDevice(Dev(), kWidth, kHeight));
        InstallSpecialProgramTexts();
        InstallOverlayProgramTexts();
        renderer = MEM_NEW(kMemoryTagNone, Renderer);
        renderer->device = Dev();
    }
    void TearDown() override {
        tree.Reset();
        MEM_DELETE(renderer);
        Dev()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Dev() { return Kernel::GetInstance()->GetGraphicsDevice(); }

    void DrawFrame() {
        ASSERT_TRUE(Dev()->BeginFrame(true, true, true));
        ASSERT_TRUE(Dev()->Clear(true, false, false, true, 0x000000FF, true, true, true, true));
        renderer->hud->QueueTree(&tree);
        EXPECT_TRUE(renderer->hud->Draw(true));
        ASSERT_TRUE(ReadWindow(Dev(), &image));
        Dev()->EndFrame();
        Dev()->ResetRenderState();
    }
    // Pixel (x, y) counted from the bottom-left.
    const u8* At(u32 x, u32 y) const { return image.Pixel(x, kHeight - 1 - y); }

    Renderer* renderer = nullptr;
    HUDTree tree;
    PNGImage image;
};

TEST_F(HUDHeadless, ClippedAndFadedComponentsReachThePixels) {
    // Left half: red (the overlay doubles the colour: 0x80 is full).
    HUDElement* left = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    left->SetSize(1, 2);
    left->position[0] = -0.5f;
    left->backgroundColor = 0x800000FF;
    left->borderColor = 0;
    // Right half: a clipping container holding a green child that sticks
    // out above it.
    HUDElement* box = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    box->SetSize(1, 1);
    box->position[0] = 0.5f;
    box->backgroundColor = 0;
    box->borderColor = 0;
    box->SetContainerClipping(true);
    HUDElement* child = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    box->AddChild(child);
    child->SetSize(2, 2);
    child->position[1] = 1.0f;  // -0 .. 1 of the box: its upper half outside
    child->backgroundColor = 0x008000FF;
    child->borderColor = 0;
    // Half-transparent blue in the lower right corner.
    HUDElement* faded = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    faded->SetSize(0.5f, 0.5f);
    faded->position[0] = 0.75f;
    faded->position[1] = -0.75f;
    faded->backgroundColor = 0x000080FF;
    faded->borderColor = 0;
    faded->SetOpacity(128);

    DrawFrame();
    // Red on the left.
    EXPECT_GE(At(10, 64)[0], 250);
    EXPECT_LE(At(10, 64)[1], 5);
    // Green inside the box's upper half, black above the box.
    EXPECT_GE(At(96, 80)[1], 250);
    EXPECT_LE(At(96, 120)[1], 5);
    EXPECT_LE(At(96, 50)[1], 5);
    // The faded square: blue at about half.
    const u8* blue = At(120, 8);
    EXPECT_NEAR(blue[2], 128, 12);
    EXPECT_LE(blue[0], 5);
}

TEST_F(HUDHeadless, CoveringTreeIsDetected) {
    HUDElement* cover = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    cover->SetSize(2, 2);
    cover->backgroundColor = 0x202020FF;
    renderer->hud->QueueTree(&tree);
    EXPECT_TRUE(renderer->hud->CoversScreen());
    renderer->hud->Clear();
}

}  // namespace
