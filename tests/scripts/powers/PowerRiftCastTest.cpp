// The rift cast as a player would, through the power manager with Earth
// selected: the trail lays its units along the drag, a unit hits the
// character its sensor reports, the challenge hears the rift's length and
// the launch ends once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PowerTraceValues.h"
#include "scripts/powers/PowerManagerFixture.h"
#include "support/TestPowerCaster.h"

namespace {

using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

// Plays one Earth stroke against a real rift while the other powers are probes, then reads the
// outcome from the recorded trace. SetUp swaps in an object factory before the settings are loaded
// and the manager started, so the rift and its units are caught in rift and units as they are
// created. The test then lets the caster drag, posts a collision by hand and filters the trace
// with Lines. Counts hold only because the trace is cleared after setup.
class PowerRiftCast : public PowerManagerFixture {
protected:
    void SetUp() override {
        arcanes[1] = {"Earth", "Water"};
        // The rift and its units are the real models, with their parts as
        // children; the other powers stay probes.
        flow.OverridePackage("peltoResource", "createObjectWithAlias",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 // Argument 1 is the alias, and it alone decides which parts and
                                 // which model the new object gets.
                                 const std::string alias = TextAt(count, arguments, 1);
                                 Object* object = Add();
                                 if (alias == "Rift") {
                                     rift = object;
                                     // Parts are added before the model is attached, so they are
                                     // in place whenever its handlers first run.
                                     flow.AddChild(object, Add());
                                     flow.Attach("PowerRiftAI", object);
                                 } else if (alias == "PowerRift_Unit") {
                                     for (int i = 0; i < 4; ++i) {
                                         flow.AddChild(object, Add());
                                     }
                                     units.push_back(object);
                                     flow.Attach("PowerRift_UnitAI", object);
                                 } else if (alias == "PowerRift_Rock") {
                                     flow.AddChild(object, Add());
                                 } else {
                                     flow.Attach(ai_probe::kName, object);
                                 }
                                 created.emplace_back(alias, object);
                                 results[0] = flow.Host().H(AIModelManager::kHandleObject, object);
                                 return 1;
                             });
        Load(PowerSettingsBuilder::Complete());
        Init();
        Start();
        // The worker's id of 50 stays below nextId, which starts at 100, so no created object can
        // take it. The trace shows it as o50.
        worker = flow.Host().AddObject(50, 1);
    }
    Object* Add() { return flow.Host().AddObject(nextId++, 1); }
    // Returns the trace lines containing the given text, in the order they were recorded.
    Strings Lines(const std::string& holding) const {
        Strings lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find(holding) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    u32 nextId = 100;
    Object* rift = nullptr;
    Object* worker = nullptr;
    std::vector<Object*> units;
};

TEST_F(PowerRiftCast, ATrailLaysUnitsAlongTheDragHitsAndEndsOnce) {
    ASSERT_NE(rift, nullptr);
    ASSERT_EQ(units.size(), 12u);
    flow.ClearTrace();
    // The log is not cleared like the trace, so its length is kept and the final loop starts
    // there, skipping what setup logged.
    const size_t logStart = flow.Host().GetLog().Lines().size();
    TestPowerCaster caster(flow, finder, {{0.1f, "Earth", 1, -4, 0, 4, 0}});
    caster.RunFor(0.5f);
    // The first unit's sensor reports the worker.
    ASSERT_TRUE(flow.Host().PostEvent(units[0], "PowerRift_UnitAI", "onCharacterCollision",
                                      {Arg::ObjectRef(worker), Arg::Number(10)}));
    caster.RunFor(1.5f);
    // The leading space and the open parenthesis tie the match to the unit model's own onStart
    // call.
    const Strings laid = Lines(" PowerRift_UnitAI.onStart(");
    // The launch unit at the aim point, then one every 1.5 along the drag.
    ASSERT_GE(laid.size(), 5u);
    EXPECT_NE(laid[0].find("onStart(n:1, n:-4, n:0, n:0, "), std::string::npos) << laid[0];
    EXPECT_NE(laid[1].find("onStart(n:1, n:-2.5, n:0, n:0, "), std::string::npos) << laid[1];
    EXPECT_EQ(flow.VarOf(rift, "PowerRiftAI", "sPowerName"), "s:Rift");
    // Long enough for the launch to end and for the units to return, which the idle state and the
    // full pool of 12 below depend on.
    caster.RunFor(6.0f);
    EXPECT_TRUE(caster.Done());
    const std::string manager = "o" + std::to_string(kFinderId);
    // Several units lie on the trail, but just one collision was posted, so the worker is hit once
    // and fury rises once.
    EXPECT_EQ(Lines("o50 CharacterAI.onHit").size(), 1u);
    EXPECT_EQ(Sends(manager + " PowerManagerAI.onIncreaseFury").size(), 1u);
    const Strings length = Lines("ChallengeAI.onUpdateChallenge(s:riftLength");
    ASSERT_EQ(length.size(), 1u);
    // A match at position 0 means the line starts with this text: the length goes to user 0.
    EXPECT_EQ(length[0].rfind("send u0 ", 0), 0u) << length[0];
    EXPECT_EQ(Lines(manager + " PowerManagerAI.onEndPower"),
              (Strings{"post 0.6 " + manager + " PowerManagerAI.onEndPower(s:Rift, n:1)"}));
    EXPECT_EQ(flow.StateOf(rift, "PowerRiftAI"), "idle");
    EXPECT_EQ(flow.ItemsOf(rift, "PowerRiftAI", "tRiftUnitPool").size(), 12u);
    const auto& log = flow.Host().GetLog().Lines();
    for (size_t i = logStart; i < log.size(); ++i) {
        // Lines at other levels do not fail the test.
        EXPECT_NE(static_cast<int>(log[i].level), 2) << log[i].text;
    }
}

}  // namespace
