// Decal manager and decals: turn order, placement, phases, tablet mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;

// Runs the decal manager and decal scripts on a PowerPlayfield and judges them by what they leave
// behind: trace lines, script variables, states and positions. Each test sets the script variables
// first, ticks once so the models initialise with them, then sends handlers and ticks again to
// have them delivered. The manager makes its two pools through the DecalImpact and DecalBurning
// aliases and passes each request to the decal whose turn it is. Further tests drive a single
// decal without a manager to check its placement and its timed phases.
constexpr const char* kDecalManagerAI = "DecalManagerAI";
constexpr const char* kDecal = "DecalAI";

class PowerDecal : public ::testing::Test {
protected:
    PowerDecal() {
        // Both aliases make plain decal models, so a test tells the pools apart by the alias that
        // made an object. They must be defined before the manager's first tick, which is when it
        // fills its pools.
        field.DefineAlias("DecalImpact", [this] { return field.MakeWithModel(field.NextId(), kDecal); });
        field.DefineAlias("DecalBurning", [this] { return field.MakeWithModel(field.NextId(), kDecal); });
    }

    // Sizes are set between making the manager and the first tick, because the pools are made
    // during that tick; a later change would not be seen by these tests.
    Object* StartManager(float impact, float burning) {
        Object* manager = field.MakeWithModel(0x800, kDecalManagerAI);
        field.SetVar(manager, kDecalManagerAI, "nImpactDecalPoolSize", Arg::Number(impact));
        field.SetVar(manager, kDecalManagerAI, "nBurningDecalPoolSize", Arg::Number(burning));
        field.flow.Tick();
        return manager;
    }

    // Sends one request in the order scale, point, direction: -1 keeps the scale and the direction
    // is (0, -1, 0). The tick delivers it, so requests made in a row are handled in separate
    // frames.
    void Request(Object* manager, const char* handler, float x, float y, float z) {
        field.Send(manager, kDecalManagerAI, handler,
                   {Arg::Number(-1), Arg::Number(x), Arg::Number(y), Arg::Number(z), Arg::Number(0), Arg::Number(-1),
                    Arg::Number(0)});
        field.flow.Tick();
    }

    // Positions in the pool of the decals sent onStart, in order.
    std::vector<int> Started(const std::string& alias) {
        std::vector<int> used;
        const std::vector<Object*>& pool = field.Made(alias);
        for (const std::string& line : field.Lines({"send o"})) {
            for (size_t i = 0; i < pool.size(); ++i) {
                // A search from position 0 is a starts-with test. The space after the object's
                // name matters: without it o25 would also match a line for o256. The outer loop
                // follows the trace, so the result is in start order and repeats a decal that was
                // started twice.
                if (line.rfind("send " + field.O(pool[i]) + " DecalAI.onStart(", 0) == 0) {
                    used.push_back(static_cast<int>(i));
                }
            }
        }
        return used;
    }

    PowerPlayfield field;
};

TEST(PowerDecalPools, RequestsTakeThePoolsDecalsInTurn) {
    struct Row {
        const char* name;
        float impact;
        float burning;
        bool tablet;
        // Written over the manager's index once the pools exist, to begin a row in the middle of a
        // turn or past the end.
        float startIndex;
        int requests;
        std::vector<int> used;
        float nextIndex;
        // Trace form of the bIsActive flag: b:1 when at least one pool has decals and tablet mode
        // is off.
        const char* active;
    };
    // With 3 decals, five requests take 0, 1, 2, 0, 1 and leave the index at 2. Starting from 7,
    // which is past the pool, the first request falls back to decal 0 and the second takes 1, so
    // the index again ends at 2.
    const Row rows[] = {
        {"three decals, five requests", 3, 2, false, 0, 5, {0, 1, 2, 0, 1}, 2, "b:1"},
        {"tablet mode: pools made, nothing shown", 3, 2, true, 0, 2, {}, 0, "b:0"},
        {"both pools empty: inactive", 0, 0, false, 0, 2, {}, 0, "b:0"},
        {"empty impact pool starts nothing", 0, 2, false, 0, 2, {}, 0, "b:1"},
        {"an index past the pool wraps to the first decal", 3, 2, false, 7, 2, {0, 1}, 2, "b:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A playfield for each row, so that no pool, trace line or warning carries over from the
        // row before.
        PowerPlayfield local;
        local.DefineAlias("DecalImpact", [&local] { return local.MakeWithModel(local.NextId(), kDecal); });
        local.DefineAlias("DecalBurning", [&local] { return local.MakeWithModel(local.NextId(), kDecal); });
        // Set before the manager exists, so its first tick already sees the mode.
        local.SetSessionBool("RunningVariables", "bTabletMode", row.tablet);
        Object* manager = local.MakeWithModel(0x800, kDecalManagerAI);
        local.SetVar(manager, kDecalManagerAI, "nImpactDecalPoolSize", Arg::Number(row.impact));
        local.SetVar(manager, kDecalManagerAI, "nBurningDecalPoolSize", Arg::Number(row.burning));
        local.flow.Tick();
        local.SetVar(manager, kDecalManagerAI, "nImpactDecalCurrentIndex", Arg::Number(row.startIndex));
        EXPECT_EQ(local.Made("DecalImpact").size(), static_cast<size_t>(row.impact));
        EXPECT_EQ(local.Made("DecalBurning").size(), static_cast<size_t>(row.burning));
        EXPECT_EQ(local.Var(manager, kDecalManagerAI, "bIsActive"), row.active);
        for (int i = 0; i < row.requests; ++i) {
            local.Send(manager, kDecalManagerAI, "onStartImpactDecal",
                       {Arg::Number(-1), Arg::Number(1), Arg::Number(0), Arg::Number(1), Arg::Nil()});
            local.flow.Tick();
        }
        // The same scan as the fixture's Started, made on this row's own playfield.
        std::vector<int> used;
        const std::vector<Object*>& pool = local.Made("DecalImpact");
        for (const std::string& line : local.Lines({"send o"})) {
            for (size_t i = 0; i < pool.size(); ++i) {
                if (line.rfind("send " + local.O(pool[i]) + " DecalAI.onStart(", 0) == 0) {
                    used.push_back(static_cast<int>(i));
                }
            }
        }
        EXPECT_EQ(used, row.used);
        EXPECT_EQ(local.Number(manager, kDecalManagerAI, "nImpactDecalCurrentIndex"), row.nextIndex);
        // Only impact requests were sent, so the burning turn must not have moved.
        EXPECT_EQ(local.Number(manager, kDecalManagerAI, "nBurningDecalCurrentIndex"), 0.0f);
        // Level 1 holds the warnings. A size of zero is a valid setting and a request to an empty
        // pool is dropped quietly, so no row may log one.
        EXPECT_TRUE(local.Log(1).empty());
    }
}

// Neither pool wraps here, so each index equals the number of requests its own pool received: 2 of
// 3 burning and 1 of 2 impact. A shared counter would have started the impact pool at another
// decal.
TEST_F(PowerDecal, PoolsKeepTheirOwnTurns) {
    Object* manager = StartManager(2, 3);
    Request(manager, "onStartBurningDecal", 0, 0, 0);
    Request(manager, "onStartBurningDecal", 0, 0, 0);
    Request(manager, "onStartImpactDecal", 0, 0, 0);
    EXPECT_EQ(Started("DecalBurning"), (std::vector<int>{0, 1}));
    EXPECT_EQ(Started("DecalImpact"), (std::vector<int>{0}));
    EXPECT_EQ(field.Number(manager, kDecalManagerAI, "nBurningDecalCurrentIndex"), 2.0f);
    EXPECT_EQ(field.Number(manager, kDecalManagerAI, "nImpactDecalCurrentIndex"), 1.0f);
}

TEST_F(PowerDecal, StartPlacesTheDecalOffThePointLookingAtIt) {
    struct Row {
        const char* name;
        std::vector<Arg> arguments;
        // Expected position: the point minus the direction times the displacement of 2. For
        // direction (0, 0, -1) the point (1, 2, 3) gives z = 3 + 2 = 5; for (0, 1, 0) it gives y =
        // 2 - 2 = 0.
        PowerPlayfield::Vec at;
        std::vector<std::string> calls;
    };
    // The first argument is the scale: -1 leaves it alone and makes no scale call, 4 sets it. In
    // the second row the two fives after the nil are ignored, since a nil first component replaces
    // the whole direction.
    const Row rows[] = {
        {"direction into the surface, scale kept",
         {Arg::Number(-1), Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(0), Arg::Number(0),
          Arg::Number(-1)},
         {1, 2, 5},
         {"call object.lookAt(o, n:1, n:2, n:3, n:0, n:1)"}},
        {"nil direction stands for (0, 1, 0)",
         {Arg::Number(4), Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Nil(), Arg::Number(5), Arg::Number(5)},
         {1, 0, 3},
         {"call object.lookAt(o, n:1, n:2, n:3, n:0, n:1)", "call object.setUniformScale(o, n:4)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Object* decal = field.MakeWithModel(field.NextId(), kDecal);
        field.SetVar(decal, kDecal, "nDecalDisplacement", Arg::Number(2));
        field.flow.Tick();
        // The rows share one playfield, so the previous row's calls have to go before this decal
        // is started.
        field.flow.ClearTrace();
        field.flow.TraceSlots({Slot::object_lookAt, Slot::object_setUniformScale});
        field.Send(decal, kDecal, "onStart", row.arguments);
        field.flow.Tick();
        const PowerPlayfield::Vec p = field.Position(decal);
        EXPECT_FLOAT_EQ(p.x, row.at.x);
        EXPECT_FLOAT_EQ(p.y, row.at.y);
        EXPECT_FLOAT_EQ(p.z, row.at.z);
        std::vector<std::string> calls;
        // Each row's decal has its own id, so the id between the bracket and the first comma is
        // cut down to a bare o to compare with the table. The line is taken by value because it is
        // edited.
        for (std::string line : field.Lines({"call object.lookAt", "call object.setUniformScale"})) {
            const size_t at = line.find("(o") + 1;
            line.replace(at, line.find(',', at) - at, "o");
            calls.push_back(line);
        }
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(field.State(decal, kDecal), "fullOpacity");
    }
}

// Follows one decal with 1 second of full opacity and 2 seconds of fading. Its id 0x700 is the
// o1792 in the expected calls.
TEST_F(PowerDecal, PhasesShowFadeAndHideThenARequestRestartsAFadingDecal) {
    Object* decal = field.MakeWithModel(0x700, kDecal);
    field.SetVar(decal, kDecal, "nFullOpacityDuration", Arg::Number(1));
    field.SetVar(decal, kDecal, "nFadeDuration", Arg::Number(2));
    field.flow.Tick();
    EXPECT_EQ(field.State(decal, kDecal), "invisible");
    // Tracing starts after the initialising tick, so the single setVisible call checked below
    // belongs to the start.
    field.flow.TraceSlots({Slot::projector_setOpacity, Slot::object_setVisible});
    field.Send(decal, kDecal, "onStart", {Arg::Number(-1), Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Nil()});
    field.flow.RunFor(0.5f);
    EXPECT_EQ(field.State(decal, kDecal), "fullOpacity");
    EXPECT_EQ(field.Lines({"call object.setVisible"}),
              (std::vector<std::string>{"call object.setVisible(o1792, b:1)"}));
    // 0.5 + 0.6 = 1.1 seconds, just past the full opacity phase.
    field.flow.RunFor(0.6f);
    EXPECT_EQ(field.State(decal, kDecal), "fading");
    // The opacity follows 1 - nTime / nFadeDuration.
    field.flow.ClearTrace();
    field.flow.RunFor(1.0f);
    const std::vector<std::string> opacity = field.Lines({"call projector.setOpacity"});
    // Stops the test here if nothing was traced, because back() on an empty vector is undefined.
    ASSERT_FALSE(opacity.empty());
    const std::string last = opacity.back();
    const float value = std::stof(last.substr(last.find("n:") + 2));
    const float time = field.Number(decal, kDecal, "nTime");
    EXPECT_NEAR(time, 1.0f, 0.1f);
    // Compared with the script's own nTime and not with the second that was run, so the frame
    // length does not enter the tight tolerance. At nTime 1 the opacity is 1 - 1 / 2 = 0.5.
    EXPECT_NEAR(value, 1.0f - time / 2.0f, 1e-4f);

    // Taken over while fading: full opacity at the new place, timer at 0.
    field.flow.ClearTrace();
    field.Send(decal, kDecal, "onStart", {Arg::Number(-1), Arg::Number(5), Arg::Number(1), Arg::Number(0), Arg::Nil()});
    field.flow.Tick();
    field.flow.Tick();
    EXPECT_EQ(field.State(decal, kDecal), "fullOpacity");
    // About a second had passed in the fade, so a value this small shows that the timer was
    // restarted. The single opacity call below shows that the fade did not go on for another
    // frame.
    EXPECT_LT(field.Number(decal, kDecal, "nTime"), 0.05f);
    EXPECT_EQ(field.Lines({"call projector.setOpacity"}),
              (std::vector<std::string>{"call projector.setOpacity(o1792, n:1)"}));
    // The nil direction is (0, 1, 0), so the displacement moves only y and x is exactly the
    // requested 5.
    EXPECT_FLOAT_EQ(field.Position(decal).x, 5.0f);

    // Then it runs out: hidden, opacity back to 1.
    field.flow.ClearTrace();
    // The two phases take 1 + 2 = 3 seconds; the extra 0.2 leaves frames for the state changes.
    field.flow.RunFor(3.2f);
    EXPECT_EQ(field.State(decal, kDecal), "invisible");
    const std::vector<std::string> tail = field.Lines({"call projector.setOpacity", "call object.setVisible"});
    ASSERT_GE(tail.size(), 2u);
    // Hiding must come before the opacity goes back to 1, or the faded decal could show at full
    // strength again.
    EXPECT_EQ(tail[tail.size() - 2], "call object.setVisible(o1792, b:0)");
    EXPECT_EQ(tail.back(), "call projector.setOpacity(o1792, n:1)");
}

TEST_F(PowerDecal, DurationsOfZeroOrLessEndAtOnce) {
    for (const float duration : {0.0f, -3.0f}) {
        SCOPED_TRACE(duration);
        Object* decal = field.MakeWithModel(field.NextId(), kDecal);
        field.SetVar(decal, kDecal, "nFullOpacityDuration", Arg::Number(duration));
        field.SetVar(decal, kDecal, "nFadeDuration", Arg::Number(duration));
        field.flow.Tick();
        field.Send(decal, kDecal, "onStart",
                   {Arg::Number(-1), Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Nil()});
        for (int i = 0; i < 4; ++i) {
            // With a step of 0 nTime cannot advance, so the phases can end only because their
            // durations are not above zero. Several ticks are given because the message and the
            // state changes may each take a frame.
            field.flow.Tick(0.0f);
        }
        EXPECT_EQ(field.State(decal, kDecal), "invisible");
    }
}

// The first tick lets the manager pass the reset on, which is what the trace shows; the second
// lets the decals handle it. Decal 0 of the impact pool was started, so it has something to hide.
TEST_F(PowerDecal, ResetHidesTheBurningPoolThenTheImpactPool) {
    Object* manager = StartManager(2, 1);
    Request(manager, "onStartImpactDecal", 0, 0, 0);
    field.flow.ClearTrace();
    field.Send(manager, kDecalManagerAI, "onReset");
    field.flow.Tick();
    const std::vector<Object*>& impact = field.Made("DecalImpact");
    const std::vector<Object*>& burning = field.Made("DecalBurning");
    EXPECT_EQ(field.Lines({"send o"}), (std::vector<std::string>{
                                           "send " + field.O(burning[0]) + " DecalAI.onReset()",
                                           "send " + field.O(impact[0]) + " DecalAI.onReset()",
                                           "send " + field.O(impact[1]) + " DecalAI.onReset()",
                                       }));
    field.flow.Tick();
    EXPECT_EQ(field.State(impact[0], kDecal), "invisible");
    // A reset hides decals but keeps the turn: the next impact request would take decal 1.
    EXPECT_EQ(field.Number(manager, kDecalManagerAI, "nImpactDecalCurrentIndex"), 1.0f);
}

TEST(PowerDecalPools, SizesOutsideZeroTo256AreClampedWithOneWarning) {
    struct Row {
        float size;
        size_t made;
    };
    // 2.5 is cut to 2, -4 is raised to 0 and 300 is lowered to 256, each with a warning.
    for (const Row row : {Row{2.5f, 2}, Row{-4, 0}, Row{300, 256}}) {
        SCOPED_TRACE(row.size);
        PowerPlayfield local;
        // Only the number of objects made is counted, so they need no decal model.
        local.DefineAlias("DecalImpact", [&local] { return local.Make(local.NextId()); });
        Object* manager = local.MakeWithModel(0x800, kDecalManagerAI);
        local.SetVar(manager, kDecalManagerAI, "nImpactDecalPoolSize", Arg::Number(row.size));
        // A valid size, so the one warning can come only from the impact pool.
        local.SetVar(manager, kDecalManagerAI, "nBurningDecalPoolSize", Arg::Number(0));
        local.flow.Tick();
        EXPECT_EQ(local.Made("DecalImpact").size(), row.made);
        EXPECT_EQ(local.Log(1).size(), 1u);
    }
}

}  // namespace
