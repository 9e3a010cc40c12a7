// The framework's stick, pointer and wheel gestures, checked against an
// input state on a framework clock the test moves.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "Common/pEngine/Game/FrameworkGestures.h"
#include "Sources/support/FrameworkTestBed.h"
#include "support/FloatValues.h"

namespace {

constexpr u32 kTouch0 = 20;

// One check of a gesture. Both the input state and the gesture live through a whole case, so a
// step's result may depend on the steps before it and the order cannot be changed freely.
struct Step {
    // Clock reading at the check.
    float time;
    // Changes the state before the check; the state carries over.
    std::function<void(InputState&)> input;
    // What CheckGesture returns: 1 for a detection, 0 for none.
    float expected;
    // Compared only when given. Some gestures must reset it to zero when nothing is detected,
    // which an empty Vector3 checks.
    std::optional<pEngine::Vector3> data{};
    // Lines expected among those the check writes, in order.
    std::vector<std::string> lines{};
};

// A gesture with the steps it goes through. The gesture comes from a function because it must be
// built after the test bed exists, with the clock at 0: some gestures start timing when they are
// made.
struct Case {
    const char* name;
    // Made with the clock at 0.
    std::function<AbstractGesture*()> make;
    std::vector<Step> steps;
};

// Writes one stick and leaves the other alone. For the moved gesture each axis is rescaled past
// the dead zone: with 0.2, an input of 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, 1.0 stays 1.0, and
// 0.2 itself gives 0.
std::function<void(InputState&)> Stick(u32 stick, float x, float y) {
    return [=](InputState& s) { s.sticks[stick] = pEngine::Vector2{x, y}; };
}

// The area gesture is centred on the origin and excludes its edge: at 2 x 1, x = 0.99 is inside
// and x = 1.0 is outside. The speed gesture compares with an earlier sample: (0.3, 0.4) to (0.9,
// 1.2) is a distance of 1 in 0.5 s, so 2 per second, and its data is the unit direction (0.6,
// 0.8).
std::function<void(InputState&)> Pointer(float x, float y) {
    return [=](InputState& s) { s.pointer = pEngine::Vector2{x, y}; };
}

// A gesture bound to a button ignores movement while that button is up, even if the history still
// holds samples far apart. With kAnyButton the cases detect without a button being held at all.
std::function<void(InputState&)> Hold(u32 button, bool down) {
    return [=](InputState& s) { s.buttons[button].down = down; };
}

// Applies a and then b within the same step, so the gesture sees both changes at once.
std::function<void(InputState&)> Both(std::function<void(InputState&)> a, std::function<void(InputState&)> b) {
    return [=](InputState& s) {
        a(s);
        b(s);
    };
}

// Replaces the whole history. The moved gesture measures the straight line from the first to the
// last sample: (0.1, 0.2) to (1, 1) gives the square root of 0.81 + 0.64, which is 1.2042. Its
// data is the first sample. A single sample gives no movement.
std::function<void(InputState&)> History(std::vector<pEngine::Vector2> samples) {
    return [=](InputState& s) { s.pointerHistory.assign(samples.begin(), samples.end()); };
}

// The value must pass 0.8 in the gesture's own direction: 0.81 triggers the forward wheel, while
// 0.8 and -0.81 do not.
std::function<void(InputState&)> Wheel(float value) {
    return [=](InputState& s) { s.wheel = value; };
}

// Leaves the input as it was, so a stick still held over shows repeats that depend on the clock
// alone.
const std::function<void(InputState&)> kNoChange = [](InputState&) {};

// Allows for rounding in the rescaled and normalized values. A NaN component makes the comparison
// false, so it cannot pass as equal.
bool Near(const pEngine::Vector3& a, const pEngine::Vector3& b) {
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f && std::fabs(a.z - b.z) <= 1e-5f;
}

std::string Text(const pEngine::Vector3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Logged by the pointer-moved gesture when it detects. The text has a tab before the colon, which
// the match needs.
const std::string kDetected = "info: [GENERAL] GesturePointerMoved\t: Detected";

}  // namespace

TEST(FrameworkGesture, DetectionsAndDataFollowTheirRules) {
    // Limits are strict throughout. The stick repeats only after more than 0.15 s: made at 0 it
    // fires at 0.16, not at 0.15, then at 0.32 but not at 0.30, only 0.14 later. In the speed
    // case, the slow 0.1 move at 3.0 proves that the (9, 9) sample at 2.5 did not replace the
    // reference, since measuring from there would have given a detection. NaN input does not
    // trigger a gesture.
    const Case cases[] = {
        {"stick up repeats every 0.15 s",
         [] { return new GestureStickDirection(0, 0); },
         {
             {0.10f, Stick(0, 0.0f, 1.0f), 0.0f},
             {0.15f, kNoChange, 0.0f},
             {0.16f, kNoChange, 1.0f},
             {0.20f, kNoChange, 0.0f},
             {0.30f, kNoChange, 0.0f},
             {0.32f, kNoChange, 1.0f},
             {0.60f, Stick(0, 0.0f, 0.8f), 0.0f},
             {0.70f, Stick(0, 0.0f, kNaN), 0.0f},
             {0.80f, Stick(0, 0.0f, 0.81f), 1.0f},
         }},
        {"stick down, stick 0 only",
         [] { return new GestureStickDirection(1, 1); },
         {
             {0.20f, Stick(0, 0.0f, 1.0f), 0.0f},
             {0.30f, Stick(1, 0.0f, -1.0f), 0.0f},
             {0.40f, Stick(0, 0.0f, -0.9f), 1.0f},
         }},
        {"stick left",
         [] { return new GestureStickDirection(0, 2); },
         {{0.20f, Stick(0, 0.9f, 0.0f), 0.0f}, {0.30f, Stick(0, -0.9f, 0.0f), 1.0f}}},
        {"stick right",
         [] { return new GestureStickDirection(0, 3); },
         {{0.20f, Stick(0, -0.9f, 0.0f), 0.0f}, {0.40f, Stick(0, 0.9f, 0.0f), 1.0f}}},
        {"stick direction 4 never",
         [] { return new GestureStickDirection(0, 4); },
         {
             {1.0f, Stick(0, 1.0f, 1.0f), 0.0f},
             {2.0f, Stick(0, -1.0f, -1.0f), 0.0f},
         }},
        {"stick moved out of a 0.2 dead zone",
         [] { return new GestureStickMoved(0, 40, 0, 0.2f); },
         {
             {0.0f, Stick(0, 0.6f, 0.0f), 1.0f, pEngine::Vector3{0.5f, 0.0f, 0.0f}},
             {0.0f, Stick(0, 1.0f, 0.0f), 1.0f, pEngine::Vector3{1.0f, 0.0f, 0.0f}},
             {0.0f, Stick(0, 0.2f, 0.0f), 0.0f, pEngine::Vector3{}},
             {0.0f, Stick(0, -0.6f, -1.0f), 1.0f, pEngine::Vector3{-0.5f, -1.0f, 0.0f}},
             {0.0f, Stick(0, kNaN, -0.2f), 0.0f, pEngine::Vector3{}},
             {0.0f, Both(Stick(0, 0.0f, 0.0f), Stick(1, 1.0f, 1.0f)), 0.0f, pEngine::Vector3{}},
         }},
        {"second stick moved",
         [] { return new GestureStickMoved(0, 40, 1, 0.2f); },
         {{0.0f, Stick(1, 0.0f, 0.6f), 1.0f, pEngine::Vector3{0.0f, 0.5f, 0.0f}}}},
        {"no third stick",
         [] { return new GestureStickMoved(0, 40, 2, 0.2f); },
         {{0.0f, Both(Stick(0, 1.0f, 1.0f), Stick(1, 1.0f, 1.0f)), 0.0f, pEngine::Vector3{}}}},
        {"pointer moved with touch 0 down",
         [] { return new GesturePointerMoved(0, 41, kTouch0, 0.5f); },
         {
             {0.0f, Both(Hold(kTouch0, true), History({{0.0f, 0.0f}})), 0.0f},
             {0.0f,
              History({{0.0f, 0.0f}, {0.0f, 0.5f}}),
              0.0f,
              std::nullopt,
              {"info: [GENERAL] GesturePointerMoved : Delta : 0.5000 > 0.5000 ?"}},
             {0.0f,
              History({{0.1f, 0.2f}, {0.5f, 0.5f}, {1.0f, 1.0f}}),
              1.0f,
              pEngine::Vector3{0.1f, 0.2f, 0.0f},
              {"info: [GENERAL] GesturePointerMoved : Delta : 1.2042 > 0.5000 ?", kDetected}},
             {0.0f, Hold(kTouch0, false), 0.0f},
             {0.0f, Both(Hold(kTouch0, true), History({{0.0f, 0.0f}, {kNaN, 1.0f}})), 0.0f},
         }},
        {"pointer moved with any button",
         [] { return new GesturePointerMoved(0, 41, GesturePointerMoved::kAnyButton, 0.5f); },
         {{0.0f,
           History({{0.0f, 0.0f}, {0.0f, 2.0f}}),
           1.0f,
           pEngine::Vector3{0.0f, 0.0f, 0.0f},
           {"info: [GENERAL] GesturePointerMoved : Delta : 2.0000 > 0.5000 ?", kDetected}}}},
        {"pointer in a 2 x 1 area",
         [] { return new GesturePointerInArea(0, 42, 2.0f, 1.0f); },
         {
             {0.0f, Pointer(0.99f, 0.49f), 1.0f},
             {0.0f, Pointer(-0.99f, -0.49f), 1.0f},
             {0.0f, Pointer(1.0f, 0.0f), 0.0f},
             {0.0f, Pointer(0.0f, -0.5f), 0.0f},
             {0.0f, Pointer(kNaN, 0.0f), 0.0f},
         }},
        {"pointer speed above 1 per second",
         [] { return new GesturePointerSpeed(0, 43, kTouch0, 1.0f); },
         {
             // The first check takes the reference only.
             {1.0f, Both(Hold(kTouch0, true), Pointer(0.0f, 0.0f)), 0.0f},
             // 1 per second exactly: the new reference.
             {1.5f, Pointer(0.3f, 0.4f), 0.0f},
             {2.0f, Pointer(0.9f, 1.2f), 1.0f, pEngine::Vector3{0.6f, 0.8f, 0.0f}},
             // A new measurement starts.
             {2.5f, Pointer(5.0f, 5.0f), 0.0f},
             // No time since the reference: it is kept.
             {2.5f, Pointer(9.0f, 9.0f), 0.0f},
             {3.0f, Pointer(5.1f, 5.0f), 0.0f},
             {3.5f, Pointer(kNaN, 5.0f), 0.0f},
             {4.0f, Pointer(7.0f, 5.0f), 1.0f, pEngine::Vector3{1.0f, 0.0f, 0.0f}},
             // A released button drops the reference.
             {4.5f, Both(Hold(kTouch0, true), Pointer(0.0f, 0.0f)), 0.0f},
             {4.6f, Hold(kTouch0, false), 0.0f},
             {4.7f, Both(Hold(kTouch0, true), Pointer(0.0f, -9.0f)), 0.0f},
             {4.8f, Pointer(0.0f, -10.0f), 1.0f, pEngine::Vector3{0.0f, -1.0f, 0.0f}},
         }},
        {"pointer speed with any button",
         [] { return new GesturePointerSpeed(0, 43, GesturePointerSpeed::kAnyButton, 1.0f); },
         {{1.0f, Pointer(0.0f, 0.0f), 0.0f}, {1.5f, Pointer(-3.0f, 0.0f), 1.0f, pEngine::Vector3{-1.0f, 0.0f, 0.0f}}}},
        {"wheel forwards",
         [] { return new GestureWheel(0, 44, true); },
         {
             {0.0f, Wheel(0.8f), 0.0f},
             {0.0f, Wheel(0.81f), 1.0f},
             {0.0f, Wheel(-0.81f), 0.0f},
             {0.0f, Wheel(kNaN), 0.0f},
         }},
        {"wheel backwards",
         [] { return new GestureWheel(0, 45, false); },
         {
             {0.0f, Wheel(-0.8f), 0.0f},
             {0.0f, Wheel(-0.81f), 1.0f},
             {0.0f, Wheel(0.81f), 0.0f},
         }},
    };
    for (const Case& c : cases) {
        // A new bed for each case puts the clock back to 0 before the gesture is made, so times do
        // not run on from the previous case.
        FrameworkTestBed bed(FrameworkTestBed::kWithLog);
        std::unique_ptr<AbstractGesture> gesture(c.make());
        InputState state;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i + 1));
            // Clock first, then input, then a cleared log, so that the check sees this step's time
            // and state and the lines belong to it alone.
            bed.SetClock(step.time, 0.0f);
            step.input(state);
            bed.ClearLines();
            // Exact comparison is fine here because the result is either 0 or 1, not a computed
            // amount.
            EXPECT_EQ(gesture->CheckGesture(state), step.expected);
            if (step.data) {
                EXPECT_TRUE(Near(gesture->GetData(), *step.data))
                    << Text(gesture->GetData()) << " instead of " << Text(*step.data);
            }
            // MissingInOrder returns the expected lines it did not find, so an empty result means
            // all were there. Other lines may come between them.
            EXPECT_EQ(MissingInOrder(bed.Lines(), step.lines), std::vector<std::string>{});
            if (step.expected == 0.0f) {
                // The reverse check: without a detection the line must be absent, so it is
                // expected back as missing. This holds for the other gestures too, as they do not
                // write it.
                EXPECT_EQ(MissingInOrder(bed.Lines(), {kDetected}), std::vector<std::string>{kDetected});
            }
        }
    }
}

TEST(FrameworkGesture, AClonesKeepsTheConfigurationWithFreshTracking) {
    FrameworkTestBed bed;
    InputState state;

    // A stick direction clone times its repeats from its own making.
    GestureStickDirection direction(1, 0);
    // The stick stays up for the whole first part, so the differences between the checks come from
    // the clock.
    state.sticks[0] = pEngine::Vector2{0.0f, 1.0f};
    bed.SetClock(1.0f, 0.0f);
    // The original, made at 0, fires at 1.0. The clone made next must not inherit either the
    // readiness or the time of making.
    ASSERT_EQ(direction.CheckGesture(state), 1.0f);
    const std::unique_ptr<AbstractGesture> directionClone = direction.Clone();
    // Clone returns the base type, so the cast confirms that the copy is of the same concrete
    // class.
    ASSERT_NE(dynamic_cast<GestureStickDirection*>(directionClone.get()), nullptr);
    EXPECT_EQ(directionClone->GetPlayer(), 1u);
    EXPECT_EQ(directionClone->GetId(), 0u);
    bed.SetClock(1.1f, 0.0f);
    // At 1.1 the clone is 0.1 s old, below the 0.15 s interval. At 1.16 it is 0.16 s old and
    // fires.
    EXPECT_EQ(directionClone->CheckGesture(state), 0.0f);
    bed.SetClock(1.16f, 0.0f);
    EXPECT_EQ(directionClone->CheckGesture(state), 1.0f);

    // The data is copied.
    GestureStickMoved moved(1, 40, 1, 0.2f);
    state.sticks[1] = pEngine::Vector2{0.6f, 0.0f};
    // This check fills the data with (0.5, 0, 0), so the clone has something other than zero to
    // copy.
    ASSERT_EQ(moved.CheckGesture(state), 1.0f);
    const std::unique_ptr<AbstractGesture> movedClone = moved.Clone();
    const auto* movedCopy = dynamic_cast<GestureStickMoved*>(movedClone.get());
    ASSERT_NE(movedCopy, nullptr);
    EXPECT_EQ(movedCopy->GetStick(), 1u);
    EXPECT_EQ(movedCopy->GetDeadZone(), 0.2f);
    // The clone has not checked any input itself, so equal data can only come from the copying.
    EXPECT_TRUE(Near(movedCopy->GetData(), moved.GetData()));

    // A speed clone has no reference sample: its first check takes one.
    GesturePointerSpeed speed(1, 43, kTouch0, 1.0f);
    state.buttons[kTouch0].down = true;
    state.pointer = pEngine::Vector2{0.0f, 0.0f};
    // Takes the original's reference at clock 1.16, before the clone is made. Without it, the two
    // would behave alike below.
    ASSERT_EQ(speed.CheckGesture(state), 0.0f);
    const std::unique_ptr<AbstractGesture> speedClone = speed.Clone();
    const auto* speedCopy = dynamic_cast<GesturePointerSpeed*>(speedClone.get());
    ASSERT_NE(speedCopy, nullptr);
    EXPECT_EQ(speedCopy->GetButton(), kTouch0);
    EXPECT_EQ(speedCopy->GetThreshold(), 1.0f);
    bed.SetClock(2.0f, 0.0f);
    state.pointer = pEngine::Vector2{5.0f, 0.0f};
    // Same clock and same pointer for both. The clone only stores its first sample, while the
    // original measures 5 units over 0.84 s, about 6 per second, and detects.
    EXPECT_EQ(speedClone->CheckGesture(state), 0.0f);
    EXPECT_EQ(speed.CheckGesture(state), 1.0f);

    const GesturePointerMoved pointerMoved(0, 41, 255, 0.25f);
    const std::unique_ptr<AbstractGesture> pointerMovedClone = pointerMoved.Clone();
    const auto* pointerMovedCopy = dynamic_cast<GesturePointerMoved*>(pointerMovedClone.get());
    ASSERT_NE(pointerMovedCopy, nullptr);
    EXPECT_EQ(pointerMovedCopy->GetButton(), 255u);
    EXPECT_EQ(pointerMovedCopy->GetThreshold(), 0.25f);

    // Width and height differ so that a clone that mixed them up would be noticed.
    const GesturePointerInArea area(0, 42, 3.0f, 4.0f);
    const std::unique_ptr<AbstractGesture> areaClone = area.Clone();
    const auto* areaCopy = dynamic_cast<GesturePointerInArea*>(areaClone.get());
    ASSERT_NE(areaCopy, nullptr);
    EXPECT_EQ(areaCopy->GetWidth(), 3.0f);
    EXPECT_EQ(areaCopy->GetHeight(), 4.0f);

    // Built with false, player 1 and id 45, so a clone that fell back to zero or true would fail
    // the checks below.
    const GestureWheel wheel(1, 45, false);
    const std::unique_ptr<AbstractGesture> wheelClone = wheel.Clone();
    const auto* wheelCopy = dynamic_cast<GestureWheel*>(wheelClone.get());
    ASSERT_NE(wheelCopy, nullptr);
    EXPECT_FALSE(wheelCopy->IsPositive());
    EXPECT_EQ(wheelCopy->GetPlayer(), 1u);
    EXPECT_EQ(wheelCopy->GetId(), 45u);
}
