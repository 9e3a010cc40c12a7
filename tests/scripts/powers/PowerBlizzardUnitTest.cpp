// A blizzard unit's run and reset, and an ice-shatter impact's set-up,
// start, collection window and reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "powers/PowerBlizzard_ImpactAI.h"
#include "scripts/ModelNames.h"
#include "support/AIProbeModel.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Strings = std::vector<std::string>;

// One unit (0x800) with its sensor (0x801, child 0) and a blizzard power.
class BlizzardUnitRig {
public:
    // Linking the sensor comes before attaching the model and ticking, because the first test
    // expects hImpactSensor to hold it before any launch. Clearing the trace last keeps set-up
    // traffic out of what the tests compare.
    BlizzardUnitRig() {
        unit = field.Make(0x800);
        sensor = field.Make(0x801);
        power = field.MakeWithModel(0x500, "PowerBlizzardAI");
        field.SetSubObjects(unit, {sensor});
        field.AttachModel(unit, kPowerBlizzardUnitAI);
        field.flow.Tick();
        field.flow.TraceSlots({Slot::object_setTranslation});
        field.flow.ClearTrace();
    }
    // Position (1, 2, 3), the power to report to, then the run time in seconds. The handler has
    // run by the time this returns, so its sends can be checked at once; the tests still tick
    // before they read the new state.
    void Launch(float duration) {
        field.SendNow(unit, kPowerBlizzardUnitAI, "onLaunch",
                      {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::ObjectRef(power), Arg::Number(duration)});
    }
    // The trace prints object ids in decimal: the power made as 0x500 shows up as o1280, the unit
    // 0x800 as o2048 and the sensor 0x801 as o2049.
    Strings Ends() const { return field.Lines({"send o1280"}); }
    std::string State() { return field.State(unit, kPowerBlizzardUnitAI); }
    PowerPlayfield field;
    Object* unit = nullptr;
    Object* sensor = nullptr;
    Object* power = nullptr;
};

// The end report carries the unit's id as a string (the "s:" prefix), not as an object reference,
// so it is built with the same IDString helper.
const std::string kEnd = "send o1280 PowerBlizzardAI.onEndBlizzardUnit(s:" + PowerPlayfield::IDString(0x800) + ")";

TEST(PowerBlizzardUnit, ALaunchPlacesItFreezesForItsTimeAndReportsItsEndOnce) {
    BlizzardUnitRig rig;
    EXPECT_EQ(rig.field.Var(rig.unit, kPowerBlizzardUnitAI, "hImpactSensor"), "o:2049");
    rig.Launch(2);
    EXPECT_EQ(rig.field.Lines({"call", "send o2049"}),
              (Strings{"call object.setTranslation(o2048, n:1, n:2, n:3, n:0)",
                       "send o2049 PowerGeneric_ImpactSensorAI.onStartImpact(n:1, n:2, n:3, n:2)"}));
    EXPECT_EQ(rig.field.Var(rig.unit, kPowerBlizzardUnitAI, "hBlizzardPower"), "o:1280");
    EXPECT_EQ(rig.field.Var(rig.unit, kPowerBlizzardUnitAI, "nEffectDuration"), "n:2");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "freezing");
    // Stops short of the 2 s run: the unit must still be freezing with nothing reported.
    rig.field.flow.RunFor(1.8f);
    EXPECT_EQ(rig.State(), "freezing");
    EXPECT_TRUE(rig.Ends().empty());
    // 1.8 + 0.4 = 2.2 s, just past the duration, so the timed end has arrived.
    rig.field.flow.RunFor(0.4f);
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.Ends(), Strings{kEnd});
    // Waits longer than another full run would take, to show that the end is not repeated.
    rig.field.flow.RunFor(3.0f);
    EXPECT_EQ(rig.Ends().size(), 1u);
}

TEST(PowerBlizzardUnit, AResetEndsAFreezingUnitOnceAndVoidsItsPostedEnd) {
    BlizzardUnitRig rig;
    rig.Launch(2);
    rig.field.flow.Tick();
    rig.field.Send(rig.unit, kPowerBlizzardUnitAI, "onReset");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.field.Lines({"send o2049"}),
              (Strings{"send o2049 PowerGeneric_ImpactSensorAI.onStartImpact(n:1, n:2, n:3, n:2)",
                       "send o2049 PowerGeneric_ImpactSensorAI.onStopImpact()"}));
    // A reset during freezing sends the power the same report as a run that times out.
    EXPECT_EQ(rig.Ends(), Strings{kEnd});
    // Relaunched for 4 s: the first run's end (due at 2 s) never comes.
    rig.Launch(4);
    // 3 s is past the point where the first run's end was due but short of the new 4 s. A stale
    // end would put the unit in idle here and add a second report.
    rig.field.flow.RunFor(3.0f);
    EXPECT_EQ(rig.State(), "freezing");
    EXPECT_EQ(rig.Ends().size(), 1u);
    // 3.0 + 1.2 = 4.2 s: the second run now ends by itself, giving one report for the reset and
    // one for this run.
    rig.field.flow.RunFor(1.2f);
    EXPECT_EQ(rig.Ends().size(), 2u);
}

// The sensor is told to stop whatever the unit's state, while the end report depends on a run
// being under way.
TEST(PowerBlizzardUnit, AResetOfAnIdleUnitStopsItsSensorAndReportsNothing) {
    BlizzardUnitRig rig;
    rig.field.Send(rig.unit, kPowerBlizzardUnitAI, "onReset");
    rig.field.flow.RunFor(1.0f);
    EXPECT_EQ(rig.field.Lines({"send o2049"}), (Strings{"send o2049 PowerGeneric_ImpactSensorAI.onStopImpact()"}));
    EXPECT_TRUE(rig.Ends().empty());
}

// One impact (0x420) of a blizzard for player 1, arcane 1, after
// onInitByBlizzard.
class BlizzardImpactRig {
public:
    BlizzardImpactRig() {
        impact = field.MakeWithModel(0x420, kPowerBlizzardImpactAI);
        field.flow.Tick();
        field.SendNow(impact, kPowerBlizzardImpactAI, "onInitByBlizzard",
                      {Arg::Text("Blizzard"), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(2),
                       Arg::Number(1), Arg::Number(3)});
        // The last list holds the unit's resistances, and arcane 1 picks the entry at index 1. The
        // frozen unit has 1 there, so recording it by mistake would read "n:1" and not "nil".
        frozen = field.AddUnit(0x800, {0, 0, 0}, {0, 1, 0, 0});
        field.flow.ClearTrace();
    }
    // The impact goes to (4, 0, 5). The id is what ends up in nCurrentBlizzardCount.
    void Start(float energy, float id) {
        field.SendNow(impact, kPowerBlizzardImpactAI, "onStart",
                      {Arg::Number(4), Arg::Number(0), Arg::Number(5), Arg::ObjectRef(frozen), Arg::Number(energy),
                       Arg::Number(id)});
    }
    void Touch(Object* other, float sensorId) {
        field.SendNow(impact, kPowerBlizzardImpactAI, "onSensorCollisionBegin",
                      {Arg::Number(0), Arg::ObjectRef(other), Arg::Number(sensorId)});
    }
    std::string Var(const std::string& variable) { return field.Var(impact, kPowerBlizzardImpactAI, variable); }
    // The resistance recorded for the unit ("nil" when none).
    std::string Resist(u32 id) {
        std::string described;
        // The local model holds no data of its own; RunAs makes its GetVariable read the impact's
        // variables. The table is keyed by the id string, not by the object.
        field.RunAs(impact, kPowerBlizzardImpactAI, [&] {
            PowerBlizzard_ImpactAI model;
            described = ai_probe::Describe(OVXX::hashtable.get(model.GetVariable(OVXX::S("htCharacterHitResistTab")),
                                                               OVXX::S(PowerPlayfield::IDString(id).c_str())));
        });
        return described;
    }
    PowerPlayfield field;
    Object* impact = nullptr;
    Object* frozen = nullptr;
};

// Builds its own playfield because the slots must be traced before the model is made; the rig
// would already have run the init and cleared the trace.
TEST(PowerBlizzardImpact, InitNamesItsSensorSwitchesItOffAndSetsTheMasksBitByBit) {
    PowerPlayfield field;
    field.flow.TraceSlots({Slot::sensor_setIDAt, Slot::sensor_setActiveAt, Slot::sfx_stopAllParticleEmitters,
                           Slot::sensor_setMaskBitAt, Slot::sensor_setCategoryBitAt});
    Object* impact = field.MakeWithModel(0x420, kPowerBlizzardImpactAI);
    field.flow.Tick();
    const Strings calls = field.Lines({"call"});
    // 3 single calls + 16 mask bits + 16 category bits = 35. It is an ASSERT because the indexing
    // below reaches calls[34].
    ASSERT_EQ(calls.size(), 35u);
    EXPECT_EQ(calls[0], "call sensor.setIDAt(o1056, n:0, n:9)");
    EXPECT_EQ(calls[1], "call sensor.setActiveAt(o1056, n:0, b:0)");
    EXPECT_EQ(calls[2], "call sfx.stopAllParticleEmitters(o1056)");
    // Mask calls fill indexes 3 to 18 and category calls 19 to 34. Only mask bit 0 and category
    // bit 3 are on, so calls[22] is the one category call ending in b:1.
    for (int bit = 0; bit < 16; ++bit) {
        const std::string b = std::to_string(bit);
        EXPECT_EQ(calls[static_cast<size_t>(3 + bit)],
                  "call sensor.setMaskBitAt(o1056, n:0, n:" + b + ", b:" + (bit == 0 ? "1" : "0") + ")");
        EXPECT_EQ(calls[static_cast<size_t>(19 + bit)],
                  "call sensor.setCategoryBitAt(o1056, n:0, n:" + b + ", b:" + (bit == 3 ? "1" : "0") + ")");
    }
    EXPECT_EQ(field.State(impact, kPowerBlizzardImpactAI), "");
}

TEST(PowerBlizzardImpact, InitByBlizzardStoresThePowersSettings) {
    BlizzardImpactRig rig;
    EXPECT_EQ(rig.Var("sPowerName"), "s:Blizzard");
    EXPECT_EQ(rig.Var("hPowerManager"), "o:2304");
    EXPECT_EQ(rig.Var("nArcaneID"), "n:1");
    EXPECT_EQ(rig.Var("nArcaneNum"), "n:2");
    EXPECT_EQ(rig.Var("nPlayerID"), "n:1");
    EXPECT_EQ(rig.Var("nFuryBonusPerHit"), "n:3");
}

TEST(PowerBlizzardImpact, AStartPlacesItOpensTheWindowAndRestartsTheBurst) {
    BlizzardImpactRig rig;
    Object* before = rig.field.AddUnit(0x801, {0, 0, 0}, {0, 2, 0, 0});
    // This touch and the bonus of 6 are leftovers for the start to wipe out.
    rig.Touch(before, 20);
    rig.field.SetVar(rig.impact, kPowerBlizzardImpactAI, "nCurrentFuryBonus", Arg::Number(6));
    rig.field.flow.TraceSlots({Slot::object_setTranslation, Slot::sensor_setActiveAt, Slot::sfx_stopAllParticleEmitters,
                               Slot::sfx_startAllParticleEmitters});
    rig.field.flow.ClearTrace();
    rig.Start(7, 3);
    // The whole ordered list is compared: the impact is moved before its sensor is switched on,
    // and the emitters are stopped before they are started, which makes the burst begin afresh.
    EXPECT_EQ(
        rig.field.Lines({"call"}),
        (Strings{"call object.setTranslation(o1056, n:4, n:0, n:5, n:0)", "call sensor.setActiveAt(o1056, n:0, b:1)",
                 "call sfx.stopAllParticleEmitters(o1056)", "call sfx.startAllParticleEmitters(o1056)"}));
    EXPECT_EQ(rig.Var("hFrozenCharacter"), "o:2048");
    EXPECT_EQ(rig.Var("nEnergy"), "n:7");
    EXPECT_EQ(rig.Var("nCurrentBlizzardCount"), "n:3");
    EXPECT_EQ(rig.Var("nCurrentFuryBonus"), "n:0");
    // What an earlier window collected is gone.
    EXPECT_EQ(rig.field.HashSize(rig.impact, kPowerBlizzardImpactAI, "htCharacterHit"), 0);
    EXPECT_EQ(rig.field.HashSize(rig.impact, kPowerBlizzardImpactAI, "htCharacterHitResistTab"), 0);
}

TEST(PowerBlizzardImpact, TheWindowRecordsUnitSensorsOnlyOnceWithTheFirstResistance) {
    BlizzardImpactRig rig;
    rig.Start(7, 1);
    // Sensor ids 20 to 25 count, both ends included. 19 and 26 sit just outside, and 24.5 passes
    // because the check is a numeric range, not a list of whole ids.
    const struct {
        u32 id;
        float sensor;
        bool recorded;
    } rows[] = {
        {0x810, 20, true},  {0x811, 22, true},  {0x812, 25, true},  {0x813, 19, false},
        {0x814, 26, false}, {0x815, 27, false}, {0x816, 28, false}, {0x817, 24.5f, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sensor);
        Object* other = rig.field.AddUnit(row.id, {0, 0, 0}, {0, 4, 0, 0});
        rig.Touch(other, row.sensor);
        EXPECT_EQ(rig.Resist(row.id), row.recorded ? "n:4" : "nil");
    }
    // The four rows marked true: 0x810, 0x811, 0x812 and 0x817.
    EXPECT_EQ(rig.field.HashSize(rig.impact, kPowerBlizzardImpactAI, "htCharacterHit"), 4);
    // The frozen character, even inside the reach, is never recorded.
    rig.Touch(rig.frozen, 20);
    EXPECT_EQ(rig.Resist(0x800), "nil");
    // A second touch keeps the first contact's resistance.
    Object* twice = rig.field.AddUnit(0x820, {0, 0, 0}, {0, 2, 0, 0});
    rig.Touch(twice, 21);
    // Read again, the resistance would now be 0.
    rig.field.answerVariable = [](Object*, const std::string&, const std::string& variable, OVXX::AIVariable* result) {
        if (variable != "tCurrentResistTab") {
            return false;
        }
        *result = OVXX::AIVariable::MakeNil();
        return true;
    };
    rig.Touch(twice, 21);
    EXPECT_EQ(rig.Resist(0x820), "n:2");
    // Four from the rows plus 0x820 once; the repeated touch and the frozen character add nothing.
    EXPECT_EQ(rig.field.HashSize(rig.impact, kPowerBlizzardImpactAI, "htCharacterHit"), 5);
    // Not a number, a nil object: nothing.
    rig.field.SendNow(rig.impact, kPowerBlizzardImpactAI, "onSensorCollisionBegin",
                      {Arg::Number(0), Arg::ObjectRef(twice), Arg::Text("20")});
    rig.field.SendNow(rig.impact, kPowerBlizzardImpactAI, "onSensorCollisionBegin",
                      {Arg::Number(0), Arg::Nil(), Arg::Number(20)});
    EXPECT_EQ(rig.field.HashSize(rig.impact, kPowerBlizzardImpactAI, "htCharacterHit"), 5);
    // Malformed touches are dropped quietly, without a line in either log.
    EXPECT_TRUE(rig.field.Log(1).empty()) << testing::PrintToString(rig.field.Log(1));
    EXPECT_TRUE(rig.field.Log(2).empty());
}

TEST(PowerBlizzardImpact, AResetStopsTheBurstAndEmptiesTheTablesLeavingTheSensor) {
    BlizzardImpactRig rig;
    rig.Start(7, 1);
    // Gives both tables an entry, so that finding them empty after the reset means something.
    rig.Touch(rig.field.AddUnit(0x810, {0, 0, 0}, {0, 4, 0, 0}), 20);
    rig.field.flow.TraceSlots({Slot::sensor_setActiveAt, Slot::sfx_stopAllParticleEmitters});
    rig.field.flow.ClearTrace();
    rig.field.SendNow(rig.impact, kPowerBlizzardImpactAI, "onReset");
    // sensor.setActiveAt is traced as well, so its absence from this list shows that the reset
    // leaves the sensor's switch alone.
    EXPECT_EQ(rig.field.Lines({"call"}), (Strings{"call sfx.stopAllParticleEmitters(o1056)"}));
    EXPECT_EQ(rig.field.HashSize(rig.impact, kPowerBlizzardImpactAI, "htCharacterHit"), 0);
    EXPECT_EQ(rig.field.HashSize(rig.impact, kPowerBlizzardImpactAI, "htCharacterHitResistTab"), 0);
}

}  // namespace
