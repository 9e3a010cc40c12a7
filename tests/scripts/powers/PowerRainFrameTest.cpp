// The rain drawn through the engine's renderer on the headless device: a
// frame one second into the rain against the frame before the cast. The
// rain carries its two emitters (drops, then the cloud above them) and
// moves them to the target when cast.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "PowerFrameView.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"
#include "support/SpecialProgramTexts.h"

namespace {

using Arg = PowerPlayfield::Arg;

constexpr float kCloudHeight = 2.0f;

// The particle programs, installed while the test draws.
struct ParticlePrograms {
    ParticlePrograms() { InstallSpecialProgramTexts(); }
    ~ParticlePrograms() { RemoveSpecialProgramTexts(); }
};

// A steady stream of the colour, stepped on the main thread.
GFXParticleSystem* Stream(u32 colour, float size, float gravity) {
    auto* system = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
    if (system == nullptr) {
        return nullptr;
    }
    system->SetSynchronousUpdate(true);
    system->SetMaxParticles(64);
    system->SetEmissionRate(1.0f);
    system->SetSpeed(0.05f);
    system->SetLife(0.5f);
    system->SetSize0(size);
    system->SetSize3(size);
    system->SetColour0(colour);
    system->SetColour3(colour);
    system->SetGravity(gravity);
    return system;
}

TEST(PowerRainFrame, OneSecondIntoTheRainTheCloudStandsOverTheTarget) {
    PowerPlayfield field;
    Object* target = field.Make(0x600);
    Object* manager = field.Make(0x500);
    Object* rain = field.MakeWithModel(0x520, kPowerRainAI);
    Object* sensor = field.Make(0x521);
    // The rain carries its emitters itself: its effect is its own object.
    field.SetSubObjects(rain, {sensor, rain});
    field.Place(rain, -4, 6, 0);
    field.flow.Tick();
    field.SetVar(rain, kPowerRainAI, "nNbPlocks", Arg::Number(0));

    PowerFrameView view(field, {0.0f, 0.0f, 20.0f});
    ASSERT_TRUE(view.Ready());
    const ParticlePrograms programs;
    GFXParticleSystem* drops = Stream(0x4060FFFF, 0.1f, -0.5f);
    GFXParticleSystem* cloud = Stream(0xE0E0E0FF, 1.2f, 0.0f);
    ASSERT_TRUE(drops != nullptr && cloud != nullptr);
    ObjectSfxAttributes* sfx = view.GiveEmitters(rain, {drops, cloud});
    ASSERT_NE(sfx, nullptr);
    ASSERT_EQ(sfx->GetParticleSystemCount(), 2u);
    sfx->GetParticleSystemAt(1)->SetOffsetPosition({0.0f, kCloudHeight, 0.0f});
    rain->SetStateFlag(Object::kStateVisible, true);
    view.Show(rain);

    field.SendNow(rain, kPowerRainAI, "onInitPower",
                  {Arg::Text("Rain"), Arg::ObjectRef(manager), Arg::ObjectRef(field.powerManager), Arg::Number(1),
                   Arg::Number(1), Arg::Number(2), Arg::Number(5), Arg::Number(10), Arg::Number(15), Arg::Number(1)});
    // Pooled: its emitters stopped, as the rain's start leaves them.
    for (u32 i = 0; i < 2; ++i) {
        sfx->GetParticleSystemAt(i)->Stop();
    }
    EXPECT_EQ(field.Var(rain, kPowerRainAI, "hRainingFx"), "o:" + field.O(rain).substr(1));
    for (int frame = 0; frame < 30; ++frame) {
        field.flow.Tick();
        view.StepEffects(FlowModelHost::kFrame);
    }
    const PNGImage before = view.Draw();

    field.Place(target, 4, -3, 0);
    field.SendNow(rain, kPowerRainAI, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target), Arg::Number(1)});
    for (int frame = 0; frame < 60; ++frame) {
        field.flow.Tick();
        view.StepEffects(FlowModelHost::kFrame);
    }
    ASSERT_EQ(field.State(rain, kPowerRainAI), "raining");
    EXPECT_GT(sfx->GetParticleSystemAt(1)->GetLiveParticleCount(), 0u);
    const PNGImage after = view.Draw();

    ASSERT_EQ(before.width, PowerFrameView::kSize);
    ASSERT_EQ(after.width, PowerFrameView::kSize);
    EXPECT_GT(PowerFrameView::Differing(before, after, Pixel(4, false), Pixel(-3 + kCloudHeight, true), 3), 20)
        << "no cloud over the target";
    // Nowhere else: the stopped emitters showed nothing where the pooled
    // rain stood, and every change lies within 3 units of the target's
    // column, from below its foot to above the cloud.
    EXPECT_EQ(PowerFrameView::Differing(before, after, Pixel(-4, false), Pixel(6, true), 6), 0)
        << "a change where the rain stood";
    int outside = 0;
    for (u32 y = 0; y < PowerFrameView::kSize; ++y) {
        for (u32 x = 0; x < PowerFrameView::kSize; ++x) {
            const bool near = x >= Pixel(1, false) && x <= Pixel(7, false) && y >= Pixel(-3 + kCloudHeight + 3, true) &&
                              y <= Pixel(-3 - 2, true);
            if (!near && PowerFrameView::Differing(before, after, x, y, 0) > 0) {
                ++outside;
            }
        }
    }
    EXPECT_EQ(outside, 0) << "a change away from the target";
}

}  // namespace
