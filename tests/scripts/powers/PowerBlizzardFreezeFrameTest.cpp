// Blizzard units laid along a drag and a worker frozen in its ice block,
// drawn through the engine's renderer on the headless device, against the
// frame before the cast.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerFrameView.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

// The drag covers 15 units of ground and the spacing is 3, so the six units fit at x -9, -6, -3,
// 0, 3 and 6, a row that crosses the middle of the picture.
TEST(BlizzardFreezeFrame, UnitsAlongTheDragAndAWorkerInItsIceBlock) {
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    Object* finder = field.Make(0x600);
    Object* power = field.MakeWithModel(0x500, kPowerBlizzardAI);
    std::vector<Object*> units;
    for (u32 i = 0; i < 6; ++i) {
        // Units take the even ids and their sensors the odd ones after them: unit 2 is 0x704 with
        // sensor 0x705. The ids must not overlap.
        Object* unit = field.Make(0x700 + 2 * i);
        field.SetSubObjects(unit, {field.Make(0x701 + 2 * i)});
        field.AttachModel(unit, "PowerBlizzard_UnitAI");
        units.push_back(unit);
    }
    Object* block = field.Make(0x400);
    Object* worker = field.AddUnit(0x800, {6, 0, 0}, {0, 1, 0, 0});

    PowerFrameView view(field, {0.0f, 0.0f, 40.0f});
    ASSERT_TRUE(view.Ready());
    // Units and the block as the pack's meshes would draw them.
    for (Object* unit : units) {
        view.GiveSphere(unit, 0.8f);
        view.Show(unit);
    }
    view.GiveSphere(block, 2.0f);
    view.Show(block);
    field.flow.Tick();
    field.SetObjects(power, kPowerBlizzardAI, "tBlizzardUnitPoolLevel1", units);
    field.SetObjects(power, kPowerBlizzardAI, "tIceBlockPool", {block});
    field.SetVar(power, kPowerBlizzardAI, "nMaxCharacterFrozen", Arg::Number(1));
    field.SetTable(power, kPowerBlizzardAI, "tUnitPerBlizzardLevel", {6, 0, 0});
    field.SetTable(power, kPowerBlizzardAI, "tUnitDistanceLevel", {3, 3, 3});
    field.SetTable(power, kPowerBlizzardAI, "tUnitDurationLevel", {6, 6, 6});
    // A top speed of 100 gives about 1.67 units of ground per frame of 1/60 s, more than the
    // finder's step of 1, so the front keeps up with the drag.
    field.SetVar(power, kPowerBlizzardAI, "nBlizzardMaxSpeed", Arg::Number(100));
    field.SendNow(power, kPowerBlizzardAI, "onInitPower",
                  {Arg::Text("Blizzard"), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(1),
                   Arg::Number(2), Arg::Number(20), Arg::Number(20), Arg::Number(20)});
    field.flow.Tick();
    const PNGImage before = view.Draw();

    // A drag from x -9 to 6 along the middle of the view.
    field.Place(finder, -9, 0, 0);
    field.SendNow(power, kPowerBlizzardAI, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(finder)});
    for (int step = 0; step <= 15; ++step) {
        field.Place(finder, -9.0f + static_cast<float>(step), 0, 0);
        field.flow.Tick();
    }
    // Contact only records the worker as touched. The freeze comes from a later frost tick, which
    // is why time has to run before the ice block is checked. The worker's resistance of 1 is well
    // within the level's energy of 20.
    field.SendNow(power, kPowerBlizzardAI, "onCharacterCollision", {Arg::ObjectRef(worker), Arg::Number(20)});
    field.flow.RunFor(0.6f);
    ASSERT_EQ(field.HashSize(power, kPowerBlizzardAI, "htActiveIceBlock"), 1);
    EXPECT_EQ(field.Position(block).x, 6.0f);
    // Only units whose model has reached "freezing" are made visible by hand; a unit in another
    // state keeps its flag and so adds nothing to the second picture.
    for (Object* unit : units) {
        if (field.State(unit, "PowerBlizzard_UnitAI") == "freezing") {
            unit->SetStateFlag(Object::kStateVisible, true);
        }
    }
    const PNGImage after = view.Draw();

    // Along the drag's line, changed; far above and below it, not.
    const u32 c = PowerFrameView::kSize / 2;
    // Counts sampled columns, 8 pixels apart on the middle row, that differ between the two
    // pictures. At least seven must, so one unit or the ice block alone is not meant to be enough.
    int line = 0;
    for (u32 px = 8; px < PowerFrameView::kSize - 8; px += 8) {
        line += PowerFrameView::Differing(before, after, px, c, 2) > 0 ? 1 : 0;
    }
    EXPECT_GT(line, 6) << "no units drawn along the drag";
    // Rows 8 and kSize - 9 are mirror images, each 8 pixels in from its edge. Zero differences
    // there show that the change stays near the drag's line.
    EXPECT_EQ(PowerFrameView::Differing(before, after, c, 8, 6), 0);
    EXPECT_EQ(PowerFrameView::Differing(before, after, c, PowerFrameView::kSize - 9, 6), 0);
}

}  // namespace
