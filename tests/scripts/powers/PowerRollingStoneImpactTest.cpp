// Iron ball impact sensor: recording, weakest-first strikes, the tower's
// share of the energy and the kill report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;

// The tests drive one sensor model under this name: they launch it, report touches to it, let flow
// time run past its window and read the result back from the trace and its variables. The same
// string attaches the model, addresses its events and selects its variables and state, so it must
// match the registered model name exactly.
constexpr const char* kPowerRollingStoneSensorImpact = "PowerRollingStone_SensorImpact";

// An impact sensor set up by its launcher, a tower for player 1 and the
// launcher's aimed block and launch count.
class StoneImpactRig {
public:
    // Builds the scene in dependency order: the tower is tagged and the launcher's answers are
    // installed before the sensor exists and can ask for them. The lambda captures this, so a rig
    // must stay where it was built and not be copied.
    StoneImpactRig() {
        tower = field.Make(field.NextId());
        field.Tag("TowerManager", tower);
        block = field.Make(field.NextId());
        launcher = field.Make(field.NextId());
        stone = field.Make(field.NextId());
        // The launcher is a bare object without a model, so its variables are answered here.
        // Returning false leaves any other object, model or variable to the normal lookup.
        field.answerVariable = [this](Object* object, const std::string& model, const std::string& variable,
                                      OVXX::AIVariable* result) {
            if (object != launcher || model != "PowerRollingStoneAI") {
                return false;
            }
            if (variable == "hHittedObject") {
                *result = field.Handle(block);
                return true;
            }
            // The 7 is an arbitrary marker that comes back as n:7 in the line TowerDamage expects,
            // which proves the count was read from the launcher.
            if (variable == "nPowerCount") {
                *result = OVXX::AIVariable::MakeNumber(7.0f);
                return true;
            }
            return false;
        };
        impact = field.MakeWithModel(field.NextId(), kPowerRollingStoneSensorImpact);
        // One tick lets the newly attached model start before it receives onInitPower.
        field.flow.Tick();
        field.SendNow(impact, kPowerRollingStoneSensorImpact, "onInitPower",
                      {Arg::ObjectRef(field.powerManager), Arg::Text("IronBall")});
        // Makes calls to this package appear in the trace as pkg lines; the resistance notices are
        // counted from them.
        field.flow.TracePackage("peltoEventManager");
    }

    // onLaunch at (x, 1, 3) heading (1, 5, 2), arcane 2, launch 3.
    void Launch(float ratio, float x = 1.0f) {
        // The ratio sets the energy and the launcher is the object that later receives the kill
        // report. Flush delivers the queued event at once, so a test can check the sensor's state
        // straight after Launch.
        field.Send(
            impact, kPowerRollingStoneSensorImpact, "onLaunch",
            {Arg::ObjectRef(stone), Arg::Number(x), Arg::Number(1), Arg::Number(3), Arg::Number(1), Arg::Number(5),
             Arg::Number(2), Arg::Number(2), Arg::Number(3), Arg::Number(ratio), Arg::ObjectRef(launcher)});
        field.flow.Flush();
    }

    // The default sensor id 20 is the lowest that gets recorded; tests pass other ids to probe the
    // limits of the range.
    void Touch(Object* unit, float sensorId = 20) {
        field.SendNow(impact, kPowerRollingStoneSensorImpact, "onSensorCollisionBegin",
                      {Arg::Number(0), Arg::ObjectRef(unit), Arg::Number(sensorId)});
    }

    // Units sent CharacterAI.onHit, in order.
    std::vector<Object*> Struck(const std::vector<Object*>& units) {
        std::vector<Object*> struck;
        // The outer loop follows the trace, so the result is in strike order, not in the order of
        // the units passed in. A unit hit twice would appear twice.
        for (const std::string& line : field.Lines({"send o"}, "CharacterAI.onHit(")) {
            for (Object* u : units) {
                // The space after the object name keeps o10 from matching a line for o100, and
                // rfind with position 0 accepts only a match at the start of the line.
                if (line.rfind("send " + field.O(u) + " ", 0) == 0) {
                    struck.push_back(u);
                }
            }
        }
        return struck;
    }

    // The last three numbers are the impact position (1, 1, 3), so this line fits only launches
    // that keep the default x of 1.
    std::string TowerDamage(const std::string& energy) {
        return "send " + field.O(tower) + " TowerAI.onDamageBlockObject(" + field.O(block) + ", n:" + energy +
               ", n:1, n:4, n:7, nil, n:1, n:1, n:3)";
    }

    std::string Killed(int n) {
        return "send " + field.O(launcher) + " PowerRollingStoneAI.onAddCharacterKilled(n:" + std::to_string(n) + ")";
    }

    // The end reports, in order.
    std::vector<std::string> Ends() {
        // Both kinds of report go into one list, so comparing it also checks that the tower is
        // damaged before the kills are reported.
        std::vector<std::string> ends;
        for (const std::string& line : field.Lines({"send o"})) {
            if (line.find("TowerAI.onDamageBlockObject(") != std::string::npos ||
                line.find("PowerRollingStoneAI.onAddCharacterKilled(") != std::string::npos) {
                ends.push_back(line);
            }
        }
        return ends;
    }

    PowerPlayfield field;
    Object* tower = nullptr;
    Object* block = nullptr;
    Object* launcher = nullptr;
    Object* stone = nullptr;
    Object* impact = nullptr;
};

// Uses a bare field because the rig's constructor already sends onInitPower, before slot tracing
// could be switched on.
TEST(PowerRollingStoneImpactInit, InitPowerPutsSensor0InCategory3MeetingCategory0) {
    PowerPlayfield field;
    Object* impact = field.MakeWithModel(field.NextId(), kPowerRollingStoneSensorImpact);
    field.flow.Tick();
    field.flow.TraceSlots({Slot::sensor_setMaskBitAt, Slot::sensor_setCategoryBitAt});
    field.SendNow(impact, kPowerRollingStoneSensorImpact, "onInitPower",
                  {Arg::ObjectRef(field.powerManager), Arg::Text("IronBall")});
    const std::vector<std::string> masks = field.Lines({"call sensor.setMaskBitAt"});
    const std::vector<std::string> categories = field.Lines({"call sensor.setCategoryBitAt"});
    // Sixteen calls each mean that every bit is written explicitly, cleared ones included, so no
    // earlier setting survives. Bits 0 and 3 are then sampled: the mask has 0 set and 3 cleared,
    // the category the reverse.
    ASSERT_EQ(masks.size(), 16u);
    ASSERT_EQ(categories.size(), 16u);
    const std::string o = field.O(impact);
    EXPECT_EQ(masks[0], "call sensor.setMaskBitAt(" + o + ", n:0, n:0, b:1)");
    EXPECT_EQ(masks[3], "call sensor.setMaskBitAt(" + o + ", n:0, n:3, b:0)");
    EXPECT_EQ(categories[0], "call sensor.setCategoryBitAt(" + o + ", n:0, n:0, b:0)");
    EXPECT_EQ(categories[3], "call sensor.setCategoryBitAt(" + o + ", n:0, n:3, b:1)");
    EXPECT_EQ(field.Var(impact, kPowerRollingStoneSensorImpact, "sPowerName"), "s:IronBall");
}

TEST(PowerRollingStoneImpact, LaunchSetsTheEnergyPlacesFacesAndOpensTheWindow) {
    StoneImpactRig rig;
    PowerPlayfield& field = rig.field;
    Object* impact = rig.impact;
    struct Row {
        float ratio;
        float energy;
    };
    // Energy is 400 plus 400 times the ratio: 0 gives 400, 0.25 gives 500 and 1 gives 800. The
    // rows share one rig, so they also show that the sensor can be launched again after it returns
    // to idle.
    for (const Row& row : {Row{0, 400}, Row{1, 800}, Row{0.25f, 500}}) {
        SCOPED_TRACE(row.ratio);
        field.flow.TraceSlots({Slot::object_lookAt, Slot::sensor_setAllActive});
        field.flow.ClearTrace();
        rig.Launch(row.ratio);
        EXPECT_FLOAT_EQ(field.Number(impact, kPowerRollingStoneSensorImpact, "nCurrentEnergy"), row.energy);
        EXPECT_EQ(field.State(impact, kPowerRollingStoneSensorImpact), "impact");
        const PowerPlayfield::Vec p = field.Position(impact);
        EXPECT_FLOAT_EQ(p.x, 1.0f);
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        EXPECT_FLOAT_EQ(p.z, 3.0f);
        const std::string o = field.O(impact);
        // The target is the position plus the heading on x and z only: (1 + 1, 1, 3 + 2) is (2, 1,
        // 5). The heading's height of 5 is ignored, so the sensor stays level.
        EXPECT_EQ(field.Lines({"call object.lookAt"}),
                  (std::vector<std::string>{"call object.lookAt(" + o + ", n:2, n:1, n:5, n:0, n:1)"}));
        EXPECT_EQ(field.Lines({"call sensor.setAllActive"}),
                  (std::vector<std::string>{"call sensor.setAllActive(" + o + ", b:1)"}));
        // The window is still open at 0.45 seconds and closed at 0.55; the reports must not appear
        // before it closes.
        field.flow.RunFor(0.45f);
        EXPECT_EQ(field.State(impact, kPowerRollingStoneSensorImpact), "impact");
        EXPECT_TRUE(rig.Ends().empty());
        field.flow.RunFor(0.1f);
        EXPECT_EQ(field.State(impact, kPowerRollingStoneSensorImpact), "idle");
        // With nothing touched, the full energy goes to the tower and a kill count of 0 is still
        // reported.
        EXPECT_EQ(rig.Ends(), (std::vector<std::string>{rig.TowerDamage(std::to_string(static_cast<int>(row.energy))),
                                                        rig.Killed(0)}));
        EXPECT_EQ(field.Lines({"call sensor.setAllActive"}).back(), "call sensor.setAllActive(" + o + ", b:0)");
    }
    EXPECT_TRUE(field.Log(1).empty());
}

// Each row gives the units' resistances, the indices expected to be struck in order, the energy
// left for the tower and the number of resistance notices. A strike costs the unit's resistance,
// so the first row runs 400 - 50 - 50 - 300 = 0. Its last strike needs exactly what is left, which
// shows that equal energy is enough.
TEST(PowerRollingStoneImpact, ResolutionStrikesTheWeakestFirstAndGivesTheRestToTheTower) {
    struct Row {
        const char* name;
        std::vector<float> resists;
        std::vector<int> struck;
        const char* left;
        size_t notices;
    };
    const Row rows[] = {
        {"lowest first, the earlier of equals", {300, 50, 50}, {1, 2, 0}, "0", 0},
        {"energy short for the weakest: all to the tower", {401, 450}, {}, "400", 0},
        {"500 never notices", {500}, {}, "400", 0},
        {"501 notices once per pass", {501, 502, 10}, {2}, "390", 2},
    };
    // A fresh rig per row is needed because unstruck units stay recorded and would leak into the
    // next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoneImpactRig rig;
        PowerPlayfield& field = rig.field;
        Object* impact = rig.impact;
        std::vector<Object*> units;
        for (float r : row.resists) {
            // The resistance sits at index 2 because Launch sends arcane 2; the sensor reads that
            // entry.
            units.push_back(field.AddUnit(field.NextId(), {0, 0, 0}, {0, 0, r, 0}));
        }
        field.flow.ClearTrace();
        rig.Launch(0);
        // Touching in list order is what makes the lower index the earlier of two equal units.
        for (Object* u : units) {
            rig.Touch(u);
        }
        field.flow.RunFor(0.6f);
        std::vector<Object*> expected;
        for (int i : row.struck) {
            expected.push_back(units[i]);
        }
        EXPECT_EQ(rig.Struck(units), expected);
        EXPECT_EQ(rig.Ends(),
                  (std::vector<std::string>{rig.TowerDamage(row.left), rig.Killed(static_cast<int>(expected.size()))}));
        // In the last row the first pass strikes the 10 and the second finds nothing affordable.
        // Each pass gives one notice although both 501 and 502 are above 500, so the total is 2
        // and not 4.
        EXPECT_EQ(
            field.Lines({"pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, s:Earth)"}).size(),
            row.notices);
        // The count goes back to 0 once reported, so the next launch starts from zero.
        EXPECT_FLOAT_EQ(field.Number(impact, kPowerRollingStoneSensorImpact, "nNbCharacterKilled"), 0.0f);
    }
}

TEST(PowerRollingStoneImpact, OnlyUnitSensorsAreRecordedOnceEachWithFreshValues) {
    StoneImpactRig rig;
    PowerPlayfield& field = rig.field;
    Object* worker = field.AddUnit(field.NextId(), {0, 0, 0}, {5, 0, 30, 0});
    Object* supervisor = field.AddUnit(field.NextId(), {0, 0, 0}, {0, 0, 40, 0});
    // With a resistance of 1 this unit would be struck first if any of its touches were recorded,
    // so a wrong range check cannot go unnoticed.
    Object* other = field.AddUnit(field.NextId(), {0, 0, 0}, {0, 0, 1, 0});
    rig.Launch(0);
    rig.Touch(worker, 20);
    rig.Touch(supervisor, 25);
    // 19 and 26 lie just outside the accepted range of 20 to 25, whose two ends were used above.
    rig.Touch(other, 19);
    rig.Touch(other, 26);
    rig.Touch(other, 0);
    EXPECT_EQ(field.HashSize(rig.impact, kPowerRollingStoneSensorImpact, "htCharacterHit"), 2);
    // Touched again reading another arcane: one entry, the new value.
    field.SetVar(rig.impact, kPowerRollingStoneSensorImpact, "nArcaneID", Arg::Number(0));
    rig.Touch(worker, 21);
    EXPECT_EQ(field.HashSize(rig.impact, kPowerRollingStoneSensorImpact, "htCharacterHit"), 2);
    // The units and their resistances live in two tables that must keep the same size; a repeated
    // touch overwrites in both.
    EXPECT_EQ(field.HashSize(rig.impact, kPowerRollingStoneSensorImpact, "htCharacterHitResistTab"), 2);
    field.flow.RunFor(0.6f);
    EXPECT_EQ(rig.Struck({worker, supervisor, other}), (std::vector<Object*>{worker, supervisor}));
    // The worker now costs 5, its value at index 0, and the supervisor keeps the 40 read earlier:
    // 400 - 5 - 40 = 355. Keeping the worker's old 30 would leave 330.
    EXPECT_EQ(rig.Ends().front(), rig.TowerDamage("355"));
}

// The carrier is struck like any other unit, and the power manager is also told to curse the
// power, under the name the sensor received in onInitPower.
TEST(PowerRollingStoneImpact, AnUrnCarrierCursesThePower) {
    StoneImpactRig rig;
    PowerPlayfield& field = rig.field;
    Object* urn = field.AddUnit(field.NextId(), {0, 0, 0}, {0, 0, 5, 0}, "CharacterUrn");
    rig.Launch(0);
    rig.Touch(urn);
    field.flow.RunFor(0.6f);
    EXPECT_EQ(rig.Struck({urn}), (std::vector<Object*>{urn}));
    EXPECT_EQ(
        field.Lines({"send o"}, "onCursePower"),
        (std::vector<std::string>{"send " + field.O(field.powerManager) + " PowerManagerAI.onCursePower(s:IronBall)"}));
    // The last argument of the hit is the impact sensor itself, not the stone or the launcher.
    EXPECT_EQ(field.Lines({"send " + field.O(urn) + " CharacterAI.onHit("}),
              (std::vector<std::string>{"send " + field.O(urn) + " CharacterAI.onHit(n:1, n:4, n:3, " +
                                        field.O(rig.impact) + ")"}));
}

// A unit too strong for one launch stays recorded: 600 exceeds the 400 of ratio 0 but fits in the
// 800 of ratio 1. The second launch has no touch, so the strike can only come from the kept entry.
TEST(PowerRollingStoneImpact, ALeftoverIsStruckAtALaterImpact) {
    StoneImpactRig rig;
    PowerPlayfield& field = rig.field;
    Object* strong = field.AddUnit(field.NextId(), {0, 0, 0}, {0, 0, 600, 0});
    rig.Launch(0);
    rig.Touch(strong);
    field.flow.RunFor(0.6f);
    EXPECT_TRUE(rig.Struck({strong}).empty());
    EXPECT_EQ(field.HashSize(rig.impact, kPowerRollingStoneSensorImpact, "htCharacterHit"), 1);
    // The next window clears nothing; its energy now pays for the unit.
    field.flow.ClearTrace();
    rig.Launch(1, 4);
    EXPECT_EQ(field.HashSize(rig.impact, kPowerRollingStoneSensorImpact, "htCharacterHit"), 1);
    field.flow.RunFor(0.6f);
    EXPECT_EQ(rig.Struck({strong}), (std::vector<Object*>{strong}));
    // Only the kill report is compared, since this launch is at x 4 and the tower line built by
    // the rig assumes x 1.
    EXPECT_EQ(rig.Ends().back(), rig.Killed(1));
    // A struck unit leaves the table, so it is not hit again by a later launch.
    EXPECT_EQ(field.HashSize(rig.impact, kPowerRollingStoneSensorImpact, "htCharacterHit"), 0);
}

// Leaving the impact state, by reset or by timeout, is what resolves the strikes. The end posted
// at launch is still pending after a reset and must not close a window opened later.
TEST(PowerRollingStoneImpact, AResetDuringAnImpactStillResolvesItAndVoidsThePostedEnd) {
    StoneImpactRig rig;
    PowerPlayfield& field = rig.field;
    Object* worker = field.AddUnit(field.NextId(), {0, 0, 0}, {0, 0, 10, 0});
    rig.Launch(0);
    rig.Touch(worker);
    field.flow.RunFor(0.2f);
    field.Send(rig.impact, kPowerRollingStoneSensorImpact, "onReset");
    field.flow.Flush();
    EXPECT_EQ(field.State(rig.impact, kPowerRollingStoneSensorImpact), "idle");
    EXPECT_EQ(rig.Struck({worker}), (std::vector<Object*>{worker}));
    // The reset at 0.2 seconds reports at once, with 400 - 10 = 390 left for the tower.
    EXPECT_EQ(rig.Ends(), (std::vector<std::string>{rig.TowerDamage("390"), rig.Killed(1)}));
    // A new window opened before the old posted end falls due keeps its
    // full length.
    rig.Launch(0);
    // The first launch's end would fall due about 0.3 seconds into this window. At 0.4 the sensor
    // must still be in impact, and at 0.6 its own end has closed it.
    field.flow.RunFor(0.4f);
    EXPECT_EQ(field.State(rig.impact, kPowerRollingStoneSensorImpact), "impact");
    field.flow.RunFor(0.2f);
    EXPECT_EQ(field.State(rig.impact, kPowerRollingStoneSensorImpact), "idle");
    // The trace was not cleared, so this counts two reports from each of the two windows; a stale
    // end that resolved again would add more.
    EXPECT_EQ(rig.Ends().size(), 4u);
}

// The destroyed unit has the lowest resistance and would be picked first. Were it still counted,
// the tower would get 389 and the kill count would be 2, so 390 and 1 prove it was dropped.
TEST(PowerRollingStoneImpact, AVanishedUnitIsDroppedBeforeThePasses) {
    StoneImpactRig rig;
    PowerPlayfield& field = rig.field;
    Object* gone = field.AddUnit(field.NextId(), {0, 0, 0}, {0, 0, 1, 0});
    Object* worker = field.AddUnit(field.NextId(), {0, 0, 0}, {0, 0, 10, 0});
    rig.Launch(0);
    rig.Touch(gone);
    rig.Touch(worker);
    // Destroyed after the touch and before the window closes, so the table holds an entry for an
    // object that no longer exists when the strikes are resolved.
    field.flow.DestroyObject(gone);
    field.flow.RunFor(0.6f);
    EXPECT_EQ(rig.Ends(), (std::vector<std::string>{rig.TowerDamage("390"), rig.Killed(1)}));
    EXPECT_EQ(field.HashSize(rig.impact, kPowerRollingStoneSensorImpact, "htCharacterHit"), 0);
    // The dropped unit must leave the resistance table too, or the two tables would no longer
    // match.
    EXPECT_EQ(field.HashSize(rig.impact, kPowerRollingStoneSensorImpact, "htCharacterHitResistTab"), 0);
    EXPECT_TRUE(field.Log(1).empty());
}

}  // namespace
