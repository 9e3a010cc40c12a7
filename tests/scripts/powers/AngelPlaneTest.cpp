// Angel plane: launch colours, the flight's speed, sway and end, relaunch,
// reset and refused input.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;

// Drives the plane model through events posted to a simulated playfield, then reads back its
// state, variables, position and traced engine calls. The fixture builds one plane and runs one
// frame before a test starts; the table-driven launch tests build a playfield per row instead.
// Ranges, rates and distance are written into the model before the launch, because the launch
// takes its starting speed and amplitude from them. Flush delivers the launch with the flight
// still at factor 0, while Tick also advances it, so tests of exact starting values use Flush.
constexpr const char* kPlane = "AngelPlaneAI";

// Works in double and narrows at the end, so the expected sway adds little rounding of its own to
// the 1e-4 tolerance. SinDegrees(165) gives about 0.2588.
float SinDegrees(float degrees) {
    return static_cast<float>(std::sin(static_cast<double>(degrees) * 3.14159265358979323846 / 180.0));
}

class AngelPlane : public ::testing::Test {
protected:
    // The frame run here lets the model settle in idle, so a test body can send its first event
    // straight away.
    AngelPlane() {
        plane = field.MakeWithModel(0x600, kPlane);
        field.flow.Tick();
    }

    // Ends with a whole frame, so the flight may already have moved when this returns. Tests that
    // need the untouched starting values send the event themselves and call Flush.
    void Launch(const std::vector<Arg>& arguments) {
        field.Send(plane, kPlane, "onLaunch", arguments);
        field.flow.Tick();
    }

    // The calls of the slot on the plane, without the object.
    std::vector<std::string> Calls(const std::string& function) {
        // What remains of a trace line keeps its leading comma and closing bracket: a call that
        // shows the plane comes back as ", b:1)". Expected values have to be written in that form.
        std::vector<std::string> calls;
        const std::string prefix = "call " + function + "(" + field.O(plane);
        for (const std::string& line : field.Lines({prefix})) {
            calls.push_back(line.substr(prefix.size()));
        }
        return calls;
    }

    PowerPlayfield field;
    // Belongs to the playfield; the fixture merely points at it.
    Object* plane = nullptr;
};

TEST_F(AngelPlane, RestsHiddenInIdle) {
    EXPECT_EQ(field.State(plane, kPlane), "idle");
}

// A colour counts when its three components are present: it goes to the emissive override with
// alpha 1, and the ambient override becomes black with alpha 1. With one component nil the whole
// colour is dropped and both overrides receive four zeros, the same as with no colour.
TEST(AngelPlaneLaunch, PlacesAndColoursThePlane) {
    struct Row {
        const char* name;
        std::vector<Arg> colour;
        std::string emissive;
        std::string ambient;
    };
    const Row rows[] = {
        {"no colour", {Arg::Nil(), Arg::Nil(), Arg::Nil()}, ", n:0, n:0, n:0, n:0)", ", n:0, n:0, n:0, n:0)"},
        {"a colour",
         {Arg::Number(1), Arg::Number(0.5f), Arg::Number(0)},
         ", n:1, n:0.5, n:0, n:1)",
         ", n:0, n:0, n:0, n:1)"},
        {"one nil component",
         {Arg::Number(1), Arg::Nil(), Arg::Number(0)},
         ", n:0, n:0, n:0, n:0)",
         ", n:0, n:0, n:0, n:0)"},
    };
    // A new playfield per row keeps the path table and the trace of one launch out of the next, so
    // the exact lists below can expect a single call.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PowerPlayfield local;
        Object* p = local.MakeWithModel(0x600, kPlane);
        local.flow.Tick();
        local.flow.TraceSlots({Slot::shape_overrideMeshMaterialEmissive, Slot::shape_overrideMeshMaterialAmbient});
        std::vector<Arg> arguments = {Arg::Number(1), Arg::Number(2), Arg::Number(3)};
        // The colour follows the coordinates, as arguments four to six.
        arguments.insert(arguments.end(), row.colour.begin(), row.colour.end());
        local.Send(p, kPlane, "onLaunch", arguments);
        local.flow.Flush();
        const PowerPlayfield::Vec at = local.Position(p);
        EXPECT_FLOAT_EQ(at.x, 1.0f);
        EXPECT_FLOAT_EQ(at.y, 2.0f);
        EXPECT_FLOAT_EQ(at.z, 3.0f);
        EXPECT_EQ(local.flow.AtOf(p, kPlane, "htAngelPath", "nStartX"), "n:1");
        EXPECT_EQ(local.flow.AtOf(p, kPlane, "htAngelPath", "nStartY"), "n:2");
        // The start height is not stored: the path table holds x and y, and z reaches the plane
        // through its position alone.
        EXPECT_EQ(local.flow.KeysOf(p, kPlane, "htAngelPath"), (std::vector<std::string>{"nStartX", "nStartY"}));
        const std::string o = local.O(p);
        EXPECT_EQ(local.Lines({"call shape.overrideMeshMaterialEmissive"}),
                  (std::vector<std::string>{"call shape.overrideMeshMaterialEmissive(" + o + row.emissive}));
        EXPECT_EQ(local.Lines({"call shape.overrideMeshMaterialAmbient"}),
                  (std::vector<std::string>{"call shape.overrideMeshMaterialAmbient(" + o + row.ambient}));
    }
}

TEST_F(AngelPlane, FlightStartsFromTheLaunchPointWithTheRangesFirstItems) {
    // The first item of each range is the starting value and the second is the limit. Values
    // unlike those in the other tests show that the launch reads the tables.
    field.SetTable(plane, kPlane, "tVelocityRange", {1.5f, 4});
    field.SetTable(plane, kPlane, "tAmplitudeRange", {0.25f, 0.6f});
    // A leftover factor of 0.7, as from an interrupted flight, shows that the launch itself sets
    // it back to 0.
    field.SetVar(plane, kPlane, "nEffectFactor", Arg::Number(0.7f));
    field.flow.TraceSlots({Slot::shape_setMeshOpacity, Slot::object_setVisible});
    // The queued 42 stands in for the random draw, so the phase can be checked exactly. The traced
    // call shows the bounds asked for, 0 and 90.
    field.flow.QueueRandom({42});
    field.flow.TraceSlots({Slot::math_random});
    field.flow.ClearTrace();
    field.Send(plane, kPlane, "onLaunch", {Arg::Number(7), Arg::Number(2), Arg::Number(3)});
    field.flow.Flush();
    EXPECT_EQ(field.State(plane, kPlane), "goingToHeaven");
    // The launch x becomes the axis that the sway swings around.
    EXPECT_FLOAT_EQ(field.Number(plane, kPlane, "nAxeX"), 7.0f);
    EXPECT_EQ(field.Number(plane, kPlane, "nEffectFactor"), 0.0f);
    EXPECT_EQ(field.Number(plane, kPlane, "nPhase"), 42.0f);
    EXPECT_EQ(field.Lines({"call math.random"}), (std::vector<std::string>{"call math.random(n:0, n:90)"}));
    EXPECT_FLOAT_EQ(field.Number(plane, kPlane, "nVelocity"), 1.5f);
    EXPECT_FLOAT_EQ(field.Number(plane, kPlane, "nCurrentAmplitude"), 0.25f);
    EXPECT_FLOAT_EQ(field.Opacity(plane), 1.0f);
    EXPECT_EQ(Calls("object.setVisible"), (std::vector<std::string>{", b:1)"}));
}

// Each frame raises speed and amplitude first, clamps them, and then advances by the new speed.
// Frame one: speed 1 + 5 * 0.1 = 1.5, factor 1.5 * 0.1 = 0.15, y = 2.15. Frame two: the speed
// stops at 2, so the factor grows by 0.2 to 0.35.
TEST_F(AngelPlane, FlightRisesSwaysAndEndsHidden) {
    // Speed from 1 by 5/s up to 2, amplitude from 0.2 by 0.5/s up to 0.3,
    // over a distance of 1, at dt 0.1 and phase 30.
    field.SetTable(plane, kPlane, "tVelocityRange", {1, 2});
    field.SetTable(plane, kPlane, "tAmplitudeRange", {0.2f, 0.3f});
    field.SetVar(plane, kPlane, "nAcceleration", Arg::Number(5));
    field.SetVar(plane, kPlane, "nAmplitudeAcc", Arg::Number(0.5f));
    field.SetVar(plane, kPlane, "nDistanceToCover", Arg::Number(1));
    field.flow.QueueRandom({30});
    field.Send(plane, kPlane, "onLaunch", {Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    field.flow.Flush();
    ASSERT_EQ(field.State(plane, kPlane), "goingToHeaven");

    struct Frame {
        float speed;
        float amplitude;
        float factor;
        float y;
        const char* state;
    };
    // The last row passes factor 1 and still reports goingToHeaven, because the change of state
    // takes effect a frame later. The height is not cut back to the distance either: it ends at
    // 3.15, not 3.
    const Frame frames[] = {
        {1.5f, 0.25f, 0.15f, 2.15f, "goingToHeaven"}, {2.0f, 0.3f, 0.35f, 2.35f, "goingToHeaven"},
        {2.0f, 0.3f, 0.55f, 2.55f, "goingToHeaven"},  {2.0f, 0.3f, 0.75f, 2.75f, "goingToHeaven"},
        {2.0f, 0.3f, 0.95f, 2.95f, "goingToHeaven"},  {2.0f, 0.3f, 1.15f, 3.15f, "goingToHeaven"},
    };
    field.flow.TraceSlots({Slot::object_setVisible});
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.factor);
        // Clearing in every round leaves the trace with the last flight frame and the one after
        // the loop, which is where the single hide is expected.
        field.flow.ClearTrace();
        field.flow.Tick(0.1f);
        EXPECT_NEAR(field.Number(plane, kPlane, "nVelocity"), frame.speed, 1e-5f);
        EXPECT_NEAR(field.Number(plane, kPlane, "nCurrentAmplitude"), frame.amplitude, 1e-5f);
        EXPECT_NEAR(field.Number(plane, kPlane, "nEffectFactor"), frame.factor, 1e-5f);
        const PowerPlayfield::Vec at = field.Position(plane);
        // The sway turns 900 degrees per unit of factor, offset by the phase. In frame one the
        // angle is 0.15 * 900 + 30 = 165 degrees, so x = 1 + 0.25 * 0.2588, about 1.065.
        EXPECT_NEAR(at.x, 1.0f + frame.amplitude * SinDegrees(frame.factor * 900.0f + 30.0f), 1e-4f);
        EXPECT_NEAR(at.y, frame.y, 1e-4f);
        EXPECT_EQ(at.z, 3.0f);
        EXPECT_EQ(field.State(plane, kPlane), frame.state);
    }
    // The idle asked for by the last frame comes at the next one, which
    // moves the plane no more.
    field.flow.Tick(0.1f);
    EXPECT_EQ(field.State(plane, kPlane), "idle");
    EXPECT_NEAR(field.Position(plane).y, 3.15f, 1e-4f);
    EXPECT_EQ(Calls("object.setVisible"), (std::vector<std::string>{", b:0)"}));
}

TEST_F(AngelPlane, RatesOfZeroKeepTheStartingSpeedAndAmplitude) {
    field.SetTable(plane, kPlane, "tVelocityRange", {1, 4});
    field.SetTable(plane, kPlane, "tAmplitudeRange", {0.2f, 0.6f});
    field.SetVar(plane, kPlane, "nAcceleration", Arg::Number(0));
    field.SetVar(plane, kPlane, "nAmplitudeAcc", Arg::Number(0));
    // At speed 1 the thirty frames below rise about 3 of these 6 units, so the flight does not
    // finish while the values are checked.
    field.SetVar(plane, kPlane, "nDistanceToCover", Arg::Number(6));
    Launch({Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    for (int i = 0; i < 30; ++i) {
        field.flow.Tick(0.1f);
        // Exact equality holds because a rate of 0 adds nothing to the speed.
        ASSERT_EQ(field.Number(plane, kPlane, "nVelocity"), 1.0f);
        ASSERT_FLOAT_EQ(field.Number(plane, kPlane, "nCurrentAmplitude"), 0.2f);
        // The axis is x = 0, so the distance from it can never exceed the amplitude; the small
        // extra is for rounding.
        ASSERT_LE(std::fabs(field.Position(plane).x), 0.2f + 1e-5f);
    }
}

TEST_F(AngelPlane, ALaunchWhileFlyingStartsAFreshFlight) {
    field.SetTable(plane, kPlane, "tVelocityRange", {1, 4});
    field.SetTable(plane, kPlane, "tAmplitudeRange", {0.2f, 0.6f});
    field.SetVar(plane, kPlane, "nAcceleration", Arg::Number(3));
    field.SetVar(plane, kPlane, "nAmplitudeAcc", Arg::Number(0.4f));
    field.SetVar(plane, kPlane, "nDistanceToCover", Arg::Number(6));
    // One phase for each launch: reading 80 after the second shows that a relaunch draws again.
    field.flow.QueueRandom({10, 80});
    Launch({Arg::Number(1), Arg::Number(0), Arg::Number(0)});
    field.flow.RunFor(0.5f);
    // These two checks make sure the first flight has really moved on, or the reset values below
    // would prove nothing. After 0.5 s at 3 per second the speed is about 1 + 1.5 = 2.5.
    ASSERT_GT(field.Number(plane, kPlane, "nEffectFactor"), 0.1f);
    ASSERT_GT(field.Number(plane, kPlane, "nVelocity"), 2.0f);

    field.Send(plane, kPlane, "onLaunch", {Arg::Number(5), Arg::Number(1), Arg::Number(0)});
    field.flow.Flush();
    EXPECT_EQ(field.State(plane, kPlane), "goingToHeaven");
    EXPECT_EQ(field.Number(plane, kPlane, "nAxeX"), 5.0f);
    EXPECT_EQ(field.Number(plane, kPlane, "nEffectFactor"), 0.0f);
    EXPECT_EQ(field.Number(plane, kPlane, "nVelocity"), 1.0f);
    EXPECT_FLOAT_EQ(field.Number(plane, kPlane, "nCurrentAmplitude"), 0.2f);
    EXPECT_EQ(field.Number(plane, kPlane, "nPhase"), 80.0f);
    // The next frame sways around the new axis.
    field.flow.Tick(0.1f);
    // The tolerance is the largest amplitude in the range. The old axis at x = 1 is 4 units away,
    // so a sway around it could not pass.
    EXPECT_NEAR(field.Position(plane).x, 5.0f, 0.6f);
}

TEST_F(AngelPlane, ResetHidesAFlyingPlane) {
    field.SetTable(plane, kPlane, "tVelocityRange", {1, 4});
    field.SetVar(plane, kPlane, "nDistanceToCover", Arg::Number(6));
    Launch({Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    field.flow.Tick();
    ASSERT_EQ(field.State(plane, kPlane), "goingToHeaven");
    // Tracing starts once the plane is in flight, which keeps the launch's own show call out of
    // the list.
    field.flow.TraceSlots({Slot::object_setVisible});
    field.flow.ClearTrace();
    field.Send(plane, kPlane, "onReset");
    field.flow.Tick();
    EXPECT_EQ(field.State(plane, kPlane), "idle");
    EXPECT_EQ(Calls("object.setVisible"), (std::vector<std::string>{", b:0)"}));
}

TEST(AngelPlaneLaunch, ADistanceOfZeroOrLessEndsTheFlightOnItsFirstFrame) {
    struct Row {
        float distance;
        float speedMin;
    };
    // The row with both values 0 matters most: dividing one by the other would give NaN, which
    // compares false with any limit, and a flight ending on such a comparison would never stop.
    const Row rows[] = {{0, 1}, {0, 0}, {-2, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        PowerPlayfield local;
        Object* p = local.MakeWithModel(0x600, kPlane);
        local.SetTable(p, kPlane, "tVelocityRange", {row.speedMin, 4});
        local.SetVar(p, kPlane, "nDistanceToCover", Arg::Number(row.distance));
        local.flow.Tick();
        local.Send(p, kPlane, "onLaunch", {Arg::Number(0), Arg::Number(0), Arg::Number(0)});
        local.flow.Flush();
        // Two frames are needed: the first flight frame asks for idle and the next one enters it.
        local.flow.Tick();
        local.flow.Tick();
        EXPECT_EQ(local.State(p, kPlane), "idle");
    }
}

// A nil coordinate refuses the launch, whereas a nil colour component merely drops the colour. A
// colour component that is NaN or text refuses the whole launch, even with good coordinates.
TEST_F(AngelPlane, NonFiniteStartsOrColoursAreRefused) {
    const float inf = INFINITY;
    const std::vector<std::vector<Arg>> rows = {
        {Arg::Number(NAN), Arg::Number(0), Arg::Number(0)},
        {Arg::Number(0), Arg::Number(inf), Arg::Number(0)},
        {Arg::Number(0), Arg::Number(0), Arg::Nil()},
        {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Number(1), Arg::Number(NAN), Arg::Number(0)},
        {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Text("red"), Arg::Number(1), Arg::Number(0)},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Cleared for each row, so the count below means one message per refused launch. The rows
        // can share one plane because a refusal leaves it in idle.
        field.ClearLog();
        field.Send(plane, kPlane, "onLaunch", rows[i]);
        field.flow.Tick();
        EXPECT_EQ(field.State(plane, kPlane), "idle");
        EXPECT_EQ(field.Log(1).size(), 1u);
    }
}

}  // namespace
