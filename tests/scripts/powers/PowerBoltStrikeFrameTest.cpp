// A bolt chained through two caught workers, drawn through the engine's
// renderer on the headless device, against the frame before the launch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PowerFrameView.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

// Plays one launch from setup to strike and compares two pictures of it. The bolt is initialised,
// a picture is taken, the bolt is launched at a target between two workers, and both workers are
// handed to its collision handler. After 0.2 s the trace must show both hits in order of cost, and
// the second picture must differ from the first down the middle but not in the upper corners.
TEST(BoltStrikeFrame, ABoltChainedToItsSecondWorkerIsDrawnAroundTheAimPoint) {
    RuntimeMeshClass meshes;
    PowerPlayfield field;
    field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
    field.Tag("Camera_Player1", field.Make(0x302));
    field.Tag("SceneManager", field.Make(0x301));
    Object* target = field.Make(0x600);
    Object* bolt = field.Make(0x510);
    Object* renderer = field.Make(0x513);
    field.SetSubObjects(bolt, {field.Make(0x511), field.Make(0x512), renderer});
    field.Place(renderer, 0, -10, 0);
    // Two workers either side of the aim point: the cheaper first.
    Object* first = field.AddUnit(0x800, {-3, -10, 0}, {0, 0, 0, 1});
    Object* second = field.AddUnit(0x801, {3, -10, 0}, {0, 0, 0, 2});

    PowerFrameView view(field, {0.0f, 0.0f, 40.0f});
    ASSERT_TRUE(view.Ready());
    // A fatal assertion inside a helper only leaves the helper, so this wrapper is what stops the
    // test when the setup fails.
    ASSERT_NO_FATAL_FAILURE(SetUpStraightBolt(field, view, bolt, renderer));
    field.SendNow(bolt, "PowerBoltAI", "onInitPower",
                  {Arg::Text("Bolt"), Arg::Nil(), Arg::ObjectRef(field.powerManager), Arg::Number(3), Arg::Number(2),
                   Arg::Number(4), Arg::Number(8), Arg::Number(16), Arg::Number(24), Arg::Number(1)});
    // Taken after the init and before the launch, so whatever the init changes is in both
    // pictures.
    const PNGImage before = view.Draw();

    field.Place(target, 0, -10, 0);
    field.SendNow(bolt, "PowerBoltAI", "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target), Arg::Number(1)});
    // Caught dearer first, so the hit order below can only come from the cost. Level 0 gives 8
    // energy, which pays for both: 8 - 1 - 2 leaves 5.
    for (Object* unit : {second, first}) {
        field.SendNow(bolt, "PowerBoltAI", "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(21)});
    }
    field.flow.RunFor(0.2f);
    ASSERT_EQ(field.State(renderer, "LineRenderer"), "running");
    EXPECT_EQ(field.Lines({"send o2048 CharacterAI.onHit", "send o2049 CharacterAI.onHit"}),
              (std::vector<std::string>{"send o2048 CharacterAI.onHit(n:1, n:2, n:1)",
                                        "send o2049 CharacterAI.onHit(n:1, n:2, n:1)"}));
    // A struck unit leaves the table, so zero means that neither worker is still waiting.
    EXPECT_EQ(field.HashSize(bolt, "PowerBoltAI", "htCharacterHit"), 0);
    const PNGImage after = view.Draw();

    // Drawn down the window's middle, around the aim point; the corners
    // stay as they were.
    int middle = 0;
    for (u32 y = 16; y < PowerFrameView::kSize - 16; y += 12) {
        // Five columns, from 12 left of the centre to 12 right of it, because each strike sends
        // the renderer a new target beside the aim point.
        for (u32 x = PowerFrameView::kSize / 2 - 12; x <= PowerFrameView::kSize / 2 + 12; x += 6) {
            middle += PowerFrameView::Differing(before, after, x, y, 3);
        }
    }
    EXPECT_GT(middle, 20) << "no bolt drawn";
    EXPECT_EQ(PowerFrameView::Differing(before, after, 8, 8, 6), 0);
    EXPECT_EQ(PowerFrameView::Differing(before, after, PowerFrameView::kSize - 9, 8, 6), 0);
}

}  // namespace
