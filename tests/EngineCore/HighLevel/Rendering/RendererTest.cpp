// The least renderer: a frame opened (cleared to black when asked) and its
// render state closed on the kernel's device, driven by Kernel::Render.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"

namespace {

namespace kd = kernel_doubles;

// The doubles, but the product's device and renderer.
class RealDeviceMaker : public kd::Maker {
public:
    // The qualified call skips virtual dispatch, so the kernel gets what KernelServiceMaker itself
    // makes, not the double from kd::Maker. MakeRenderer below works the same way.
    GFXDevice* MakeGraphicsDevice() override { return KernelServiceMaker::MakeGraphicsDevice(); }
    Renderer* MakeRenderer() override { return KernelServiceMaker::MakeRenderer(); }
};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(1));
        mDevice = mKernel->GetGraphicsDevice();
        ASSERT_NE(mDevice, nullptr);
        // The device is opened before its DefaultRenderTarget is read, and the recorder is cleared
        // last, so a test sees only the calls it causes itself.
        ASSERT_TRUE(mDevice->Init(0, 0, 64, 64, 0, 1, 0, 1, nullptr, 0, 0, 0));
        mKernel->SetMainRenderTarget(mDevice->DefaultRenderTarget);
        mRecorder.KeepOnly({"glClear", "eglSwapBuffers"});
        mRecorder.Clear();
    }
    void TearDown() override {
        if (mKernel != nullptr) {
            mKernel->Shutdown();
        }
        // The id is static and outlives the device, so it is set back here for the next test.
        GFXDeviceGLES2::ActiveDriverId = 0;
    }

    GLRecorder mRecorder{GLRecorder::kFake};
    RealDeviceMaker mMaker;
    // Declared after mMaker, so it is destroyed first and never points at a dead maker.
    kd::ScopedServiceMaker mInstalled{&mMaker};
    Kernel* mKernel = nullptr;
    GFXDevice* mDevice = nullptr;
};

TEST_F(RendererTest, RenderClearsToBlackAndPresentsOnceAFrame) {
    // Starts from a colour other than black, so the 0x000000FF checked below has to come from the
    // render.
    mDevice->ClearColor = 0x336699FF;
    ASSERT_NE(mKernel->GetRenderer(), nullptr);
    EXPECT_EQ(mKernel->Render(false), 1);
    // 0x4500 is colour 0x4000, stencil 0x400 and depth 0x100 in a single clear.
    EXPECT_EQ(mRecorder.Calls(), (std::vector<std::string>{"glClearColor(0, 0, 0, 1)", "glClearDepthf(1)",
                                                           "glClearStencil(0)", "glClear(0x4500)", "eglSwapBuffers"}));
    EXPECT_EQ(mDevice->ClearColor, 0x000000FFu);
    EXPECT_EQ(mDevice->FrameStarted, 0);
    // The context was given back: the next frame opens again.
    mRecorder.Clear();
    mKernel->GetRenderer()->RenderUserView(nullptr, false);
    EXPECT_TRUE(mRecorder.Calls().empty());
    EXPECT_TRUE(mDevice->BeginFrame(false, false, false));
    // Closes the frame opened just above before TearDown shuts the kernel down.
    mDevice->ResetRenderState();
}

}  // namespace
