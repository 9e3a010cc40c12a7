// The tsunami wave halfway to the tower, drawn through the engine's
// renderer on the headless device, against the frame before its start.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerFrameView.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

TEST(TsunamiWaveRunFrame, HalfwayToTheTowerTheWaveIsDrawnBeforeIt) {
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    field.Tag("Camera_Player1", field.Make(0x302));
    // The wave object stands for its drawn body: the model moves it.
    Object* wave = field.Make(0x400);
    Object* mesh = field.Make(0x401);
    field.SetSubObjects(wave, {mesh, field.Make(0x402), field.Make(0x403)});

    PowerFrameView view(field, {0.0f, 0.0f, 40.0f});
    ASSERT_TRUE(view.Ready());
    view.GiveSphere(wave, 3.0f);
    view.Show(wave);
    field.AttachModel(wave, "PowerTsunami_WaveAI");
    // 10 units to the tower at the origin and 10 past it, at 5 a second.
    field.SetVar(wave, "PowerTsunami_WaveAI", "nStartDistanceToTower", Arg::Number(10));
    field.SetVar(wave, "PowerTsunami_WaveAI", "nStopDistanceToTower", Arg::Number(10));
    field.SetVar(wave, "PowerTsunami_WaveAI", "nWaveVelocity", Arg::Number(5));
    field.flow.Tick();
    field.SendNow(wave, "PowerTsunami_WaveAI", "onInitPower",
                  {Arg::Text("Flood"), Arg::Nil(), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(1)});
    field.SendNow(wave, "PowerTsunami_WaveAI", "onPlaceWave", {Arg::Number(1), Arg::Number(0)});
    const PNGImage before = view.Draw();

    field.SendNow(wave, "PowerTsunami_WaveAI", "onStart", {Arg::Number(7), Arg::Number(1), Arg::Number(0)});
    field.flow.RunFor(1.0f);
    ASSERT_EQ(field.State(wave, "PowerTsunami_WaveAI"), "running");
    const float x = field.Position(wave).x;
    EXPECT_NEAR(x, -5.0f, 0.2f);
    // The run shows its mesh part; the stand-in body is shown likewise.
    wave->SetStateFlag(Object::kStateVisible, true);
    const PNGImage after = view.Draw();

    // Left of the tower, not past it.
    const u32 c = PowerFrameView::kSize / 2;
    int beforeTower = 0;
    int pastTower = 0;
    for (u32 px = 8; px < c - 2; px += 6) {
        beforeTower += PowerFrameView::Differing(before, after, px, c, 4);
    }
    for (u32 px = c + 20; px < PowerFrameView::kSize - 8; px += 6) {
        pastTower += PowerFrameView::Differing(before, after, px, c, 4);
    }
    EXPECT_GT(beforeTower, 10) << "no wave drawn";
    EXPECT_EQ(pastTower, 0);
}

}  // namespace
