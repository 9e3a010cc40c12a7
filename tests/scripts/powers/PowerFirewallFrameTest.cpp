// The firewall and the meteor shower drawn through the engine's renderer
// on the headless device: a frame during the cast against the frame
// before it (the particles are threaded: no reference image).

#include <gtest/gtest.h>

#include <vector>

#include "PowerFrameView.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using Value = OVXX::AIVariable;

// Lays a real trail with a moving target and compares two small areas of the picture: one on the
// drag, which must change, and one far above it, which must not.
TEST(PowerFirewallFrame, OneSecondIntoATrailTheUnitsBurnAlongTheDrag) {
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    field.Tag("SceneManager", field.Make(0x301));
    // Ties the game clock to the ticks, so time passes for the scripts exactly as fast as the loop
    // below runs.
    field.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [&field](i32, const Value*, Value* r) {
        r[0] = Value::MakeNumber(field.flow.GetTotalTime());
        return 1;
    });
    // The factories below fill this list as the power creates its units, which is how the test
    // gets at objects it does not make itself. They must be defined before the power is
    // initialised.
    std::vector<Object*> units;
    for (const char* alias : {"PowerFirewall_Unit_Level1", "PowerFirewall_Unit_Level2", "PowerFirewall_Unit_Level3"}) {
        field.DefineAlias(alias, [&field, &units] {
            Object* unit = field.Make(field.NextId());
            field.SetSubObjects(unit, {field.Make(field.NextId()), field.Make(field.NextId())});
            field.AttachModel(unit, "PowerFirewall_UnitAI");
            units.push_back(unit);
            return unit;
        });
    }
    Object* target = field.Make(0x600);
    Object* power = field.MakeWithModel(0x500, "PowerFirewallAI");
    field.flow.Tick();
    field.SendNow(power, "PowerFirewallAI", "onInitPower",
                  {Arg::Text("Firewall"), Arg::ObjectRef(field.powerManager), Arg::Number(0), Arg::Number(0),
                   Arg::Number(1), Arg::Number(10), Arg::Number(20), Arg::Number(30)});

    PowerFrameView view(field, {0.0f, 0.0f, 20.0f});
    ASSERT_TRUE(view.Ready());
    for (Object* unit : units) {
        view.GiveSphere(unit, 0.7f);
        view.Show(unit);
    }
    // Taken after the units have been set up for the view, so what differs later comes from the
    // cast and not from the preparation.
    const PNGImage before = view.Draw();

    // Dragged along the tower's front, from (-4, -3) to (4, -3) in 1 s.
    field.Place(target, -4, -3, 0);
    field.SendNow(power, "PowerFirewallAI", "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target)});
    // The target moves before each tick, so the power sees the new place in the same frame: x is
    // -4 at frame 0, 0 at frame 30 and 4 at frame 60.
    for (int frame = 0; frame <= 60; ++frame) {
        field.Place(target, -4.0f + 8.0f * static_cast<float>(frame) / 60.0f, -3, 0);
        field.flow.Tick();
    }
    const PNGImage after = view.Draw();

    // Both sizes are asserted first, because the areas compared below are computed from kSize and
    // make sense only in pictures of that size.
    ASSERT_EQ(before.width, PowerFrameView::kSize);
    ASSERT_EQ(after.width, PowerFrameView::kSize);
    // (0, -3) at 20 units lies about a seventh of the window below the
    // centre; the sky above the tower stays as it was.
    const u32 c = PowerFrameView::kSize / 2;
    EXPECT_GT(PowerFrameView::Differing(before, after, c, c + 20, 6), 30) << "no fire along the drag";
    // Rows count downwards, so c - 40 is above the centre. At about 6.6 pixels per unit that is
    // some 6 units up and 9 above the trail, and not one pixel may change.
    EXPECT_EQ(PowerFrameView::Differing(before, after, c, c - 40, 6), 0) << "a change away from the trail";
}

// Waits for a real landing and then looks for the explosion where the meteor was aimed. Only
// explosions are given a sphere in the view, so the meteors' own flight is not what is measured.
TEST(PowerMeteorFrame, OneSecondAfterTheFirstMeteorLandsItsExplosionShowsAtTheAimPoint) {
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    Object* ground = field.Make(0x777);
    field.Tag("TowerManager", field.Make(0x300));
    field.Tag("SceneManager", field.Make(0x301));
    field.Tag("Camera_Player1", field.Make(0x302));
    std::vector<Object*> meteors;
    std::vector<Object*> explosions;
    field.DefineAlias("PowerMeteors_Meteor", [&field, &meteors] {
        Object* meteor = field.Make(field.NextId());
        field.SetSubObjects(meteor,
                            {field.Make(field.NextId()), field.Make(field.NextId()), field.Make(field.NextId())});
        field.AttachModel(meteor, "PowerMeteors_MeteorAI");
        meteors.push_back(meteor);
        return meteor;
    });
    field.DefineAlias("PowerMeteors_Explosion", [&field, &explosions] {
        Object* explosion = field.Make(field.NextId());
        explosions.push_back(explosion);
        return explosion;
    });
    Object* power = field.MakeWithModel(0x500, "PowerMeteorsAI");
    // With no tilt the meteors come straight down. The angle is set before the tick and the
    // initialisation, so it already holds when the power starts.
    field.SetVar(power, "PowerMeteorsAI", "nAngleToTheVertical", Arg::Number(0));
    field.flow.Tick();
    field.SendNow(power, "PowerMeteorsAI", "onInitPower",
                  {Arg::Text("MeteorShower"), Arg::ObjectRef(field.powerManager), Arg::Number(0), Arg::Number(0),
                   Arg::Number(1), Arg::Number(30), Arg::Number(80)});

    PowerFrameView view(field, {0.0f, 0.0f, 20.0f});
    ASSERT_TRUE(view.Ready());
    for (Object* explosion : explosions) {
        view.GiveSphere(explosion, 1.5f);
        view.Show(explosion);
    }
    const PNGImage before = view.Draw();

    // Every meteor lands on the aim point (4, -3, 0).
    field.SetRayHit(ground, {4, -3, 0});
    field.SendNow(
        power, "PowerMeteorsAI", "onLaunchPower",
        {Arg::Number(4), Arg::Number(-3), Arg::Number(0), Arg::Number(1), Arg::Number(0), Arg::Boolean(false)});
    int frames = 0;
    // The power has the id 0x500, or o1280, and the impact is reported to it. The limit of 300
    // ticks ends the wait if no meteor lands.
    while (field.Lines({"send o1280 PowerMeteorsAI.onImpact"}).empty() && frames < 300) {
        field.flow.Tick();
        ++frames;
    }
    // The loop also ends at its limit, so this tells a landing from a wait that ran out.
    ASSERT_FALSE(field.Lines({"send o1280 PowerMeteorsAI.onImpact"}).empty());
    field.flow.RunFor(1.0f);
    const PNGImage after = view.Draw();

    ASSERT_EQ(before.width, PowerFrameView::kSize);
    ASSERT_EQ(after.width, PowerFrameView::kSize);
    const u32 c = PowerFrameView::kSize / 2;
    // The aim point (4, -3) lies 26 pixels right of the centre and 20 below it, about 6.6 pixels
    // per unit both ways.
    EXPECT_GT(PowerFrameView::Differing(before, after, c + 26, c + 20, 6), 100) << "no explosion at the aim point";
    // The opposite corner, up and to the left, must stay identical to the pixel, which rules out a
    // change of the whole picture.
    EXPECT_EQ(PowerFrameView::Differing(before, after, c - 40, c - 40, 6), 0) << "a change away from the aim point";
}

}  // namespace
