// The interlace stencil: line vertices in the overlay ring on the GL
// recorder's fake, and the pattern on the software rasteriser with a
// stencil config.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/GLHeadless.h"
#include "support/SpecialProgramTexts.h"

namespace {

// Checks WriteInterlaceStencil in two ways. On the recorded driver the tests read the line
// vertices back from the overlay ring and compare the GL calls, which covers where each batch
// lands, when the ring starts over and what happens without a target or program. A second fixture
// runs a real software device: it writes the stencil, draws a white quad that passes only where
// the stencil is set, and looks for alternating rows in the window. Program texts must be
// installed before the stencil is written, and the device's programs are released before the texts
// go.
class StencilTest : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        InstallSpecialProgramTexts();
        Device()->Caps.StencilBuffer = 1;
        mTarget.driver = &mDriver;
        // The surface size decides the number of lines, so the counts below all follow from 1280 x
        // 720.
        mDriver.SurfaceWidth = 1280;
        mDriver.SurfaceHeight = 720;
        Device()->CurrentRenderTarget = &mTarget;
    }
    void TearDown() override {
        Device()->CurrentRenderTarget = nullptr;
        mTarget.driver = nullptr;  // the fixture owns the record
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        DriverFixture::TearDown();
    }
    const GFXVertexBuffer* Overlay() { return Device()->Rings[GFXDevice::kRingOverlay].Buffer; }

    GFXRenderTarget mTarget;
};

TEST_F(StencilTest, LinesOnEveryOtherRowOrColumnAppendToTheOverlayRing) {
    GFXDevice* device = Device();
    ASSERT_TRUE(device->WriteInterlaceStencil(1));
    // Every other one of 720 rows makes 360 lines of two vertices each, 720 vertices starting at
    // 0.
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"), std::vector<std::string>{"glDrawArrays(GL_LINES, 0, 720)"});
    // Inverting on stencil failure lets the lines change the stencil without writing colour or
    // depth.
    EXPECT_EQ(mRecorder.CallsStartingWith("glStencilOp"),
              std::vector<std::string>{"glStencilOp(GL_INVERT, GL_KEEP, GL_KEEP)"});
    u32 wrong = 0;
    for (u32 i = 0; i < 720; ++i) {
        const float* p = Overlay()->GetPosition(i);
        // Integer division pairs the vertices: 0 and 1 lie at y = 0, 2 and 3 at y = 2, and the
        // last pair at 718. Mismatches are summed so that a bad batch reports once, not 720 times.
        wrong += p[0] != (i % 2 == 0 ? 0.0f : 1280.0f) || p[1] != static_cast<float>(i / 2 * 2) || p[2] != 0.0f;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(device->BoundVertexBuffer, nullptr);
    EXPECT_EQ(device->DynamicRangeFlags[GFXDevice::kRangeOverlay], 0u);

    // Columns follow in the ring; when the next batch does not fit it
    // starts again at 0.
    mRecorder.Clear();
    ASSERT_TRUE(device->WriteInterlaceStencil(0));
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"),
              std::vector<std::string>{"glDrawArrays(GL_LINES, 720, 1280)"});
    // Vertex 721 ends the first column, which runs from (0, 0) to (0, 720).
    EXPECT_EQ(Overlay()->GetPosition(721)[0], 0.0f);
    EXPECT_EQ(Overlay()->GetPosition(721)[1], 720.0f);
    // This batch takes vertices 2000 to 3279. Another 1280 would end at 4560, past the ring's
    // 4096, so the next one starts at 0.
    ASSERT_TRUE(device->WriteInterlaceStencil(0));
    mRecorder.Clear();
    ASSERT_TRUE(device->WriteInterlaceStencil(0));
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"), std::vector<std::string>{"glDrawArrays(GL_LINES, 0, 1280)"});
    EXPECT_EQ(Overlay()->GetCount(), 4096u);
}

TEST_F(StencilTest, MissingTargetOrProgramFails) {
    GFXDevice* device = Device();
    device->CurrentRenderTarget = nullptr;
    EXPECT_FALSE(device->WriteInterlaceStencil(1));
    device->CurrentRenderTarget = &mTarget;
    RemoveSpecialProgramTexts();
    EXPECT_FALSE(device->WriteInterlaceStencil(1));
    // The prefix catches indexed draws as well as glDrawArrays.
    EXPECT_TRUE(mRecorder.CallsStartingWith("glDraw").empty());
    EXPECT_EQ(device->BoundVertexBuffer, nullptr);
    // A viewport of one row or less has nothing to draw.
    InstallSpecialProgramTexts();
    mDriver.SurfaceHeight = 1;
    // Nothing to draw still counts as success, unlike the two failures above.
    EXPECT_TRUE(device->WriteInterlaceStencil(1));
    EXPECT_TRUE(mRecorder.CallsStartingWith("glDraw").empty());
}

// One device per suite, on a config with a stencil buffer.
class StencilHeadless : public HeadlessGLTest {
protected:
    static void SetUpTestSuite() {
        // Must come before the base set-up, which creates the device and with it the stencil
        // config.
        GFXDeviceGLES2::SetStencilRequired(true);
        HeadlessGLTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        HeadlessGLTest::TearDownTestSuite();
        // Cleared after the device is gone, so later suites do not inherit the demand for a
        // stencil.
        GFXDeviceGLES2::SetStencilRequired(false);
    }
};

TEST_F(StencilHeadless, EqualOneColoursEveryOtherRow) {
    GFXDevice* device = sDevice;
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    ASSERT_GE(device->Caps.SurfaceStencilBits, 8u);
    InstallSpecialProgramTexts();
    ASSERT_TRUE(device->BeginFrame(true, true, true));
    ASSERT_TRUE(device->WriteInterlaceStencil(1));

    GFXVertexBuffer* quad = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 6, &quad));
    ASSERT_TRUE(quad->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (u32 i = 0; i < 6; ++i) {
        const float position[3] = {corners[i][0] * kWidth, corners[i][1] * kHeight, 0};
        // A vertex takes 16 bytes and its position the first 12.
        std::memcpy(quad->GetLockPointer() + i * 16, position, 12);
    }
    quad->Unlock();
    driver->SetPendingState(GFXDeviceGLES2::kColorMask, 15);
    driver->SetPendingState(GFXDeviceGLES2::kDepthTest, 0);
    driver->SetPendingState(GFXDeviceGLES2::kCullEnable, 0);
    driver->SetPendingState(GFXDeviceGLES2::kStencilTest, 1);
    // With no stencil writes and keep on all three outcomes, the quad reads the pattern without
    // changing it.
    driver->SetPendingState(GFXDeviceGLES2::kStencilWriteMask, 0);
    driver->SetPendingState(GFXDeviceGLES2::kStencilCompare, GFXDeviceGLES2::kCompareEqual);
    driver->SetPendingState(GFXDeviceGLES2::kStencilReference, 1);
    // Only the lowest bit is compared. Inverting an 8-bit 0 gives 0xFF, and 0xFF & 1 equals the
    // reference 1.
    driver->SetPendingState(GFXDeviceGLES2::kStencilCompareMask, 1);
    driver->SetPendingState(GFXDeviceGLES2::kStencilFailOp, GFXDeviceGLES2::kStencilKeep);
    driver->SetPendingState(GFXDeviceGLES2::kStencilDepthFailOp, GFXDeviceGLES2::kStencilKeep);
    driver->SetPendingState(GFXDeviceGLES2::kStencilDepthPassOp, GFXDeviceGLES2::kStencilKeep);
    ASSERT_TRUE(device->BindSpecialProgram(9, 64, 0));
    device->CommitTransformConstants();
    device->SetBoundVertexBuffer(quad);
    // Gives up the test's own reference before the draw, so the bound slot has to keep the buffer
    // alive until it is cleared at the end.
    quad->Release();
    device->BindVertexAttributes();
    device->PrimitiveType = 0;
    ASSERT_TRUE(device->DrawPrimitives());

    PNGImage image;
    ASSERT_TRUE(ReadWindow(device, &image));
    // Rows alternate white and black, whichever side of its row the fill
    // rule puts a line on integer y; the edge row that a line at y = 256
    // would cover is not checked.
    u32 lit = 0;
    u32 wrong = 0;
    // Row kHeight - 2 is y = 1. If it is not white, the even rows are expected to be lit,
    // otherwise the odd ones. Only this phase is taken from the image; the alternation itself is
    // still checked.
    const bool firstLit = image.Pixel(0, kHeight - 2)[0] != 0xFF;
    for (u32 row = 1; row < kHeight - 1; ++row) {
        const u32 y = kHeight - 1 - row;
        const bool expectLit = (y % 2 == 0) == firstLit;
        for (u32 x = 0; x < kWidth; ++x) {
            const u8* p = image.Pixel(x, row);
            const bool isLit = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
            const bool isBlack = p[0] == 0 && p[1] == 0 && p[2] == 0;
            lit += isLit;
            // A pixel must be fully white or fully black, so a blended shade counts as wrong in
            // either kind of row.
            wrong += expectLit ? !isLit : !isBlack;
        }
    }
    EXPECT_EQ(wrong, 0u);
    // Leaving out the top and bottom rows keeps kHeight - 2 rows, half of them lit.
    EXPECT_EQ(lit, kWidth * (kHeight - 2) / 2);
    device->SetBoundVertexBuffer(nullptr);
    device->ReleaseShaderPrograms();
    RemoveSpecialProgramTexts();
    device->EndFrame();
    device->ResetRenderState();
}

}  // namespace
