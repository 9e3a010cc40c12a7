// The fireball drawn through the engine's renderer on the headless device:
// a frame one second after the impact against the frame before the cast.

#include <gtest/gtest.h>

#include "PowerFrameView.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

TEST(PowerFireballFrame, OneSecondAfterTheImpactTheBallShowsAtTheAimPoint) {
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    Object* tower = field.Make(0x300);
    Object* launcher = field.Make(0x500);
    Object* target = field.Make(0x600);
    Object* ground = field.Make(0x777);
    field.Tag("TowerManager", tower);
    field.Tag("SceneManager", field.Make(0x301));
    field.Tag("Camera_Player1", field.Make(0x302));
    const PowerPlayfield::Fireball parts = field.MakeFireball();
    field.flow.Tick();
    field.SendNow(parts.ball, kPowerFireballAI, "onInitPower",
                  {Arg::Text("Fireball"), Arg::ObjectRef(launcher), Arg::ObjectRef(field.powerManager), Arg::Number(0),
                   Arg::Number(1), Arg::Number(2), Arg::Number(7), Arg::Number(20), Arg::Number(30), Arg::Number(1)});

    PowerFrameView view(field, {0.0f, 0.0f, 20.0f});
    ASSERT_TRUE(view.Ready());
    view.GiveSphere(parts.ball, 1.5f);
    view.Show(parts.ball);
    const PNGImage before = view.Draw();

    // The aim point (4, -3, 0) lands right of and below the window's centre.
    field.SetRayHit(ground, {4, -3, 0});
    field.Place(target, 4, -3, 0);
    field.SendNow(parts.ball, kPowerFireballAI, "onLaunchPower",
                  {Arg::Number(0), Arg::ObjectRef(target), Arg::Number(1)});
    int frames = 0;
    while (field.State(parts.ball, kPowerFireballAI) != "explode" && frames < 200) {
        field.flow.Tick();
        ++frames;
    }
    ASSERT_EQ(field.State(parts.ball, kPowerFireballAI), "explode");
    field.flow.RunFor(1.0f);
    const PNGImage after = view.Draw();

    ASSERT_EQ(before.width, PowerFrameView::kSize);
    ASSERT_EQ(after.width, PowerFrameView::kSize);
    // The window's centre is the origin; (4, -3) at 20 units sits about a
    // fifth of the window right and down of it.
    const u32 c = PowerFrameView::kSize / 2;
    EXPECT_GT(PowerFrameView::Differing(before, after, c + 26, c + 20, 6), 100) << "no ball at the aim point";
    EXPECT_EQ(PowerFrameView::Differing(before, after, c - 40, c - 40, 6), 0) << "a change away from the aim point";
}

}  // namespace
