// TouchFXManagerAI: effect slots over a 12-circle group, the timed
// circles of a touch, their animation requests, the ring of slots and the
// refusals.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "player/TouchFXManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;

constexpr const char* kTouchFXManagerAI = "TouchFXManagerAI";

// The component text for a 100 by 100 group with the circles C0, C1 and so on as its children.
// With 0 circles only the group itself is left, which is what the test without slots relies on.
std::string CircleGroup(int circles) {
    std::string text = "component CursorGroup container\nsize 100 100\n";
    for (int i = 0; i < circles; ++i) {
        text += "component C" + std::to_string(i) + " container\nparent CursorGroup\n";
    }
    return text;
}

// The model on user 0 over "HUDTabletCursor" with a group of 12 circles
// (tags "TouchFX.C0"...), 3 circles a touch 0.1 s apart.
class TouchFX : public ::testing::Test {
protected:
    // The order matters here. The circles per effect are set after the attach but before the first
    // tick, so the model's start already sees them, and the slots are traced before that tick so
    // that the calls hiding the circles are recorded.
    void Start(int circles = 12, float perEffect = 3.0f) {
        ASSERT_TRUE(flow.AddHUDTemplate("HUDTabletCursor", CircleGroup(circles)));
        flow.Attach(kTouchFXManagerAI);
        flow.SetVar(kTouchFXManagerAI, "nNbCirclePerEffect", Arg::Number(perEffect));
        flow.TraceSlots(
            {Slot::hud_setComponentVisible, Slot::hud_setComponentPosition, Slot::hud_setComponentBackgroundColor});
        flow.Tick();
    }
    // Delivers the touch without letting a frame pass. The handler has run when this returns, but
    // the circles only start on a later tick.
    void Touch(const std::vector<Arg>& arguments) {
        flow.Send(kTouchFXManagerAI, "onTouchFX", arguments);
        flow.Flush();
    }
    // The circles launched so far, by their stop request ("TouchFX.C0").
    Texts Launched() {
        // Reads only the "now" lines, as each circle's start begins with one stop request for its
        // tag. The stops of a reset are looked up as "send" lines instead.
        Texts tags;
        for (const std::string& line : flow.TraceTexts("now u0 HUDAnimationFactory.onStopHUDAnimation(")) {
            // Cuts the tag out of the argument. From "s:TouchFX.C0)", 13 characters long, the two
            // of "s:" and the closing bracket are dropped, which leaves the 10 of "TouchFX.C0".
            tags.push_back(line.substr(line.find("s:") + 2, line.size() - line.find("s:") - 3));
        }
        return tags;
    }
    FlowModelHost flow;
};

TEST(TouchFXTables, Descriptors) {
    ExpectModelTables<TouchFXManagerAI>({2, 4, 10});
}

TEST_F(TouchFX, InitMakesFourFreeSlotsAndHidesEveryCircle) {
    Start();
    // 12 circles at 3 for each effect make 4 slots. The 28 entries of the data table come to 7 for
    // each slot.
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbEffects"), "n:4");
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "tEffectsData"), "t:28");
    EXPECT_EQ(flow.TraceTexts("call hud.setComponentVisible").size(), 12u);
    EXPECT_EQ(flow.State(kTouchFXManagerAI), "idle");
}

TEST_F(TouchFX, ATouchStartsItsCirclesInTurnAndFreesItsSlot) {
    Start();
    // Drops the calls made while starting, so the launches and the counts of 3 further down belong
    // to this touch alone.
    flow.ClearTrace();
    Touch({Arg::Number(0), Arg::Number(0)});
    EXPECT_EQ(flow.State(kTouchFXManagerAI), "running");
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbCurrentRunningEffects"), "n:1");
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNextFXIndex"), "n:1");

    std::vector<float> launchedAt;
    // Launched() returns the whole list since the trace was cleared, so this counts the tags
    // already timed and each circle gets one time stamp.
    size_t seen = 0;
    // Stays negative if the slot is never freed, and then the lower bound below fails.
    float freedAt = -1.0f;
    while (flow.GetTotalTime() < 0.5f) {
        flow.Tick();
        const Texts tags = Launched();
        for (; seen < tags.size(); ++seen) {
            launchedAt.push_back(flow.GetTotalTime());
        }
        if (freedAt < 0.0f && flow.Var(kTouchFXManagerAI, "nNbCurrentRunningEffects") == "n:0") {
            freedAt = flow.GetTotalTime();
        }
    }
    EXPECT_EQ(Launched(), (Texts{"TouchFX.C0", "TouchFX.C1", "TouchFX.C2"}));
    ASSERT_EQ(launchedAt.size(), 3u);
    // Times are taken from the first launch rather than from the touch, since the first circle has
    // to wait for a tick.
    const float start = launchedAt[0];
    // A launch can only fall on a frame, so the gap may be off by one frame. The extra 1e-4 covers
    // rounding in the summed time.
    EXPECT_NEAR(launchedAt[1] - start, 0.1f, FlowModelHost::kFrame + 1e-4f);
    EXPECT_NEAR(launchedAt[2] - start, 0.2f, FlowModelHost::kFrame + 1e-4f);
    // The slot is given back with the launch of its last circle, 0.2 s after the first, and does
    // not wait out another interval.
    EXPECT_GT(freedAt - start, 0.2f - FlowModelHost::kFrame);
    EXPECT_LE(freedAt - start, 0.2f + FlowModelHost::kFrame + 1e-4f);
    EXPECT_EQ(flow.State(kTouchFXManagerAI), "idle");

    // Placed at the centre of the group, grey without a colour.
    const Texts positions = flow.TraceTexts("call hud.setComponentPosition");
    ASSERT_EQ(positions.size(), 3u);
    // A touch coordinate runs from -1 to 1 over the group, so 0 gives (0 + 1) / 2 * 100 = 50.
    EXPECT_NE(positions[0].find("n:50, n:50)"), std::string::npos) << positions[0];
    const Texts colours = flow.TraceTexts("call hud.setComponentBackgroundColor");
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_NE(colours[0].find("n:127, n:127, n:127, n:255)"), std::string::npos) << colours[0];
}

TEST_F(TouchFX, EachCircleSendsItsThreeRequestsInOrder) {
    Start();
    flow.SetVar(kTouchFXManagerAI, "nCircleFXDuration", Arg::Number(0.5f));
    flow.ClearTrace();
    Touch({Arg::Number(0.5f), Arg::Number(-0.5f), Arg::Number(10), Arg::Number(20), Arg::Number(30)});
    // One tick starts only the first circle, as the second is due 0.1 s later. That is why one
    // colour and one position are expected below.
    flow.Tick();
    // Comparing the whole list fixes the order as well: the stop comes before the fade and the
    // scale, and no request of a second circle may slip in.
    EXPECT_EQ(flow.TraceTexts("now u0 HUDAnimationFactory."),
              (Texts{"now u0 HUDAnimationFactory.onStopHUDAnimation(s:TouchFX.C0)",
                     "now u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:TouchFX.C0, nil, n:0.5, b:0, "
                     "n:2, n:0.25, b:1, n:0, n:255)",
                     "now u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalScale(s:TouchFX.C0, nil, n:0.5, n:10, "
                     "n:0, n:1, b:0, n:0.5, nil, b:0)"}));
    const Texts colours = flow.TraceTexts("call hud.setComponentBackgroundColor");
    ASSERT_EQ(colours.size(), 1u);
    // The third to fifth arguments of the touch are the colour, and the 255 after them is added by
    // the model.
    EXPECT_NE(colours[0].find("n:10, n:20, n:30, n:255)"), std::string::npos) << colours[0];
    const Texts positions = flow.TraceTexts("call hud.setComponentPosition");
    ASSERT_EQ(positions.size(), 1u);
    // 0.5 becomes (0.5 + 1) / 2 * 100 = 75 and -0.5 becomes 25. The vertical axis is mapped like
    // the horizontal one, without a flip.
    EXPECT_NE(positions[0].find("n:75, n:25)"), std::string::npos) << positions[0];
}

TEST_F(TouchFX, AFifthTouchRestartsSlotZeroAndKeepsTheRunningCount) {
    Start();
    // No tick runs between the touches, so all four slots are still taken when the fifth touch
    // arrives. The next index has by then wrapped from 3 back to 0.
    for (int i = 0; i < 4; ++i) {
        Touch({Arg::Number(0), Arg::Number(0)});
    }
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbCurrentRunningEffects"), "n:4");
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNextFXIndex"), "n:0");
    Touch({Arg::Number(1), Arg::Number(1)});
    // The fifth touch takes over a slot that was already counted, so counting it again would give
    // 5 for 4 slots.
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbCurrentRunningEffects"), "n:4");
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNextFXIndex"), "n:1");
    flow.ClearTrace();
    flow.Tick();
    // Slot 0 starts again at (100, 100); the others go on.
    const Texts positions = flow.TraceTexts("call hud.setComponentPosition");
    ASSERT_FALSE(positions.empty());
    // The slots are worked through from 0, so the first position traced is slot 0's, and 100 is (1
    // + 1) / 2 * 100.
    EXPECT_NE(positions[0].find("n:100, n:100)"), std::string::npos) << positions[0];
}

TEST_F(TouchFX, DisabledDrawsNothingAndKeepsTheState) {
    Start();
    flow.Send(kTouchFXManagerAI, "onEnable", {Arg::Boolean(false)});
    flow.Flush();
    flow.ClearTrace();
    Touch({Arg::Number(0), Arg::Number(0)});
    // 0.3 s would be long enough for all three circles, due at 0, 0.1 and 0.2 s, had the touch
    // been accepted.
    flow.RunFor(0.3f);
    EXPECT_TRUE(Launched().empty());
    EXPECT_EQ(flow.State(kTouchFXManagerAI), "idle");
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbCurrentRunningEffects"), "n:0");
}

TEST_F(TouchFX, ResetFreesEverySlotStopsEveryCircleAndEndsTheRun) {
    Start();
    Touch({Arg::Number(0), Arg::Number(0)});
    Touch({Arg::Number(0), Arg::Number(0)});
    flow.ClearTrace();
    flow.Send(kTouchFXManagerAI, "onReset");
    flow.Flush();
    // Two touches use at most 6 circles, yet all 12 are stopped: the reset goes over the whole
    // group and not only the running slots.
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory.onStopHUDAnimation").size(), 12u);
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbCurrentRunningEffects"), "n:0");
    // The reset leaves the ring where it was. After two touches the next one still goes to slot 2.
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNextFXIndex"), "n:2");
    // The change the frame's loop asks for is delivered at the next flush.
    flow.Tick();
    flow.Flush();
    EXPECT_EQ(flow.State(kTouchFXManagerAI), "idle");
}

TEST_F(TouchFX, NoCirclesLeavesNoSlots) {
    Start(0);
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbEffects"), "n:0");
    flow.ClearTrace();
    Touch({Arg::Number(0), Arg::Number(0)});
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "tEffectsData"), "t:0");
    // With no slots there is nothing to wrap around, so the index has to stay at 0.
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNextFXIndex"), "n:0");
    // The change the frame's loop asks for is delivered at the next flush.
    flow.Tick();
    flow.Flush();
    EXPECT_EQ(flow.State(kTouchFXManagerAI), "idle");
    EXPECT_TRUE(Launched().empty());
}

TEST_F(TouchFX, RefusedSettingsAndPositions) {
    // 0 circles for each effect cannot be divided into the 12, and must end in no slots and an
    // empty data table.
    Start(12, 0.0f);
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbEffects"), "n:0");
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "tEffectsData"), "t:0");
}

TEST_F(TouchFX, NoIntervalStartsTheCirclesTogetherAndNonFinitePositionsAreDropped) {
    Start();
    flow.SetVar(kTouchFXManagerAI, "nTimeBetweenLaunch", Arg::Number(0));
    Touch({Arg::Number(std::numeric_limits<float>::quiet_NaN()), Arg::Number(0)});
    // The touch with a NaN coordinate is refused in the handler itself, so the model never leaves
    // idle and no slot is used up.
    EXPECT_EQ(flow.State(kTouchFXManagerAI), "idle");
    flow.ClearTrace();
    Touch({Arg::Number(0), Arg::Number(0)});
    flow.Tick();
    EXPECT_EQ(Launched(), (Texts{"TouchFX.C0", "TouchFX.C1", "TouchFX.C2"}));
    // With an interval of 0 a single tick launches all three circles and frees the slot in the
    // same pass.
    EXPECT_EQ(flow.Var(kTouchFXManagerAI, "nNbCurrentRunningEffects"), "n:0");
}

TEST_F(TouchFX, HandlerSweep) {
    Start();
    // The handlers come from the model's own table, so one added there is swept without a change
    // here.
    flow.SweepHandlers(kTouchFXManagerAI, TouchFXManagerAI::GetHandlers());
}

}  // namespace
