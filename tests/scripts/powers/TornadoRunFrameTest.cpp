// The tornado and the tempest drawn through the engine's renderer on the
// headless device: a frame during the run against the frame before the
// cast (the particles are threaded: no reference image).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerFrameView.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using Value = OVXX::AIVariable;

// Two frames are drawn from one view, before the cast and during the run, and compared pixel by
// pixel. One must differ around ring 0; the other place, far from the path, must not differ at
// all. The state check between them matters, because a picture of a tornado that is not running
// would prove nothing.
TEST(TornadoRunFrame, OneSecondIntoARunTheRingsStandWhereTheDragLedIt) {
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    field.Tag("Camera_Player1", field.Make(0x302));
    // The surface under the target faces the camera.
    field.flow.OverrideSlot(ScriptAPI::Slot::user_getAIVariable, [](i32 count, const Value* a, Value* r) {
        r[0] = Value::MakeNil();
        // The variable's name is the third argument, so count is checked before a[2] is read.
        // Other variables stay nil.
        if (count > 2 && std::string(a[2].ToString()) == "vObjectHitNormal") {
            AIAPI::table::create(0, nullptr, r);
            // The normal is (0, 0, 1) because the whole run takes place in the plane z = 0, with
            // the view placed at z = 20.
            for (const float v : {0.0f, 0.0f, 1.0f}) {
                const Value add[2] = {r[0], Value::MakeNumber(v)};
                AIAPI::table::add(2, add, nullptr);
            }
        }
        return 1;
    });
    // Ring stacks made beforehand, out of sight until the run places them.
    std::vector<Object*> rings;
    for (const char* alias : {"PowerTornado_Level1", "PowerTornado_Level2", "PowerTornado_Level3"}) {
        Object* mesh = field.Make(field.NextId());
        Object* group = field.Make(field.NextId());
        field.SetSubObjects(mesh, {group});
        std::vector<Object*> children;
        for (int j = 0; j < 3; ++j) {
            Object* ring = field.Make(field.NextId());
            field.Place(ring, 500, 0, 0);
            children.push_back(ring);
        }
        field.SetSubObjects(group, children);
        // Only the first level's rings are kept, since the launch below uses level 0. The other
        // two stacks exist because their aliases are defined for the set-up as well.
        if (rings.empty()) {
            rings = children;
        }
        // mesh is captured by value: the pointer outlives the loop pass, and each call of the
        // alias returns the same stack.
        field.DefineAlias(alias, [mesh] { return mesh; });
    }
    Object* target = field.Make(0x600);
    Object* tornado = field.MakeWithModel(0x500, "PowerTornado");
    field.SetSubObjects(tornado, {field.Make(0x501)});
    field.flow.Tick();
    field.SendNow(tornado, "PowerTornado", "onInitPower",
                  {Arg::Text("Tornado"), Arg::ObjectRef(field.powerManager), Arg::Number(3), Arg::Number(2),
                   Arg::Number(1), Arg::Number(10), Arg::Number(20), Arg::Number(30)});

    PowerFrameView view(field, {0.0f, 0.0f, 20.0f});
    ASSERT_TRUE(view.Ready());
    // Shown with their group: here the rings stand in the view on their own.
    for (Object* ring : rings) {
        view.GiveSphere(ring, 0.7f);
        ring->SetStateFlag(Object::kStateVisible, true);
        view.Show(ring);
    }
    const PNGImage before = view.Draw();

    // Dragged across the workers' row, from (-4, -3) to (4, -3) in 1 s.
    field.Place(target, -4, -3, 0);
    field.Send(tornado, "PowerTornado", "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target)});
    // Frame 0 puts the target at x = -4, frame 30 at 0 and frame 60 at 4. The launch was queued,
    // so the first tick of this loop delivers it.
    for (int frame = 0; frame <= 60; ++frame) {
        field.Place(target, -4.0f + 8.0f * static_cast<float>(frame) / 60.0f, -3, 0);
        field.flow.Tick();
    }
    ASSERT_EQ(field.State(tornado, "PowerTornado"), "running");
    const PNGImage after = view.Draw();

    ASSERT_EQ(before.width, PowerFrameView::kSize);
    ASSERT_EQ(after.width, PowerFrameView::kSize);
    // The ring's position is read back rather than computed, because the tornado trails its target
    // by an amount this test does not fix. The target moves in x only, so y must stay at -3 while
    // x has to have left -4.
    const PowerPlayfield::Vec at = field.Position(rings[0]);
    EXPECT_NEAR(at.y, -3.0f, 1e-3f);
    EXPECT_GT(at.x, -4.0f);
    EXPECT_GT(PowerFrameView::Differing(before, after, Pixel(at.x, false), Pixel(at.y, true), 4), 10)
        << "no ring at the tornado's base";
    // The point (0, 6) is 9 units above the row at y = -3, so not one pixel may change there.
    EXPECT_EQ(PowerFrameView::Differing(before, after, Pixel(0, false), Pixel(6, true), 6), 0)
        << "a change away from the trail";
}

TEST(TempestRunFrame, OneSecondAfterTheLaunchTheStormStandsAtTheAimPoint) {
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    field.SetSessionBool("RunningVariables", "bTabletMode", true);
    field.Tag("SceneManager", field.Make(0x301));
    field.Tag("Camera_Player1", field.Make(0x302));
    // This alias makes its object when it is called, so field is captured by reference and must
    // still exist then.
    field.DefineAlias("PowerTempest_GlobalParticles", [&field] { return field.Make(0x520); });
    Object* active = field.Make(0x303);
    field.Place(active, 0, 0, 20);
    // The active camera stands at (0, 0, 20), the same coordinates the view gets below.
    field.flow.OverrideSlot(ScriptAPI::Slot::user_getActiveCamera, [&field, active](i32, const Value*, Value* r) {
        r[0] = field.Handle(active);
        return 1;
    });
    Object* tempest = field.Make(0x500);
    // At x = 500 the storm is outside the first picture, although it is already visible and
    // registered with the view. What changes in the second picture is therefore its move to the
    // aim point.
    field.Place(tempest, 500, 0, 0);
    field.SetSubObjects(tempest, {field.Make(0x501), field.Make(0x502), field.Make(0x503)});
    field.AttachModel(tempest, "PowerTempestAI");
    field.flow.Tick();
    field.SendNow(tempest, "PowerTempestAI", "onInitPower",
                  {Arg::Text("Tempest"), Arg::ObjectRef(field.powerManager), Arg::Number(3), Arg::Number(2),
                   Arg::Number(1), Arg::Number(10), Arg::Number(20)});

    PowerFrameView view(field, {0.0f, 0.0f, 20.0f});
    ASSERT_TRUE(view.Ready());
    // The storm's own object stands in for its mesh, out of sight at first.
    view.GiveSphere(tempest, 1.5f);
    tempest->SetStateFlag(Object::kStateVisible, true);
    view.Show(tempest);
    const PNGImage before = view.Draw();

    // The first two numbers, 4 and -3, are the point where the picture is checked below.
    field.SendNow(
        tempest, "PowerTempestAI", "onLaunchPower",
        {Arg::Number(4), Arg::Number(-3), Arg::Number(0), Arg::Number(0), Arg::Number(1), Arg::Boolean(false)});
    field.flow.RunFor(1.0f);
    ASSERT_EQ(field.State(tempest, "PowerTempestAI"), "running");
    const PNGImage after = view.Draw();

    ASSERT_EQ(before.width, PowerFrameView::kSize);
    ASSERT_EQ(after.width, PowerFrameView::kSize);
    EXPECT_GT(PowerFrameView::Differing(before, after, Pixel(4, false), Pixel(-3, true), 6), 30)
        << "no storm at the aim point";
    // (-4, 6) lies about 12 units from the aim point (4, -3), well clear of the storm, so the
    // count must be exactly 0.
    EXPECT_EQ(PowerFrameView::Differing(before, after, Pixel(-4, false), Pixel(6, true), 6), 0)
        << "a change away from the aim point";
}

}  // namespace
