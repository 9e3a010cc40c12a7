// The flood's puddles: rising from below the ground to height 0, sinking
// after the flood's delay from the top, and vanishing at once after a
// reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;

// Runs the puddles' model through whole floods and checks its height, state and visibility at
// chosen moments. Each test builds its own PuddlesRig, which makes the object, writes the three
// tuning values and ticks once so that the set-up is done. The test then sends handlers by name
// and moves the clock with RunFor, Tick or Flush. Results are read back from the object's
// position, the model's state and variables, and the trace of object.setVisible.
constexpr const char* kPuddles = "PowerTsunami_PuddlesAI";

// Puddles 0.5 below the ground, rising in 1 s and sinking in 2 s.
class PuddlesRig {
public:
    PuddlesRig() {
        puddles = field.MakeWithModel(0x410, kPuddles);
        // Starts off the axis, so the first test can tell that the set-up itself moves the object
        // to x = z = 0 and y = -0.5.
        field.Place(puddles, 3, 3, 3);
        field.SetVar(puddles, kPuddles, "nHeightDisplacement", Arg::Number(0.5f));
        field.SetVar(puddles, kPuddles, "nTimeToRise", Arg::Number(1));
        field.SetVar(puddles, kPuddles, "nTimeToDrop", Arg::Number(2));
        field.flow.TraceSlots({Slot::object_setVisible});
        // Tracing is switched on before this tick; otherwise the hiding done by the set-up would
        // not be recorded.
        field.flow.Tick();
    }
    float Y() { return field.Position(puddles).y; }
    std::string State() { return field.State(puddles, kPuddles); }
    // The last visibility written ("" when none).
    std::string Visible() const {
        const std::vector<std::string> lines = field.Lines({"call object.setVisible"});
        return lines.empty() ? "" : lines.back();
    }
    void Send(const char* handler, const std::vector<Arg>& arguments = {}) {
        field.Send(puddles, kPuddles, handler, arguments);
    }

    PowerPlayfield field;
    Object* puddles = nullptr;
};

// The trace prints ids in decimal: 0x410 is 1040.
const std::string kShown = "call object.setVisible(o1040, b:1)";
const std::string kHidden = "call object.setVisible(o1040, b:0)";

TEST(PowerTsunamiPuddles, RiseToTheGroundStayAndSinkAfterTheDelay) {
    PuddlesRig rig;
    PowerPlayfield& f = rig.field;
    // Set up: sunk on the world's axis, hidden.
    EXPECT_EQ(f.Position(rig.puddles).x, 0.0f);
    EXPECT_EQ(f.Position(rig.puddles).z, 0.0f);
    EXPECT_FLOAT_EQ(rig.Y(), -0.5f);
    EXPECT_EQ(rig.Visible(), kHidden);
    EXPECT_EQ(f.Var(rig.puddles, kPuddles, "bWillDrop"), "b:1");

    rig.Send("onRise");
    f.flow.RunFor(0.5f);
    EXPECT_EQ(rig.State(), "rising");
    EXPECT_EQ(rig.Visible(), kShown);
    // Half of the 1 s rise leaves -0.5 * (1 - 0.5) = -0.25.
    EXPECT_NEAR(rig.Y(), -0.25f, 0.02f);
    f.flow.RunFor(0.6f);
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_FLOAT_EQ(rig.Y(), 0.0f);
    EXPECT_EQ(rig.Visible(), kShown);

    rig.Send("onDrop", {Arg::Number(1)});
    f.flow.RunFor(0.9f);
    EXPECT_EQ(rig.State(), "idle");
    f.flow.RunFor(1.1f);
    EXPECT_EQ(rig.State(), "dropping");
    // 2 s after the request: 1 s of delay, then 1 s of the 2 s sink, so half the depth.
    EXPECT_NEAR(rig.Y(), -0.25f, 0.03f);
    f.flow.RunFor(1.2f);
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_FLOAT_EQ(rig.Y(), -0.5f);
    EXPECT_EQ(rig.Visible(), kHidden);
}

TEST(PowerTsunamiPuddles, ALongFrameRisesAtOnce) {
    PuddlesRig rig;
    PowerPlayfield& f = rig.field;
    rig.Send("onRise");
    f.flow.Tick();
    // One frame twice as long as the rise: the height must stop at 0 and not run on to +0.5.
    f.flow.Tick(2.0f);
    f.flow.Flush();
    EXPECT_FLOAT_EQ(rig.Y(), 0.0f);
    EXPECT_EQ(rig.State(), "idle");
}

TEST(PowerTsunamiPuddles, ADropDuringTheRiseWaitsItsDelayAndStartsFromTheTop) {
    PuddlesRig slow;
    slow.Send("onRise");
    slow.field.flow.RunFor(0.2f);
    // The delay counts from this request: sent at 0.2 s it is due at 0.7 s, before the rise would
    // end at 1 s.
    slow.Send("onDrop", {Arg::Number(0.5f)});
    slow.field.flow.RunFor(0.3f);
    EXPECT_EQ(slow.State(), "rising");
    EXPECT_LT(slow.Y(), 0.0f);
    slow.field.flow.RunFor(0.25f);
    EXPECT_EQ(slow.State(), "dropping");
    // From factor 1: a few frames below the ground.
    EXPECT_GT(slow.Y(), -0.05f);
    EXPECT_LE(slow.Y(), 0.0f);
}

TEST(PowerTsunamiPuddles, AfterAResetLaterPuddlesVanishInsteadOfSinking) {
    PuddlesRig rig;
    PowerPlayfield& f = rig.field;
    rig.Send("onRise");
    f.flow.RunFor(0.5f);
    rig.Send("onReset");
    f.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_FLOAT_EQ(rig.Y(), -0.5f);
    EXPECT_EQ(rig.Visible(), kHidden);
    EXPECT_EQ(f.Var(rig.puddles, kPuddles, "bWillDrop"), "b:0");

    // The next flood: they still rise, then go at once when their time is up.
    rig.Send("onRise");
    f.flow.RunFor(1.2f);
    EXPECT_FLOAT_EQ(rig.Y(), 0.0f);
    rig.Send("onDrop", {Arg::Number(0.5f)});
    // Only 0.1 s past the delay a normal 2 s sink would still be "dropping"; with bWillDrop false
    // the model is already idle and hidden.
    f.flow.RunFor(0.6f);
    f.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.Visible(), kHidden);
    EXPECT_EQ(f.Var(rig.puddles, kPuddles, "bWillDrop"), "b:0");
}

TEST(PowerTsunamiPuddles, PhasesOfNoLengthEndOnTheirFirstFrame) {
    PuddlesRig rig;
    PowerPlayfield& f = rig.field;
    f.SetVar(rig.puddles, kPuddles, "nTimeToRise", Arg::Number(0));
    // A negative time counts as a finished phase just like 0, so the sink still ends exactly at
    // -0.5.
    f.SetVar(rig.puddles, kPuddles, "nTimeToDrop", Arg::Number(-1));
    rig.Send("onRise");
    f.flow.Tick();
    f.flow.Tick();
    EXPECT_FLOAT_EQ(rig.Y(), 0.0f);
    rig.Send("onDrop", {Arg::Number(0)});
    f.flow.Tick();
    f.flow.Tick();
    f.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_FLOAT_EQ(rig.Y(), -0.5f);
}

}  // namespace
