// The post chain on the software rasteriser with the effect program texts:
// where the scene goes, the order of the effects, the bloom, the frame blend,
// render-to-texture mode and the refused depth copies.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/EffectProgramTexts.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"
#include "support/KernelDoubles.h"
#include "support/PNGImage.h"

namespace {

// Runs the render target's effect chain on a headless 128 by 128 device and judges it by window
// pixels, recorded GL calls and the target's own fields. The rendering tests share one path:
// enable effects and set their parameters, call PrepareFrame, draw a scene with clears, then call
// ApplyPostEffects. The scene has to come after PrepareFrame, because that call may redirect it
// into an effect framebuffer. The effect order itself is checked on a target that records its
// effects and draws none. The fixture starts a kernel for each test and shuts it down again, so no
// target state passes between tests.
class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, GFXDevice); }
};

// Notes the effects the chain runs, drawing nothing.
class RecordingTarget : public GFXRenderTarget {
public:
    // The order test lends this target the default target's driver. The pointer is cleared here
    // because this body runs before the base destructor, which then finds no driver to act on.
    ~RecordingTarget() override { driver = nullptr; }
    struct Run {
        u32 effect;
        bool last;
    };
    std::vector<Run> runs;

protected:
    bool ApplyEffect(u32 effect, bool last) override {
        runs.push_back({effect, last});
        return true;
    }
};

constexpr u16 kSize = 128;

// The service maker is installed while the fixture is constructed, so it is in place before SetUp
// initialises the kernel. Everything else reaches the device through the kernel, which is why
// TearDown shuts the kernel down last.
class PostChain : public ::testing::Test {
protected:
    void SetUp() override {
        // Client mode: a single effect may take the scene off-screen.
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        ASSERT_TRUE(InitHeadlessDevice(Device(), kSize, kSize));
        InstallEffectProgramTexts();
        mTarget = Device()->DefaultRenderTarget;
        ASSERT_NE(mTarget, nullptr);
        ASSERT_TRUE(mTarget->ReleaseEffectResources(true));
        ASSERT_TRUE(Device()->BeginFrame(true, true, true));
    }
    void TearDown() override {
        GFXDevice* device = Device();
        device->EndFrame();
        device->ResetRenderState();
        device->SetDefaultRenderTarget();
        device->UnbindEffectFramebuffer();
        // The target is reached through the device, so its effect resources have to go while the
        // kernel and the GL context are still up.
        mTarget->ReleaseEffectResources(false);
        device->ReleaseShaderPrograms();
        RemoveEffectProgramTexts();
        Kernel::GetInstance()->Shutdown();
    }
    static GFXDevice* Device() { return Kernel::GetInstance()->GetGraphicsDevice(); }
    static void Clear(u32 color) { Device()->Clear(true, true, false, true, color, true, true, true, true); }
    // A bright centred square on black, drawn into the bound target.
    static void BrightSquare(i32 half) {
        Clear(0x000000FF);
        glEnable(GL_SCISSOR_TEST);
        // glClear obeys the scissor box, so only the square is painted. A half of 8 gives an
        // origin of 56 and a size of 16, covering pixels 56 to 71 on both axes.
        glScissor(kSize / 2 - half, kSize / 2 - half, 2 * half, 2 * half);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // The window, bottom row first, RGBA.
    static std::vector<u8> Window() {
        std::vector<u8> rgba(static_cast<size_t>(kSize) * kSize * 4);
        // glReadPixels reads the bound framebuffer, and the chain may have left an off-screen one
        // bound. Framebuffer 0 stays bound afterwards, so later drawing goes to the window unless
        // something binds another target.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    // Points into the image passed in. A temporary from Window() lasts only to the end of the full
    // expression, so a pointer that is kept needs a named vector.
    static const u8* At(const std::vector<u8>& image, u32 x, u32 y) { return &image[(y * kSize + x) * 4]; }
    // Switches everything off first, so exactly the listed effects remain, less those the target
    // does not support, since SetEffectEnabled ignores them.
    void Enable(std::initializer_list<u32> effects) {
        for (u32 e = 0; e < GFXRenderTarget::kEffectCount; ++e) {
            mTarget->SetEffectEnabled(e, 0);
        }
        for (u32 e : effects) {
            mTarget->SetEffectEnabled(e, 1);
        }
    }
    // Matches by prefix: "glCopyTex" counts both glCopyTexImage2D and glCopyTexSubImage2D.
    static u32 Count(const GLRecorder& recorder, const std::string& prefix) {
        return static_cast<u32>(recorder.CallsStartingWith(prefix).size());
    }
    // The expected contrast result for one channel, pushed away from mid grey, clamped and
    // rounded. With an amount of 1 it comes to 2 * in - 127.5 before rounding: 0xA0 (160) gives
    // 192.5 and so 193, while 0xC0 (192) gives 256.5 and is clamped to 255.
    static u8 Contrast(u8 in, float amount) {
        const float t = in / 255.0f;
        return static_cast<u8>(std::clamp(t + amount * (t - 0.5f), 0.0f, 1.0f) * 255.0f + 0.5f);
    }

    Maker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    GFXRenderTarget* mTarget = nullptr;
};

TEST_F(PostChain, EffectsRunInTheirOrderAndTheLastOneDrawsToTheWindow) {
    RecordingTarget target;
    target.driver = mTarget->driver;
    // Support is forced on before enabling, because an unsupported effect would stay off and drop
    // out of the recorded order.
    for (bool& supported : target.effectSupported) {
        supported = true;
    }
    for (u32 e = 0; e < 20; ++e) {
        target.SetEffectEnabled(e, 1);
    }
    ASSERT_TRUE(target.ApplyPostEffects());
    std::vector<u32> order;
    for (const RecordingTarget::Run& run : target.runs) {
        order.push_back(run.effect);
        EXPECT_EQ(run.last, run.effect == 13) << run.effect;
    }
    // Effects 6, 8 and 12 were switched on as well but are not part of this pass. The order is not
    // numeric: 5 comes first and 13 last.
    EXPECT_EQ(order, (std::vector<u32>{5, 10, 7, 11, 0, 1, 2, 9, 4, 15, 14, 3, 13}));

    struct Case {
        std::vector<u32> enabled;
        i32 last;
    };
    // The last effect follows the run order, not the number: 3 wins over 14 and 15, and 11 over 7.
    // Effects 1, 2 and 5 never count as last here, so {0, 1, 2} yields 0 although 1 and 2 run
    // later, and {1, 2, 5} yields -1.
    for (const Case& c : {Case{{7, 9}, 9}, Case{{0, 1, 2}, 0}, Case{{1, 2, 5}, -1}, Case{{3, 14, 15}, 3},
                          Case{{11, 7}, 11}}) {
        for (u32 e = 0; e < GFXRenderTarget::kEffectCount; ++e) {
            target.SetEffectEnabled(e, 0);
        }
        for (u32 e : c.enabled) {
            target.SetEffectEnabled(e, 1);
        }
        EXPECT_EQ(target.FindLastEffect(), c.last) << c.enabled.front();
    }
    // Render-to-texture without a final copy has no last effect.
    target.renderToTexture = 1;
    target.finalCopyToWindow = 0;
    EXPECT_EQ(target.FindLastEffect(), -1);
}

TEST_F(PostChain, ScriptSettingsOutsideTheTablesAreIgnored) {
    // A copy of the whole table, so a write that strayed into any entry would show in the
    // comparison below.
    const std::vector<u8> before(mTarget->effectEnabled, mTarget->effectEnabled + GFXRenderTarget::kEffectCount);
    mTarget->SetEffectEnabled(16, 1);
    mTarget->SetEffectEnabled(0xFFFFFFFFu, 1);
    mTarget->SetEffectParameter(70, 0xDEADBEEF);
    mTarget->SetEffectParameterFloat(1000, 1.0f);
    EXPECT_EQ(std::vector<u8>(mTarget->effectEnabled, mTarget->effectEnabled + GFXRenderTarget::kEffectCount), before);
    EXPECT_EQ(mTarget->GetEffectParameterFloat(70), 0.0f);
    // Unsupported effects stay off.
    mTarget->SetEffectEnabled(5, 1);
    mTarget->SetEffectEnabled(8, 1);
    EXPECT_FALSE(mTarget->effectEnabled[5]);
    EXPECT_FALSE(mTarget->effectEnabled[8]);
}

TEST_F(PostChain, ASingleContrastDrawsTheSceneOffScreenWithoutACopy) {
    // Paints the window red before PrepareFrame, so a result that never reached the window would
    // be seen as red.
    Clear(0xFF0000FF);
    Enable({9});
    mTarget->SetEffectParameterFloat(48, 1.0f);
    ASSERT_TRUE(mTarget->PrepareFrame());
    EXPECT_NE(mTarget->effectFlags & GFXRenderTarget::kFlagSceneInEffect, 0u);
    EXPECT_NE(mTarget->GetEffectFramebuffer(GFXRenderTarget::kPingPong0), 0u);
    Clear(0x60A080FF);  // the scene
    // Created after the scene is drawn, so only the chain's own calls are counted.
    GLRecorder recorder(GLRecorder::kDriver);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    EXPECT_EQ(Count(recorder, "glCopyTex"), 0u);
    const std::vector<u8> window = Window();
    // These are the pixels (0, 0), (7, 64) and (127, 127), so both opposite corners must be
    // covered by the effect's draw.
    for (u32 pixel : {0u, 8199u, 16383u}) {
        const u8* p = &window[pixel * 4];
        EXPECT_NEAR(p[0], Contrast(0x60, 1.0f), 2);
        EXPECT_NEAR(p[1], Contrast(0xA0, 1.0f), 2);
        EXPECT_NEAR(p[2], Contrast(0x80, 1.0f), 2);
    }
}

TEST_F(PostChain, TwoEffectsCopyTheWindowEachInTheirOrder) {
    Enable({14, 9});
    mTarget->SetEffectParameterFloat(48, 1.0f);
    mTarget->SetEffectParameterFloat(66, 2.0f);
    ASSERT_TRUE(mTarget->PrepareFrame());
    EXPECT_EQ(mTarget->effectFlags & GFXRenderTarget::kFlagSceneInEffect, 0u);
    Clear(0x707070FF);
    GLRecorder recorder(GLRecorder::kDriver);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    EXPECT_EQ(Count(recorder, "glCopyTexImage2D"), 2u);
    // Contrast first, then gamma.
    const float contrasted = Contrast(0x70, 1.0f) / 255.0f;
    // A gamma of 2 means an exponent of 0.5. Contrast takes 0x70 (112) to 97 and gamma then gives
    // about 157; the opposite order would give about 211, far outside the tolerance of 3.
    const u8 expected = static_cast<u8>(std::pow(contrasted, 0.5f) * 255.0f + 0.5f);
    EXPECT_NEAR(At(Window(), 40, 40)[1], expected, 3);
}

TEST_F(PostChain, TheBloomIsSymmetricAndKeepsItsHistory) {
    Enable({0});
    mTarget->SetEffectParameterFloat(0, 1.0f);   // intensity
    mTarget->SetEffectParameterFloat(1, 0.5f);   // threshold
    mTarget->SetEffectParameterFloat(2, 2.0f);   // iterations
    mTarget->SetEffectParameterFloat(3, 1.0f);   // saturation
    mTarget->SetEffectParameterFloat(4, 0.5f);   // persistence
    ASSERT_NE(mTarget->GetBlurTexture(), nullptr);
    ASSERT_TRUE(mTarget->PrepareFrame());
    BrightSquare(8);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    const std::vector<u8> first = Window();
    // Glow around the square, mirrored about the centre.
    EXPECT_GT(At(first, 64 + 10, 64)[0], 0);
    for (u32 d : {9u, 12u, 16u}) {
        // The size is even, so the centre lies between pixels 63 and 64 and the mirror of 64 + d -
        // 1 is 64 - d. For d = 9 these are 72 and 55, the first pixels outside the square on
        // either side.
        EXPECT_NEAR(At(first, 64 + d - 1, 64)[0], At(first, 64 - d, 64)[0], 2) << d;
        EXPECT_NEAR(At(first, 64, 64 + d - 1)[0], At(first, 64, 64 - d)[0], 2) << d;
    }
    // A black second frame still shows part of the first frame's glow.
    ASSERT_TRUE(mTarget->PrepareFrame());
    Clear(0x000000FF);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    EXPECT_GT(At(Window(), 64, 64)[0], 0);

    // Without persistence a black frame has no glow.
    mTarget->SetEffectParameterFloat(4, 0.0f);
    ASSERT_TRUE(mTarget->PrepareFrame());
    Clear(0x000000FF);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    EXPECT_EQ(At(Window(), 64, 64)[0], 0);
}

TEST_F(PostChain, BloomIterationsAreClampedAndAPartialViewportClearsFirst) {
    Enable({0});
    ASSERT_NE(mTarget->GetBlurTexture(), nullptr);
    // Renders one frame with the given iteration count and returns the chain's draw calls. The
    // recorder is created after PrepareFrame, so that call's work is not counted.
    auto draws = [&](float iterations) {
        mTarget->SetEffectParameterFloat(2, iterations);
        mTarget->PrepareFrame();
        GLRecorder recorder(GLRecorder::kDriver);
        mTarget->ApplyPostEffects();
        return Count(recorder, "glDrawArrays");
    };
    const u32 none = draws(0.0f);
    // NaN and negative counts must act as zero iterations, and huge ones as 16. Each iteration
    // costs two draws, hence the 32 extra at the limit.
    EXPECT_EQ(draws(std::numeric_limits<float>::quiet_NaN()), none);
    EXPECT_EQ(draws(-5.0f), none);
    EXPECT_EQ(draws(1e9f), draws(16.0f));
    EXPECT_EQ(draws(16.0f), none + 32);

    Device()->Caps.ViewportClear = 1;
    const float partial[4] = {0.0f, 0.0f, 0.5f, 0.5f};
    mTarget->SetViewport(partial);
    mTarget->SetEffectParameterFloat(2, 0.0f);
    mTarget->PrepareFrame();
    GLRecorder recorder(GLRecorder::kDriver);
    // The bracket in "glClear(" keeps glClearColor out of the record, so the first entry shows
    // whether the clear itself came before the first draw.
    recorder.KeepOnly({"glClear(", "glDrawArrays"});
    mTarget->ApplyPostEffects();
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ(recorder.Calls().front().rfind("glClear(", 0), 0u);
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    mTarget->SetViewport(full);
}

TEST_F(PostChain, TheFrameBlendStartsWithoutHistoryAndCapsItsAlpha) {
    Enable({3});
    mTarget->SetEffectParameterFloat(13, 1.0f);
    ASSERT_TRUE(mTarget->PrepareFrame());
    Clear(0xFF0000FF);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    const std::vector<u8> firstImage = Window();
    const u8* first = At(firstImage, 30, 30);
    EXPECT_EQ(first[0], 255);
    EXPECT_EQ(first[2], 0);
    ASSERT_TRUE(mTarget->PrepareFrame());
    Clear(0x0000FFFF);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    const std::vector<u8> second = Window();
    // Although the parameter asks for 1.0, the old frame weighs only about 0.99: red keeps 0.99 *
    // 255, about 252, and the new blue adds about 3. An uncapped blend would leave 255 and 0,
    // which the tolerance of 2 rejects.
    EXPECT_NEAR(At(second, 30, 30)[0], 252, 2);
    EXPECT_NEAR(At(second, 30, 30)[2], 3, 2);
}

TEST_F(PostChain, RenderToTextureWithoutAFinalCopyLeavesTheWindowAlone) {
    Clear(0xFF0000FF);
    ASSERT_TRUE(mTarget->SetRenderToTextureMode(true));
    Enable({9});
    mTarget->SetEffectParameterFloat(48, 1.0f);
    ASSERT_TRUE(mTarget->PrepareFrame());
    EXPECT_EQ(mTarget->finalCopyToWindow, 0);
    Clear(0x30C050FF);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    const std::vector<u8> window = Window();
    EXPECT_EQ(At(window, 10, 10)[0], 255);
    EXPECT_EQ(At(window, 10, 10)[1], 0);
    // The result is in the effect texture of the index before the final
    // swap.
    GFXTexture* result = mTarget->GetEffectTexture(GFXRenderTarget::kEffectTexture0 + 1 - mTarget->pingPongIndex);
    ASSERT_NE(result, nullptr);
    std::vector<u8> rgba;
    ASSERT_TRUE(ReadTexture(result->GetDeviceHandle(), result->GetWidth(), result->GetHeight(), &rgba));
    EXPECT_NEAR(rgba[1], Contrast(0xC0, 1.0f), 2);
    // False is the expected answer when the mode is switched off, not a sign of failure.
    ASSERT_FALSE(mTarget->SetRenderToTextureMode(false));
}

TEST_F(PostChain, WithoutFramebuffersOrDepthCopiesEffectsStop) {
    Device()->Caps.Framebuffers = 0;
    EXPECT_FALSE(mTarget->SetRenderToTextureMode(true));
    EXPECT_EQ(mTarget->renderToTexture, 0);
    Device()->Caps.Framebuffers = 1;

    // Depth effects forced on: the refused depth copy ends them.
    for (u32 e : {5u, 8u, 10u}) {
        // Must precede Enable, which cannot switch on an unsupported effect.
        mTarget->effectSupported[e] = true;
    }
    Enable({5, 8, 10});
    ASSERT_TRUE(mTarget->PrepareFrame());
    Clear(0x406080FF);
    const std::vector<u8> before = Window();
    GLRecorder recorder(GLRecorder::kDriver);
    mTarget->ApplyMidFrameEffects();
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    // ApplyPostEffects still returns true when the depth copy is refused; the effects are skipped
    // without a draw and the window keeps its pixels.
    EXPECT_EQ(Count(recorder, "glDrawArrays"), 0u);
    EXPECT_EQ(mTarget->effectFlags & GFXRenderTarget::kFlagDepthCopied, 0u);
    EXPECT_EQ(Window(), before);
}

TEST_F(PostChain, BloomContrastAndGammaMatchTheReference) {
    Enable({0, 9, 14});
    mTarget->SetEffectParameterFloat(0, 1.5f);
    mTarget->SetEffectParameterFloat(1, 0.6f);
    mTarget->SetEffectParameterFloat(2, 3.0f);
    mTarget->SetEffectParameterFloat(3, 0.8f);
    mTarget->SetEffectParameterFloat(48, 0.4f);
    mTarget->SetEffectParameterFloat(66, 1.4f);
    ASSERT_NE(mTarget->GetBlurTexture(), nullptr);
    ASSERT_TRUE(mTarget->PrepareFrame());
    // Dim and bright blocks on a dark blue ground.
    Clear(0x102040FF);
    glEnable(GL_SCISSOR_TEST);
    const struct {
        i32 x, y, size;
        float r, g, b;
    } blocks[] = {{16, 16, 24, 0.9f, 0.9f, 0.2f}, {72, 24, 32, 0.3f, 0.6f, 0.3f}, {40, 80, 16, 1.0f, 1.0f, 1.0f}};
    // The blocks do not overlap, so their order does not matter. They are drawn after
    // PrepareFrame, into whichever target it left bound.
    for (const auto& b : blocks) {
        glScissor(b.x, b.y, b.size, b.size);
        glClearColor(b.r, b.g, b.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(mTarget->ApplyPostEffects());
    PNGImage window;
    ASSERT_TRUE(ReadWindow(Device(), &window));
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/LowLevel/Graphics/GFXDevice/references/post-bloom-contrast-gamma.png",
                               window, &why))
        << why;
}

}  // namespace
