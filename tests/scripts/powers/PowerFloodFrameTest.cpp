// The flood at its top drawn through the engine's renderer on the headless
// device: the view's scene has an ocean, the flood object and the boats
// stand in it, and the frame around the tower differs from the one before
// the cast, the sea risen and the boats on it. The wave is left out.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerFrameView.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

TEST(PowerFloodFrame, AtTheTopTheSeaHasRisenAroundTheTowerWithTheBoatsOnIt) {
    RuntimeMeshClass meshes;
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    Object* manager = field.MakeWithModel(0x301, "SceneManagerAI");
    field.Tag("SceneManager", manager);
    field.SetTable(manager, "SceneManagerAI", "tDefaultOceanParameters",
                   {0, 0, -0.1f, -0.1f, -0.1f, -0.1f, 0.1f, 0.3f, 0.5f});
    Object* boats = field.Make(0x303);
    field.Tag("StaticBoats", boats);
    field.Place(boats, 0, -3, 0);
    Object* flood = field.Make(0x500);
    field.SetSubObjects(flood, {field.Make(0x501)});

    // The camera looks across the tower from 12 above the world's origin.
    PowerFrameView view(field, {0.0f, 12.0f, 30.0f});
    ASSERT_TRUE(view.Ready());
    Scene* scene = view.GetScene();
    ASSERT_TRUE(scene->CreateOcean(16, 8.0f, 64.0f));
    scene->SetOceanColor(0x2E6EA0FF);
    scene->SetOceanWaterColor(0x1E5A8CFF);
    scene->EditOceanSettings().Center.y = -3.0f;
    view.GiveSphere(boats, 2.0f);
    boats->SetStateFlag(Object::kStateVisible, true);
    view.Show(boats);
    view.Show(flood);
    field.flow.OverrideSlot(Slot::user_getActiveCamera, [&](i32, const Value*, Value* results) {
        results[0] = field.Handle(view.camera);
        return 1;
    });
    field.AttachModel(flood, kPowerFloodAI);
    field.SetTable(flood, kPowerFloodAI, "tRangeMaxHeight", {3, 5});
    field.flow.Tick();
    field.SetVar(flood, kPowerFloodAI, "nDefaultHeight", Arg::Number(-3));
    field.SendNow(flood, kPowerFloodAI, "onInitPower",
                  {Arg::Text("Flood"), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(5),
                   Arg::Number(2), Arg::Number(10), Arg::Number(20)});
    field.flow.Tick();
    const PNGImage before = view.Draw();

    field.SendNow(
        flood, kPowerFloodAI, "onLaunchPower",
        {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Number(1), Arg::Number(0), Arg::Boolean(false)});
    for (int i = 0; i < 600 && field.State(flood, kPowerFloodAI) != "waitingTop"; ++i) {
        field.flow.Tick();
    }
    ASSERT_EQ(field.State(flood, kPowerFloodAI), "waitingTop");
    EXPECT_FLOAT_EQ(scene->GetOceanSettings().Center.y, 3.0f);
    EXPECT_FLOAT_EQ(field.Position(boats).y, 3.0f);
    const PNGImage top = view.Draw();

    // Seen from above the sea, the boats have come out of the water at
    // the tower's foot, below the middle of the frame; the sky is as it was.
    const u32 c = PowerFrameView::kSize / 2;
    EXPECT_GT(PowerFrameView::Differing(before, top, c, c + 36, 10), 40) << "nothing rose around the tower";
    EXPECT_EQ(PowerFrameView::Differing(before, top, c, 16, 8), 0);
    EXPECT_EQ(PowerFrameView::Differing(before, top, 12, 16, 8), 0);
}

}  // namespace
