// A running lightning bolt drawn through the engine's renderer on the
// headless device: the bolt package's geometry in the renderer object's
// runtime mesh, against the frame before the launch.

#include <gtest/gtest.h>

#include "PowerFrameView.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;

TEST(PowerBoltFrame, ARunningBoltIsDrawnAboveTheAimPoint) {
    RuntimeMeshClass meshes;
    PowerPlayfield field;
    field.Tag("Camera_Player1", field.Make(0x302));
    field.Tag("SceneManager", field.Make(0x301));
    Object* target = field.Make(0x600);
    Object* bolt = field.Make(0x510);
    Object* renderer = field.Make(0x513);
    field.SetSubObjects(bolt, {field.Make(0x511), field.Make(0x512), renderer});
    field.Place(renderer, 0, -10, 0);

    PowerFrameView view(field, {0.0f, 0.0f, 40.0f});
    ASSERT_TRUE(view.Ready());
    ASSERT_NO_FATAL_FAILURE(SetUpStraightBolt(field, view, bolt, renderer));
    ASSERT_EQ(field.Var(renderer, "LineRenderer", "nBoltRendererIndex").rfind("n:", 0), 0u);
    ASSERT_NE(field.Var(renderer, "LineRenderer", "nBoltRendererIndex"), "n:-1");
    field.SendNow(bolt, "PowerBoltAI", "onInitPower",
                  {Arg::Text("Bolt"), Arg::Nil(), Arg::ObjectRef(field.powerManager), Arg::Number(3), Arg::Number(2),
                   Arg::Number(4), Arg::Number(8), Arg::Number(16), Arg::Number(24), Arg::Number(1)});
    const PNGImage before = view.Draw();

    field.Place(target, 0, -10, 0);
    field.SendNow(bolt, "PowerBoltAI", "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target), Arg::Number(1)});
    field.flow.RunFor(0.2f);
    ASSERT_EQ(field.State(renderer, "LineRenderer"), "running");
    const PNGImage after = view.Draw();

    // The bolt falls from 30 above the renderer at y -10 onto it: a
    // column through the window's middle; the corners stay as they were.
    const u32 c = PowerFrameView::kSize / 2;
    int column = 0;
    for (u32 y = 16; y < PowerFrameView::kSize - 16; y += 12) {
        column += PowerFrameView::Differing(before, after, c, y, 5);
    }
    EXPECT_GT(column, 20) << "no bolt drawn";
    EXPECT_EQ(PowerFrameView::Differing(before, after, 8, 8, 6), 0);
    EXPECT_EQ(PowerFrameView::Differing(before, after, PowerFrameView::kSize - 9, 8, 6), 0);
}

}  // namespace
