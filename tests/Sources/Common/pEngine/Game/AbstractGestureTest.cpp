// The gesture base: control point resampling and clones.

#include <gtest/gtest.h>

#include "Common/KVRX/KorvaGestures.h"
#include "Common/pEngine/Game/AbstractGesture.h"
#include "Sources/support/FrameworkTestBed.h"

namespace {

// Sample i is (i, -i): x tells which sample a point came from, and y shows whether the rest of the
// point came along.
std::deque<pEngine::Vector2> Samples(int count) {
    std::deque<pEngine::Vector2> samples;
    for (int i = 0; i < count; ++i) {
        samples.push_back(pEngine::Vector2{static_cast<float>(i), static_cast<float>(-i)});
    }
    return samples;
}

// The x of each point (the sample's index).
std::vector<float> Indices(const std::vector<pEngine::Vector2>& points) {
    std::vector<float> indices;
    for (const pEngine::Vector2& point : points) {
        indices.push_back(point.x);
    }
    return indices;
}

// The button's other fields and the other buttons keep their defaults. Callers here pass 0 for
// downTime, so the time argument alone decides how long the button counts as held.
InputState WithButton(u32 button, bool down, float downTime, float time) {
    InputState state;
    state.buttons[button].down = down;
    state.buttons[button].downTime = downTime;
    state.time = time;
    return state;
}

}  // namespace

TEST(PEngineGestureControlPoints, ResamplesTheHistoryIntoTheControlPointCount) {
    struct Case {
        int samples;
        i32 count;
        std::vector<float> expected;
    };
    // The first and last samples are kept as the ends: 10 samples into 3 points give samples 0, 5
    // and 9. The result can be shorter than the count asked for: 3 samples into 5 points give
    // four, 0, 1, 2 and then 2 again. A single sample is used for both ends.
    const Case cases[] = {
        {10, 2, {0, 9}}, {10, 3, {0, 5, 9}}, {10, 4, {0, 3, 6, 9}}, {3, 5, {0, 1, 2, 2}}, {1, 2, {0, 0}},
        {400, 2, {0, 399}},
    };
    for (const Case& c : cases) {
        const AbstractGesture gesture(0, 1, c.count);
        // Sample x values start at 0, so -7 marks the point that was there before the call.
        std::vector<pEngine::Vector2> points = {pEngine::Vector2{-7.0f, 0.0f}};
        EXPECT_TRUE(gesture.ExtractControlPoints(Samples(c.samples), points));
        // Appended after what the vector held.
        std::vector<float> expected = c.expected;
        expected.insert(expected.begin(), -7.0f);
        EXPECT_EQ(Indices(points), expected) << c.samples << " samples, " << c.count << " points";
        // Holds for a whole sample but not for the marker (-7, 0), so this also shows that
        // something was appended.
        EXPECT_EQ(points.back().y, -points.back().x);
    }
}

TEST(PEngineGestureControlPoints, RefusesFewerThanTwoPointsAndAnEmptyHistory) {
    FrameworkTestBed bed(FrameworkTestBed::kWithLog);
    std::vector<pEngine::Vector2> points;
    // The lower limit is 2, so this takes the value just below it, zero and a negative count.
    for (const i32 count : {1, 0, -3}) {
        // Without this the lines of earlier rounds would add up and the comparison with a single
        // line would fail.
        bed.ClearLines();
        EXPECT_FALSE(AbstractGesture(0, 1, count).ExtractControlPoints(Samples(10), points));
        EXPECT_EQ(bed.Lines(),
                  std::vector<std::string>{"error: [GENERAL] Gesture cannot have less than 2 controls points"});
    }
    EXPECT_FALSE(AbstractGesture(0, 1).ExtractControlPoints({}, points));
    // None of the refused calls may leave a partial result in the shared vector.
    EXPECT_TRUE(points.empty());
}

TEST(PEngineGestureClone, CopiesPlayerIdButtonAndDataWithFreshTracking) {
    FrameworkTestBed bed;
    // A drag with data, then still tracking.
    GestureCameraDrag drag(1, 21, pEngine::Vector2{2.0f, 3.0f});
    InputState state = WithButton(21, true, 0.0f, 1.0f);
    // The first check with the button down starts the tracking; the second one, after the pointer
    // has moved, produces the data.
    drag.CheckGesture(state);
    bed.SetClock(1.0f, 0.5f);
    state.pointer = pEngine::Vector2{1.0f, 1.0f};
    drag.CheckGesture(state);
    // The expected -4 agrees with a move of 1 times the 2 given above, divided by 0.5 and negated;
    // y gives -6 in the same way. The data must be nonzero here, or the copy of it below would
    // prove nothing.
    ASSERT_FLOAT_EQ(drag.GetData().x, -4.0f);

    std::unique_ptr<AbstractGesture> copy = drag.Clone();
    auto* dragCopy = dynamic_cast<GestureCameraDrag*>(copy.get());
    ASSERT_NE(dragCopy, nullptr);
    EXPECT_EQ(dragCopy->GetPlayer(), 1u);
    // The constructor was given no id, so the drag brings its own.
    EXPECT_EQ(dragCopy->GetId(), static_cast<u32>(kGestureRotateCamera));
    EXPECT_EQ(dragCopy->GetButton(), 21u);
    EXPECT_FLOAT_EQ(dragCopy->GetData().x, -4.0f);
    EXPECT_FLOAT_EQ(dragCopy->GetData().y, -6.0f);
    // The clone answers 0.7 and 0.5, not the 2 and 3 the drag was built with.
    EXPECT_EQ(dragCopy->GetScale().x, 0.7f);
    EXPECT_EQ(dragCopy->GetScale().y, 0.5f);
    // Not tracking: its first check reports zero data.
    EXPECT_EQ(dragCopy->CheckGesture(state), 1.0f);
    // The copied -4 is gone, so the clone began its own tracking instead of continuing the drag's.
    EXPECT_EQ(dragCopy->GetData().x, 0.0f);

    // A reported hold: the clone reports again, after its own 0.15 s.
    GestureButtonHeld held(1, 30, 20, 0.5f);
    // 0.6 is past the threshold of 0.5, so the hold is reported; the next check during the same
    // hold reports 0.
    EXPECT_EQ(held.CheckGesture(WithButton(20, true, 0.0f, 0.6f)), 1.0f);
    EXPECT_EQ(held.CheckGesture(WithButton(20, true, 0.0f, 0.7f)), 0.0f);
    std::unique_ptr<AbstractGesture> heldCopy = held.Clone();
    ASSERT_NE(dynamic_cast<GestureButtonHeld*>(heldCopy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<GestureButtonHeld*>(heldCopy.get())->GetThreshold(), 0.15f);
    // 0.2 lies between the clone's 0.15 and the original's 0.5, so a report here needs both the
    // clone's own threshold and a cleared reported state.
    EXPECT_EQ(heldCopy->CheckGesture(WithButton(20, true, 0.0f, 0.2f)), 1.0f);

    const GestureButtonTapped tapped(0, 11, 22, 0.6f);
    const auto tappedCopy = tapped.Clone();
    ASSERT_NE(dynamic_cast<GestureButtonTapped*>(tappedCopy.get()), nullptr);
    // As with the hold, the clone has 0.15 and not the 0.6 passed in.
    EXPECT_EQ(dynamic_cast<GestureButtonTapped*>(tappedCopy.get())->GetTimeLimit(), 0.15f);
    EXPECT_EQ(dynamic_cast<GestureButtonTapped*>(tappedCopy.get())->GetButton(), 22u);

    // The others keep their parameters.
    struct Case {
        std::unique_ptr<AbstractGesture> gesture;
        // The parameters sit behind differently named getters on each class, so each case brings
        // its own check, which also answers false for a wrong type.
        std::function<bool(const AbstractGesture&)> sameKind;
    };
    Case cases[4];
    cases[0] = {std::make_unique<GesturePowerPunctualLaunchTapped>(1, 22, 0.6f), [](const AbstractGesture& g) {
                    auto* c = dynamic_cast<const GesturePowerPunctualLaunchTapped*>(&g);
                    return c != nullptr && c->GetButton() == 22 && c->GetTimeLimit() == 0.6f;
                }};
    cases[1] = {std::make_unique<GesturePowerDirBeginHeld>(1, 21, 0.8f), [](const AbstractGesture& g) {
                    auto* c = dynamic_cast<const GesturePowerDirBeginHeld*>(&g);
                    return c != nullptr && c->GetButton() == 21 && c->GetDuration() == 0.8f;
                }};
    cases[2] = {std::make_unique<GesturePowerDirQTESwiped>(1, 21, 5.0f), [](const AbstractGesture& g) {
                    auto* c = dynamic_cast<const GesturePowerDirQTESwiped*>(&g);
                    return c != nullptr && c->GetButton() == 21 && c->GetSpeed() == 5.0f;
                }};
    cases[3] = {std::make_unique<GestureButtonReleased>(1, 9, 21), [](const AbstractGesture& g) {
                    auto* c = dynamic_cast<const GestureButtonReleased*>(&g);
                    return c != nullptr && c->GetButton() == 21;
                }};
    for (const Case& c : cases) {
        const std::unique_ptr<AbstractGesture> clone = c.gesture->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(c.sameKind(*clone));
        EXPECT_EQ(clone->GetPlayer(), 1u);
        EXPECT_EQ(clone->GetId(), c.gesture->GetId());
    }
    // The base clones to null, so a derived gesture that doesn't override Clone would give its
    // callers null as well.
    EXPECT_EQ(AbstractGesture(0, 1).Clone(), nullptr);
    EXPECT_EQ(AbstractGesture(0, 1).CheckGesture(state), 0.0f);
}
