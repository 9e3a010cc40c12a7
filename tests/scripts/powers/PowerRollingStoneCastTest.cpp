// The iron ball cast as a player would, through the power manager with
// Earth selected: an ultimate aimed at the ground falls, lands, its impact
// strikes the unit its sensor reports, and the launch reports the kill and
// ends once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PowerTraceValues.h"
#include "scripts/powers/PowerManagerFixture.h"
#include "support/TestPowerCaster.h"

namespace {

using Strings = std::vector<std::string>;
using Value = OVXX::AIVariable;

// Runs a cast from player input to kill report with real models behind the aliases that matter and
// probes behind the rest. SetUp answers the power manager's object creation, so it decides which
// model each alias receives and keeps the pointers the test needs. The test then lets a scripted
// caster act, watches the impact sensor's state frame by frame, and feeds it a collision by hand
// when its window opens. The verdict comes from the trace of sent events and the final state of
// the power.
class PowerRollingStoneCast : public PowerManagerFixture {
protected:
    // The order matters: the arcanes and the creation override must be in place before Load, Init
    // and Start, because the manager creates its powers through that override during this
    // sequence.
    void SetUp() override {
        arcanes[1] = {"Earth", "Water"};
        // The iron ball and its companions are the real models (the ball a
        // group of ball and trail); the other powers stay probes.
        flow.OverridePackage("peltoResource", "createObjectWithAlias",
                             [this](i32 count, const Value* arguments, Value* results) {
                                 // The alias is the second argument of the call, at index 1.
                                 const std::string alias = TextAt(count, arguments, 1);
                                 Object* object = Add();
                                 if (alias == "IronBall") {
                                     power = object;
                                     flow.Attach("PowerRollingStoneAI", object);
                                 } else if (alias == "PowerRollingStone_Stone") {
                                     // The two children join the group before its model is
                                     // attached, so the model never meets an empty group.
                                     flow.AddChild(object, Add());
                                     flow.AddChild(object, Add());
                                     flow.Attach("PowerRollingStone_StoneAI", object);
                                 } else if (alias == "PowerRollingStone_Impact") {
                                     impact = object;
                                     flow.Attach("PowerRollingStone_SensorImpact", object);
                                 } else if (alias == "PowerRollingStone_Crater") {
                                     flow.Attach("ObjectFadeAI", object);
                                 } else {
                                     // An alias without a real model here still gets an object
                                     // with a probe, so the creation call returns a usable handle
                                     // for it.
                                     flow.Attach(ai_probe::kName, object);
                                 }
                                 created.emplace_back(alias, object);
                                 // The caller receives the new object as a handle in the first
                                 // result; the returned 1 is the number of results written.
                                 results[0] = flow.Host().H(AIModelManager::kHandleObject, object);
                                 return 1;
                             });
        Load(PowerSettingsBuilder::Complete());
        Init();
        Start();
        // The unit takes the fixed id 50, below the range nextId hands out from 100, so the test
        // can look for it as o50 in the trace.
        unit = flow.Host().AddObject(50, 1);
    }
    Object* Add() { return flow.Host().AddObject(nextId++, 1); }
    // Returns the traced lines containing the given text, in trace order, so a test can check both
    // how often and in what order something was sent.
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
    Object* power = nullptr;
    Object* impact = nullptr;
    Object* unit = nullptr;
};

TEST_F(PowerRollingStoneCast, AnUltimateOnTheGroundKillsAtItsImpactAndEndsOnce) {
    ASSERT_NE(power, nullptr);
    ASSERT_NE(impact, nullptr);
    // Setup already produced trace lines; clearing them makes the counts below cover the cast
    // alone.
    flow.ClearTrace();
    // The log keeps its setup messages, so its present length marks where the check at the end
    // starts.
    const size_t logStart = flow.Host().GetLog().Lines().size();
    TestPowerCaster caster(flow, finder, {{0.1f, "Earth", 2, 3, 4}});
    // The impact sensor reports the unit once its window opens.
    bool touched = false;
    // Steps one frame at a time for at most 360 frames, six seconds, and stops at the first touch.
    // A single long run could pass over the short window in which the sensor is in its impact
    // state.
    for (int i = 0; i < 6 * 60 && !touched; ++i) {
        caster.RunFor(1.0f / 60.0f);
        if (flow.StateOf(impact, "PowerRollingStone_SensorImpact") == "impact") {
            // Sensor id 21 lies in the range 20 to 25 that the impact model records as a unit.
            ASSERT_TRUE(flow.Host().PostEvent(impact, "PowerRollingStone_SensorImpact", "onSensorCollisionBegin",
                                              {Arg::Number(0), Arg::ObjectRef(unit), Arg::Number(21)}));
            touched = true;
        }
    }
    ASSERT_TRUE(touched);
    // Leaves ample time for the window to close, the strike to resolve and the power to end.
    caster.RunFor(4.0f);
    EXPECT_TRUE(caster.Done());
    const std::string manager = "o" + std::to_string(kFinderId);
    EXPECT_EQ(Lines("PowerRollingStone_StoneAI.onLaunch(").size(), 1u);
    EXPECT_EQ(Lines("o50 CharacterAI.onHit").size(), 1u);
    const Strings trophy = Lines("AchievementsAI.onUpdateRealValue(");
    ASSERT_EQ(trophy.size(), 1u);
    // The closing bracket in the searched text pins 4 and 1 as the last two arguments; the whole
    // line is printed on a mismatch.
    EXPECT_NE(trophy[0].find(", n:4, n:1)"), std::string::npos) << trophy[0];
    // Comparing the full list, not just searching it, makes a second end event fail as well as a
    // wrong one.
    EXPECT_EQ(Lines(manager + " PowerManagerAI.onEndPower"),
              (Strings{"send " + manager + " PowerManagerAI.onEndPower(s:IronBall, n:1)"}));
    EXPECT_EQ(flow.StateOf(power, "PowerRollingStoneAI"), "idle");
    const auto& log = flow.Host().GetLog().Lines();
    // Starts at the remembered length, so a level 2 message fails the test only if it was logged
    // during the cast.
    for (size_t i = logStart; i < log.size(); ++i) {
        EXPECT_NE(static_cast<int>(log[i].level), 2) << log[i].text;
    }
}

}  // namespace
