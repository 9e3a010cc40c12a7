// Post-effect settings: the plan from scene and camera settings (a pure
// function, no GL), what reaches a render target, and the reference counts
// of the resources it holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererPostEffects.h"
#include "EngineCore/HighLevel/Scene/SceneEnvironment.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// The clip planes lie 100 apart, so a distance d maps to (d - 1) / 100 and the expected fractions
// are easy to check by hand. Both stages of the plan get the same pair.
constexpr float kNear = 1.0f;
constexpr float kFar = 101.0f;

// Runs the two stages in the order they depend on each other: the scene settings are first reduced
// to a ScenePostEffects, which is then combined with the camera's settings. The camera may be
// null, which leaves the scene's effects to work alone.
PostEffectPlan Plan(const SceneEnvironment& environment, const ObjectCameraAttributes* camera) {
    ScenePostEffects scene;
    ScenePostEffects::Compute(environment, kNear, kFar, scene);
    PostEffectPlan plan;
    PostEffectPlan::Compute(scene, camera, kNear, kFar, plan);
    return plan;
}

// Each case changes one effect from the defaults and names the slot it should affect. Since the
// other slots must stay off, the table also proves that default settings enable nothing.
TEST(PostEffectPlan, SlotSwitchingTable) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*setup)(SceneEnvironment& e, ObjectCameraPostEffects& c);
        u32 slot;
        bool on;
    };
    const Case cases[] = {
        {"bloom on", [](SceneEnvironment& e, ObjectCameraPostEffects&) { e.BloomIntensity = 0.5f; }, 0, true},
        {"bloom threshold 0.999 stays off",
         [](SceneEnvironment& e, ObjectCameraPostEffects&) {
             e.BloomIntensity = 0.5f;
             // The intensity is the same as in the case above, so the threshold alone keeps bloom
             // off.
             e.BloomThreshold = 0.999f;
         },
         0, false},
        {"effect 14 at factor 1.0005 is off",
         [](SceneEnvironment& e, ObjectCameraPostEffects&) { e.PostEffect14Factor = 1.0005f; }, 14, false},
        {"effect 14 at factor 1.01 is on",
         [](SceneEnvironment& e, ObjectCameraPostEffects&) { e.PostEffect14Factor = 1.01f; }, 14, true},
        {"effect 3 at 0.001 is off", [](SceneEnvironment&, ObjectCameraPostEffects& c) { c.effect3Factor = 0.001f; }, 3,
         false},
        {"effect 3 at 0.002 is on", [](SceneEnvironment&, ObjectCameraPostEffects& c) { c.effect3Factor = 0.002f; }, 3,
         true},
        {"depth blur covering near+0.001..far-0.001 is off",
         [](SceneEnvironment&, ObjectCameraPostEffects& c) {
             // The factor is at full strength, so it is the focus range that decides. It runs from
             // 1.001 to 100.999, within 0.001 of both clip planes, which leaves practically no
             // depth to blur.
             c.depthBlurFactor = 1.0f;
             c.depthBlurFocusRangeMin = kNear + 0.001f;
             c.depthBlurFocusRangeMax = kFar - 0.001f;
         },
         5, false},
        {"depth blur with a sharp start is on",
         [](SceneEnvironment&, ObjectCameraPostEffects& c) {
             // Only the start of the range is moved, to (10 - 1) / 100 = 0.09 of the depth, and
             // that is enough to switch the slot on.
             c.depthBlurFactor = 1.0f;
             c.depthBlurFocusRangeMin = 10.0f;
         },
         5, true},
        {"effect 7 needs factor x B",
         [](SceneEnvironment&, ObjectCameraPostEffects& c) {
             // The factor alone would be enough, but the product 1 x 0.0005 is too small to count.
             c.effect7Factor = 1.0f;
             c.effect7ParameterB = 0.0005f;
         },
         7, false},
        {"motion blur on", [](SceneEnvironment&, ObjectCameraPostEffects& c) { c.motionBlurFactor = 0.5f; }, 10, true},
        {"effect 11 without a map is off",
         [](SceneEnvironment&, ObjectCameraPostEffects& c) {
             // Both numbers are high enough, as Slot11MapTypes shows by enabling the slot with the
             // same values and a texture.
             c.effect11Factor = 1.0f;
             c.effect11ParameterB = 1.0f;
         },
         11, false},
        {"effect 9 negative factor is on",
         [](SceneEnvironment& e, ObjectCameraPostEffects&) { e.PostEffect9Factor = -0.5f; }, 9, true},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no setting carries over to the next row.
        SceneEnvironment environment;
        ObjectCameraAttributes camera;
        c.setup(environment, camera.GetPostEffects());
        const PostEffectPlan plan = Plan(environment, &camera);
        EXPECT_EQ(plan.enabled[c.slot], c.on) << c.what;
        // Catches a setting that also switches on a slot it does not belong to.
        for (u32 other = 0; other < PostEffectPlan::kSlots; ++other) {
            if (other != c.slot) {
                EXPECT_FALSE(plan.enabled[other]) << c.what << ": slot " << other;
            }
        }
    }
}

TEST(PostEffectPlan, ParameterIndicesOfEachSlot) {
    SceneEnvironment e;
    e.BloomIntensity = 0.5f;
    e.BloomThreshold = 0.25f;
    e.PostEffect6Intensity = 2.0f;
    e.PostEffect6Color[0] = 0.1f;
    e.PostEffect6Color[1] = 0.2f;
    e.PostEffect6Color[2] = 0.3f;
    e.PostEffect8Intensity = 0.5f;
    e.PostEffect8Color[0] = 0.4f;
    e.PostEffect9Factor = 3.0f;
    ObjectCameraAttributes camera;
    ObjectCameraPostEffects& c = camera.GetPostEffects();
    // With near 1 and far 101 the focus range 11 to 51 becomes (11 - 1) / 100 = 0.1 and (51 - 1) /
    // 100 = 0.5, the values expected at indices 19 and 20.
    c.depthBlurFactor = 0.5f;
    c.depthBlurFocusRangeMin = 11.0f;
    c.depthBlurFocusRangeMax = 51.0f;
    c.effect13Color[0] = 255;
    c.effect13Color[1] = 51;

    const PostEffectPlan plan = Plan(e, &camera);
    struct Expect {
        u32 index;
        float value;
    };
    // Entries that read a field of e which the test never sets expect the default to arrive
    // unchanged. The order within a slot is not the index order: the first colour component of
    // slot 6 goes to 31, while the second and third go to 27 and 28.
    const Expect expects[] = {
        {0, 0.5f},
        {1, 0.25f},
        {2, e.BloomParameterA},
        // slot 5: factor, start and end in (near, far), near, far
        {18, 0.5f},
        {19, 0.1f},
        {20, 0.5f},
        {21, kNear},
        {22, kFar},
        // slot 6: values 1-4 at 23, 5-7 at 29, 8-9 at 27, then near and far
        {23, 2.0f},
        {24, e.PostEffect6ParameterA},
        {29, e.PostEffect6DistanceA},
        {30, e.PostEffect6DistanceB},
        {31, 0.1f},
        {27, 0.2f},
        {28, 0.3f},
        {32, kNear},
        {33, kFar},
        // slot 8: value 1 at 38, 2-4 at 43, 5-8 at 39, near and far at 46
        {38, 0.5f},
        {43, e.PostEffect8ParameterA},
        {44, e.PostEffect8ParameterB},
        {45, e.PostEffect8DistanceA},
        {39, e.PostEffect8DistanceB},
        {40, 0.4f},
        {46, kNear},
        {47, kFar},
        {48, 3.0f},
    };
    for (const Expect& x : expects) {
        // The flag is checked besides the value, because a parameter that was never written could
        // match by chance.
        EXPECT_TRUE(plan.parameterSet[x.index]) << x.index;
        EXPECT_FLOAT_EQ(plan.parameters[x.index], x.value) << x.index;
    }
    EXPECT_TRUE(plan.matrixBSet) << "slot 6 takes the projection";
    EXPECT_FALSE(plan.matrixASet);
    EXPECT_FALSE(plan.parameterSet[13]) << "parameters only for slots on";
}

TEST(PostEffectPlan, Slot11MapTypes) {
    GFXTexture* texture = static_cast<GFXTexture*>(GFXTexture::Allocate());
    ObjectCameraAttributes camera;
    camera.GetPostEffects().effect11Factor = 1.0f;
    camera.GetPostEffects().effect11ParameterB = 1.0f;
    // The channel number is stored as a float parameter, so 2 is read back as 2.0 at index 60.
    camera.GetPostEffects().effect11Channels[0] = 2;
    camera.SetPostEffect11Texture(texture);
    PostEffectPlan plan = Plan(SceneEnvironment(), &camera);
    EXPECT_TRUE(plan.enabled[11]);
    EXPECT_EQ(plan.map, texture);
    EXPECT_FLOAT_EQ(plan.parameters[60], 2.0f);
    // Factor and parameter B stay at 1, so taking the texture away is by itself enough to turn the
    // slot off and empty the plan's map.
    camera.SetPostEffect11Texture(nullptr);
    plan = Plan(SceneEnvironment(), &camera);
    EXPECT_FALSE(plan.enabled[11]);
    EXPECT_EQ(plan.map, nullptr);
    texture->Release();
}

// Applies plans to a bare render target and follows the reference counts of two textures. The
// target takes counted references when a plan is applied, so a test may end with some still held;
// TearDown drops them and then expects only the fixture's own.
class PostEffectTarget : public ::testing::Test {
protected:
    void SetUp() override {
        // Every effect is marked as supported, so that support never decides a result here.
        for (bool& s : target.effectSupported) {
            s = true;
        }
        for (GFXTexture*& t : luts) {
            t = static_cast<GFXTexture*>(GFXTexture::Allocate());
        }
    }
    void TearDown() override {
        for (Resource*& r : target.effectReferences) {
            if (r != nullptr) {
                r->Release();
                // Emptied so that no released pointer is left in the target when it is destroyed
                // after this function.
                r = nullptr;
            }
        }
        for (GFXTexture* t : luts) {
            // One is the fixture's own reference: a higher count means one was leaked, a lower one
            // that it was released too often.
            EXPECT_EQ(t->GetRefCount(), 1);
            t->Release();
        }
    }
    // Stands for one frame: a new plan is computed and written to the target, so anything that
    // lasts between calls lives in the target.
    void Apply(const SceneEnvironment& e, const ObjectCameraAttributes* camera) { Plan(e, camera).ApplyTo(&target); }
    GFXRenderTarget target;
    GFXTexture* luts[2] = {};
};

TEST_F(PostEffectTarget, EveryFrameRewritesAllFlagsButSlot12) {
    // Both flags are raised by hand, with no setting behind them, so the next Apply shows which
    // ones a plan overwrites.
    target.effectEnabled[12] = true;
    target.effectEnabled[3] = true;
    SceneEnvironment e;
    e.BloomIntensity = 0.5f;
    Apply(e, nullptr);
    EXPECT_TRUE(target.effectEnabled[0]);
    EXPECT_FALSE(target.effectEnabled[3]) << "a slot switched off goes off";
    EXPECT_TRUE(target.effectEnabled[12]) << "slot 12 is never touched";
    EXPECT_FLOAT_EQ(target.GetEffectParameterFloat(0), 0.5f);
    e.BloomIntensity = 0.0f;
    Apply(e, nullptr);
    EXPECT_FALSE(target.effectEnabled[0]);
}

TEST_F(PostEffectTarget, LutChangeKeepsThePreviousHeldUntilTheBlendEnds) {
    SceneEnvironment e;
    e.ColorGradingIntensity = 1.0f;
    e.ColorGradingLUT = luts[0];
    Apply(e, nullptr);
    EXPECT_EQ(target.effectReferences[GFXRenderTarget::kLookupA], luts[0]);
    // One reference belongs to the fixture and one to the target; the environment's pointer adds
    // none.
    EXPECT_EQ(luts[0]->GetRefCount(), 2);
    // A change: the new LUT, the old one as previous, half way.
    e.ColorGradingLUT = luts[1];
    // The old LUT stays at two because the target still holds it once, now as the previous one,
    // while the new LUT gains its own reference.
    e.PreviousColorGradingLUT = luts[0];
    e.ColorGradingTransitionTime = 2.0f;
    e.ColorGradingTransitionElapsed = 1.0f;
    Apply(e, nullptr);
    EXPECT_EQ(luts[0]->GetRefCount(), 2);
    EXPECT_EQ(luts[1]->GetRefCount(), 2);
    // The blend position is elapsed over total time, 1.0 / 2.0 = 0.5.
    EXPECT_FLOAT_EQ(target.GetEffectParameterFloat(68), 0.5f);
    // Applying again changes no count.
    Apply(e, nullptr);
    EXPECT_EQ(luts[0]->GetRefCount(), 2);
    EXPECT_EQ(luts[1]->GetRefCount(), 2);
    // Only the previous LUT, blend not done: still on.
    e.ColorGradingLUT = nullptr;
    // Just short of the total of 2.0, so the blend towards no LUT is still running and slot 15 has
    // to stay on.
    e.ColorGradingTransitionElapsed = 1.999f;
    Apply(e, nullptr);
    EXPECT_TRUE(target.effectEnabled[15]);
    // Blend done: off, the LUT slots keep theirs.
    e.ColorGradingTransitionElapsed = 2.0f;
    Apply(e, nullptr);
    EXPECT_FALSE(target.effectEnabled[15]);
    // Switching slot 15 off does not release the LUT: the target's reference remains until
    // TearDown drops it.
    EXPECT_EQ(luts[0]->GetRefCount(), 2);
}

TEST_F(PostEffectTarget, EmptiedSlot11MapIsReleasedNextFrame) {
    ObjectCameraAttributes camera;
    camera.GetPostEffects().effect11Factor = 1.0f;
    camera.GetPostEffects().effect11ParameterB = 1.0f;
    camera.SetPostEffect11Texture(luts[0]);
    Apply(SceneEnvironment(), &camera);
    EXPECT_EQ(target.effectReferences[GFXRenderTarget::kDistortionMap], luts[0]);
    // Three holders: the fixture, the camera and the target.
    EXPECT_EQ(luts[0]->GetRefCount(), 3);
    camera.SetPostEffect11Texture(nullptr);
    Apply(SceneEnvironment(), &camera);
    EXPECT_EQ(target.effectReferences[GFXRenderTarget::kDistortionMap], nullptr);
    // The camera's setter gave up one reference and the second Apply the other. Unlike the LUTs,
    // this map is dropped as soon as its slot goes off.
    EXPECT_EQ(luts[0]->GetRefCount(), 1);
}

TEST_F(PostEffectTarget, RenderMapFramesLeaveTheChainAlone) {
    GFXDevice device;
    // The target is made current so that the three calls below could reach it; an unchanged flag
    // then means they held back.
    device.CurrentRenderTarget = &target;
    Renderer renderer;
    renderer.device = &device;
    // No setting asks for slot 5, so a plan applied to this target would clear the flag.
    target.effectEnabled[5] = true;
    renderer.UpdatePostEffects(nullptr, false);
    renderer.RunOpaqueStageEffects(nullptr, false);
    renderer.ApplyPostEffects(nullptr, false);
    EXPECT_TRUE(target.effectEnabled[5]);
    // The target belongs to the fixture, so the device lets go of it before being destroyed
    // itself.
    device.CurrentRenderTarget = nullptr;
}

}  // namespace
