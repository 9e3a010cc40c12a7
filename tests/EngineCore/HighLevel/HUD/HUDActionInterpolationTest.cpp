/*
 * Checks the interpolation commands of HUD programs by running an action step by step and
 * comparing the values its component shows. Interpolate writes one such command followed by a
 * store, and Trace runs the program to its end, so an expected list holds one value per run. A
 * command that moves its value onto the target still yields once, and the following run finds it
 * reached and goes on to the store, which is why several lists end with the same value twice. A
 * target already met at the start takes a single run.
 */
#include <cmath>
#include <vector>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "HUDTestSupport.h"

using hud_test::FloatBits;

namespace {

class HUDInterpolationTest : public hud_test::KernelFixture {
protected:
    // code(component, numbers..., curve, duration ms) followed by a store
    // of the slider value into local 0, which shows the run went on.
    HUDAction* Interpolate(u8 code, HUDElement* c, std::vector<float> numbers) {
        HUDAction* action = mTree.CreateAction(nullptr);
        action->BeginCommand(code);
        action->PushArgument(HUDAction::kValueObject, c != nullptr ? AIObjectTokens::Find(c) : 0, nullptr);
        for (float n : numbers) {
            action->PushArgument(HUDAction::kValueNumber, FloatBits(n), nullptr);
        }
        action->EndCommand();
        hud_test::AddNumberCommand(action, HUDAction::kCommandStoreSliderValue, {0.0f, 0.0f});
        return action;
    }
    // Runs until done (at most 20 runs), noting value() after each run.
    template <typename F>
    std::vector<float> Trace(HUDAction* action, float dt, F value) {
        std::vector<float> seen;
        bool done = false;
        // The run that ends the program is noted too, so the list is one longer than the number of
        // yields. The bound of 20 turns a command that never ends into a failed check instead of a
        // hang.
        for (int i = 0; i < 20 && !done; ++i) {
            action->Run(dt, done);
            seen.push_back(static_cast<float>(value()));
        }
        EXPECT_TRUE(done);
        // Slot 4 is local 0; a number there proves that the program got past the interpolation.
        EXPECT_EQ(action->GetSlot(4).type, HUDAction::kValueNumber);
        return seen;
    }
    HUDElement* Label() {
        HUDElement* c = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        c->SetSize(0.5f, 0.5f);
        return c;
    }
    HUDTree mTree;
};

using Floats = std::vector<float>;

TEST_F(HUDInterpolationTest, OpacityTracesByCurve) {
    struct Case {
        float curve;
        Floats trace;
    };
    // With 0.5 s runs over 1000 ms, curve 1 shows 127.5 cut to 127, then 255, then the finishing
    // run. Curves 0 and 14 hold the start value while time runs and jump to 255 in the run after
    // it is spent.
    const Case cases[] = {
        {1, {127, 255, 255}},
        {257, {127, 255, 255}},  // low byte: curve 1
        {0, {0, 0, 255}},
        {14, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        HUDElement* label = Label();
        label->SetOpacity(0);
        HUDAction* action = Interpolate(HUDAction::kCommandInterpolateComponentOpacity, label, {255, c.curve, 1000});
        EXPECT_EQ(Trace(action, 0.5f, [&] { return label->GetOpacity(); }), c.trace) << c.curve;
        EXPECT_EQ(action->commandTime, 0.0f);
    }
}

TEST_F(HUDInterpolationTest, ColourChannelsMoveTogether) {
    HUDElement* label = Label();
    label->backgroundColor = 0x000000FF;
    HUDAction* action =
        Interpolate(HUDAction::kCommandInterpolateComponentBackgroundColor, label, {255, 0, 0, 255, 1, 1000});
    std::vector<u32> colours;
    Trace(action, 0.25f, [&] {
        colours.push_back(label->backgroundColor);
        return 0;
    });
    // Red rises by a quarter of 255 per run, and 63.75 is cut to 0x3F. The other channels do not
    // move because their targets equal their start values.
    EXPECT_EQ(colours, (std::vector<u32>{0x3F0000FF, 0x7F0000FF, 0xBF0000FF, 0xFF0000FF, 0xFF0000FF}));
}

TEST_F(HUDInterpolationTest, ReachedTargetsCompleteInTheSameRun) {
    HUDElement* label = Label();
    label->position[0] = 0.0f;
    label->position[1] = -1.0f;
    struct Case {
        u8 code;
        Floats numbers;
    };
    // Positions are percentages of the range -1 to 1 and sizes of 0 to 2, so 50, 0 means (0, -1)
    // and 25 means the width 0.5 the label already has. The cases share the label, so opacity 255
    // must come before the case that sets it to 0.
    const Case cases[] = {
        {HUDAction::kCommandInterpolateComponentPosition, {50, 0, 1, 1000}},
        {HUDAction::kCommandInterpolateComponentWidth, {25, 1, 1000}},  // whatever the height
        {HUDAction::kCommandInterpolateComponentOpacity, {255, 1, 1000}},
        {HUDAction::kCommandInterpolateComponentOpacity, {0, 1, 0}},      // duration 0 sets
        {HUDAction::kCommandInterpolateComponentRotation, {90, 1, -50}},  // negative: at once
        {HUDAction::kCommandInterpolateComponentPosition, {NAN, 10, 1, 1000}},
    };
    for (const Case& c : cases) {
        label->SetSize(0.5f, 0.9f);
        HUDAction* action = Interpolate(c.code, label, c.numbers);
        bool done = false;
        action->Run(0.1f, done);
        EXPECT_TRUE(done) << int(c.code);
        EXPECT_EQ(action->GetSlot(4).type, HUDAction::kValueNumber) << int(c.code);
    }
    EXPECT_EQ(label->GetOpacity(), 0);
    EXPECT_NEAR(label->rotation, 1.5708f, 1e-4f);
    EXPECT_EQ(label->position[0], 0.0f);  // the NaN target left it alone
    EXPECT_EQ(label->position[1], -1.0f);
}

TEST_F(HUDInterpolationTest, LongerPaths) {
    // A progress byte on a label takes its full duration.
    HUDElement* label = Label();
    EXPECT_EQ(Trace(Interpolate(HUDAction::kCommandInterpolateProgressValue, label, {100, 1, 400}), 0.1f,
                    [&] { return label->progressValue; }),
              (Floats{25, 50, 75, 100, 100}));
    // Rotation targets are compared unwrapped and end wrapped.
    EXPECT_EQ(Trace(Interpolate(HUDAction::kCommandInterpolateComponentRotation, label, {450, 1, 200}), 0.1f,
                    [&] { return std::round(label->rotation * 1000.0f); }),
              (Floats{3927, 1571, 1571}));
    // Curve 2 on the height: 6.25, 25, 56.25, 100 percent of the way.
    label->SetSize(0.5f, 0.0f);
    const Floats heights = Trace(Interpolate(HUDAction::kCommandInterpolateComponentHeight, label, {50, 2, 1000}),
                                 0.25f, [&] { return std::round(label->GetHeight() * 10000.0f); });
    EXPECT_EQ(heights, (Floats{625, 2500, 5625, 10000, 10000}));
    EXPECT_EQ(label->GetWidth(), 0.5f);
}

TEST_F(HUDInterpolationTest, SizeDropsTheFocusOnlyAtZero) {
    HUDElement* button = mTree.CreateComponent(HUDElement::kTypeButton, nullptr);
    button->SetSize(0.4f, 0.4f);
    ASSERT_TRUE(mTree.SetFocus(button));
    std::vector<bool> focused;
    // In 0.1 s runs the size goes from 0.4 through about 0.27 and 0.13 to 0, and the fourth run
    // ends the program. The focus goes in the run that reaches 0 x 0, not when the command ends.
    Trace(Interpolate(HUDAction::kCommandInterpolateComponentSize, button, {0, 0, 1, 300}), 0.1f, [&] {
        focused.push_back(mTree.GetFocusedElement() == button);
        return 0;
    });
    EXPECT_EQ(focused, (std::vector<bool>{true, true, false, false}));
}

TEST_F(HUDInterpolationTest, DestroyedComponentEndsTheCommandUnset) {
    HUDElement* label = Label();
    HUDAction* action = Interpolate(HUDAction::kCommandInterpolateComponentOpacity, label, {0, 1, 1000});
    bool done = false;
    action->Run(0.1f, done);
    EXPECT_FALSE(done);
    EXPECT_GT(action->commandTime, 0.0f);
    // The program names the label by token. Once the label is gone, the next run drops the
    // command, clears its time and still carries out the store after it.
    mTree.DestroyComponent(label);
    action->Run(0.1f, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(action->commandTime, 0.0f);
    EXPECT_EQ(action->GetSlot(4).type, HUDAction::kValueNumber);
}

}  // namespace
