// The blizzard: its set-up, launch, units put and taken back, contacts,
// buildings frozen, ice blocks and shatters, the front's rate and its
// loop sounds. Pools, ice blocks and impacts are written into the tables
// as the model's creation fills them; units and impacts carry their models.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "powers/PowerBlizzardAI.h"
#include "scripts/ModelNames.h"
#include "support/AIProbeModel.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Vec = PowerPlayfield::Vec;

// Indexed by launch level from 0, while the table names count from 1.
constexpr const char* kBlizzardPools[3] = {"tBlizzardUnitPoolLevel1", "tBlizzardUnitPoolLevel2",
                                           "tBlizzardUnitPoolLevel3"};

// Tests change a size here to reach an empty pool or a lack of ice blocks. The rig fills its
// tables in the constructor, so the sizes have to be set before it is built.
struct BlizzardSettings {
    std::vector<size_t> pools = {4, 3, 2};
    size_t iceBlocks = 2;
    size_t impacts = 3;
};

// A blizzard for player 1 (water: arcane 1, slot 1, fury 2 per freeze,
// tick energies 5, 6, 7) with its pools, two ice blocks, the tower block,
// three impacts and one front per level. Levels 0, 1, 2: 5, 3, 2 units,
// spacing 2, 3, 4, frost 3, 4, 5 s, units living 6, 7, 8 s, impact energy
// 10, 20, 30.
class BlizzardRig {
public:
    explicit BlizzardRig(const BlizzardSettings& s = {}) {
        target = field.Make(0x600);
        field.Tag("Camera_Player1", camera = field.Make(0x302));
        power = field.MakeWithModel(0x500, kPowerBlizzardAI);
        // One counter runs over all levels, with each sensor right after its unit. With the
        // default sizes level 0 has units 0x700 to 0x706, level 1 starts at 0x708 and level 2 at
        // 0x70e. Other sizes shift the ids of the later levels.
        u32 id = 0x700;
        for (int level = 0; level < 3; ++level) {
            std::vector<Object*> pool;
            for (size_t i = 0; i < s.pools[level]; ++i) {
                Object* unit = field.Make(id++);
                Object* sensor = field.Make(id++);
                field.SetSubObjects(unit, {sensor});
                field.AttachModel(unit, kPowerBlizzardUnitAI);
                pool.push_back(unit);
                // The flat list follows the same order, so units[0] is the first unit of level 0
                // and the first one to be laid.
                units.push_back(unit);
            }
            field.SetObjects(power, kPowerBlizzardAI, kBlizzardPools[level], pool);
        }
        for (size_t i = 0; i < s.iceBlocks; ++i) {
            blocks.push_back(field.Make(0x400 + static_cast<u32>(i)));
        }
        field.SetObjects(power, kPowerBlizzardAI, "tIceBlockPool", blocks);
        // The siege tower's block is kept in a variable of its own and not in the pool. A nil
        // there means that it is in use.
        towerBlock = field.Make(0x410);
        field.SetVar(power, kPowerBlizzardAI, "hTowerIceBlock", Arg::ObjectRef(towerBlock));
        for (size_t i = 0; i < s.impacts; ++i) {
            impacts.push_back(field.MakeWithModel(0x420 + static_cast<u32>(i), kPowerBlizzardImpactAI));
        }
        field.SetObjects(power, kPowerBlizzardAI, "tIceBlockFx", impacts);
        // The model takes the number of impacts from this variable, so it has to agree with the
        // table: the index of the next impact wraps around at this count.
        field.SetVar(power, kPowerBlizzardAI, "nNbIceBlockFx", Arg::Number(static_cast<float>(s.impacts)));
        for (u32 i = 0; i < 3; ++i) {
            fronts.push_back(field.Make(0x430 + i));
        }
        field.SetObjects(power, kPowerBlizzardAI, "tBlizzardParticlesLevel", fronts);
        field.SetTable(power, kPowerBlizzardAI, "tUnitPerBlizzardLevel", {5, 3, 2});
        field.SetTable(power, kPowerBlizzardAI, "tUnitScaleLevel", {1, 1.5f, 2});
        field.SetTable(power, kPowerBlizzardAI, "tUnitDistanceLevel", {2, 3, 4});
        field.SetTable(power, kPowerBlizzardAI, "tFrostDurationLevel", {3, 4, 5});
        field.SetTable(power, kPowerBlizzardAI, "tUnitDurationLevel", {6, 7, 8});
        field.SetTable(power, kPowerBlizzardAI, "tEnergyImpactLevel", {10, 20, 30});
        field.SetTable(power, kPowerBlizzardAI, "tRangeSpeedFXRate", {2, 6});
        field.SetTable(power, kPowerBlizzardAI, "tRangeFXRate", {0.2f, 1});
        field.SetVar(power, kPowerBlizzardAI, "nExplosionForce", Arg::Number(50));
        field.SetVar(power, kPowerBlizzardAI, "nCamFxRandomShakeAmplitude", Arg::Number(1));
        field.SetVar(power, kPowerBlizzardAI, "nCamFxRandomShakeFrequency", Arg::Number(2));
        field.SetVar(power, kPowerBlizzardAI, "nCamFxRandomShakeFadeTime", Arg::Number(3));
        field.SetVar(power, kPowerBlizzardAI, "nCamFxRandomShakeAmortizement", Arg::Number(4));
        field.flow.Tick();
        field.SendNow(power, kPowerBlizzardAI, "onInitPower",
                      {Arg::Text("Blizzard"), Arg::ObjectRef(field.powerManager), Arg::Number(1), Arg::Number(1),
                       Arg::Number(2), Arg::Number(5), Arg::Number(6), Arg::Number(7)});
        field.flow.Tick();
        // The lines that hand the power to the impacts are sent during set-up. They must be copied
        // before the trace is cleared below, or the test of the set-up would have nothing to
        // compare.
        bindings = field.Lines({"send "}, ".onInitByBlizzard(");
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // Moves the target first, because the launch places the front at the target's position inside
    // the handler. The handler has run when this returns, but the running state needs another
    // Tick.
    void Launch(float level, Vec at = {}) {
        field.Place(target, at.x, at.y, at.z);
        field.SendNow(power, kPowerBlizzardAI, "onLaunchPower", {Arg::Number(level), Arg::ObjectRef(target)});
    }
    void Stop() { field.Send(power, kPowerBlizzardAI, "onStop"); }
    std::string State() { return field.State(power, kPowerBlizzardAI); }
    std::string Var(const std::string& variable) { return field.Var(power, kPowerBlizzardAI, variable); }
    std::vector<std::string> Pool(int level) { return field.Items(power, kPowerBlizzardAI, kBlizzardPools[level]); }
    // The lines stay in the trace after a unit has gone back to its pool, so this tells which
    // units were ever laid, not which are out now.
    std::vector<std::string> Laid() const { return field.Lines({"now "}, " PowerBlizzard_UnitAI.onLaunch("); }
    // A hashtable entry of the power, described ("nil" when absent).
    std::string Entry(const std::string& variable, u32 id) {
        // The lookup has to run as the power, since the tables are variables of its model. The
        // keys are object ids turned into text, the same form that the model uses.
        std::string described;
        field.RunAs(power, kPowerBlizzardAI, [&] {
            PowerBlizzardAI model;
            described = ai_probe::Describe(OVXX::hashtable.get(model.GetVariable(OVXX::S(variable.c_str())),
                                                               OVXX::S(PowerPlayfield::IDString(id).c_str())));
        });
        return described;
    }
    // All of these stand at (1, 0, 1). The resistance is entry 1 of the four, the one for this
    // power's arcane; the kind decides the special cases of urn carriers and siege towers.
    Object* Unit(u32 id, float resist, const std::string& kind = "CharacterWorker") {
        return field.AddUnit(id, {1, 0, 1}, {0, resist, 0, 0}, kind);
    }
    void Touch(Object* unit) {
        field.SendNow(power, kPowerBlizzardAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(20)});
    }
    void Leave(Object* unit) {
        field.SendNow(power, kPowerBlizzardAI, "onCharacterCollisionEnd", {Arg::ObjectRef(unit), Arg::Number(20)});
    }
    // onCharacterFrozen run as the frost tick calls it.
    void Freeze(Object* unit) {
        // The call skips the choice made by a frost tick, so neither energy nor an earlier freeze
        // in the same blizzard holds it back. That lets a test freeze one character repeatedly.
        field.RunAs(power, kPowerBlizzardAI, [&] {
            PowerBlizzardAI model;
            model.onCharacterFrozen(field.Handle(unit));
        });
    }
    void Thaw(Object* unit) { field.SendNow(power, kPowerBlizzardAI, "onCharacterFrostStop", {Arg::ObjectRef(unit)}); }

    PowerPlayfield field;
    Object* target = nullptr;
    Object* camera = nullptr;
    Object* power = nullptr;
    Object* towerBlock = nullptr;
    std::vector<Object*> units;
    std::vector<Object*> blocks;
    std::vector<Object*> impacts;
    std::vector<Object*> fronts;
    std::vector<std::string> bindings;
};

// The three energies are appended in level order. Each impact must receive the player, the power
// name and the fury bonus itself, since it later reports its hits to the power manager on its own.
TEST(PowerBlizzard, InitPowerAppendsTheEnergiesAndHandsThePowerToEveryImpact) {
    BlizzardRig rig;
    EXPECT_EQ(rig.field.Items(rig.power, kPowerBlizzardAI, "tEnergyLevel"),
              (std::vector<std::string>{"n:5", "n:6", "n:7"}));
    EXPECT_EQ(rig.Var("nPlayerID"), "n:1");
    EXPECT_EQ(rig.Var("nArcaneID"), "n:1");
    EXPECT_EQ(rig.Var("nFuryBonusPerHit"), "n:2");
    ASSERT_EQ(rig.bindings.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.bindings[i],
                  "send " + rig.field.O(rig.impacts[i]) +
                      " PowerBlizzard_ImpactAI.onInitByBlizzard(s:Blizzard, o2304, n:1, n:1, n:1, n:2)");
        EXPECT_EQ(rig.field.Var(rig.impacts[i], kPowerBlizzardImpactAI, "nPlayerID"), "n:1");
        EXPECT_EQ(rig.field.Var(rig.impacts[i], kPowerBlizzardImpactAI, "sPowerName"), "s:Blizzard");
        EXPECT_EQ(rig.field.Var(rig.impacts[i], kPowerBlizzardImpactAI, "nFuryBonusPerHit"), "n:2");
    }
}

// Starting from number 4 and a bonus of 9 shows that a launch adds one to the number and clears
// the fury. Entry 1 of each level table must end up in the matching nCurrent variable.
TEST(PowerBlizzard, ALaunchTakesTheLevelsSettingsPlacesAndRestartsItsFrontAndQueuesItsLoop) {
    BlizzardRig rig;
    rig.field.SetVar(rig.power, kPowerBlizzardAI, "nCurrentBlizzardID", Arg::Number(4));
    rig.field.SetVar(rig.power, kPowerBlizzardAI, "nCurrentFuryBonus", Arg::Number(9));
    rig.field.flow.TraceSlots(
        {Slot::object_setTranslation, Slot::sfx_stopAllParticleEmitters, Slot::sfx_startAllParticleEmitters});
    rig.Launch(1, {3, 0, 4});
    const std::string front = rig.field.O(rig.fronts[1]);
    // The loop's key joins the power's id and the blizzard number, here 5. Two blizzards of one
    // power thus have different keys and their loops can be stopped separately.
    const std::string key = PowerPlayfield::IDString(0x500) + "5";
    // The order is part of the check: the front is moved before its emitters are stopped and
    // started again, so the new particles begin at the new place.
    EXPECT_EQ(rig.field.Lines({"call", "send u1", "now"}),
              (std::vector<std::string>{
                  "now o1280 PowerBlizzardAI.onLaunchPower(n:1, o1536)",
                  "call object.setTranslation(" + front + ", n:3, n:0, n:4, n:0)",
                  "call sfx.stopAllParticleEmitters(" + front + ")", "call sfx.startAllParticleEmitters(" + front + ")",
                  "send u1 SoundManagerAI.onPlaySound(s:" + key + ", n:23, b:1, n:0, n:0, n:0)"}));
    EXPECT_EQ(rig.Var("nCurrentNbUnitPerBlizzard"), "n:3");
    EXPECT_EQ(rig.Var("nCurrentUnitScale"), "n:1.5");
    EXPECT_EQ(rig.Var("nCurrentUnitDistance"), "n:3");
    EXPECT_EQ(rig.Var("nCurrentFrostDuration"), "n:4");
    EXPECT_EQ(rig.Var("nCurrentUnitDuration"), "n:7");
    EXPECT_EQ(rig.Var("hCurrentTargetFX"), "o:" + std::to_string(0x431));
    EXPECT_EQ(rig.Var("nCurrentLevel"), "n:1");
    EXPECT_EQ(rig.Var("bButtonOn"), "b:1");
    EXPECT_EQ(rig.Var("nCurrentBlizzardID"), "n:5");
    EXPECT_EQ(rig.Var("nCurrentFuryBonus"), "n:0");
    // The number joins a queue of running loops. The loop is stopped later by taking a number from
    // this queue, not by using the current one.
    EXPECT_EQ(rig.field.Items(rig.power, kPowerBlizzardAI, "tCurrentActiveBlizzard"),
              (std::vector<std::string>{"n:5"}));
    // The state change comes at the flush, after the handler.
    EXPECT_NE(rig.State(), "running");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "running");
}

// A laid unit has to be found again by its id when it ends. Its handle, the level for its pool and
// the blizzard number are kept in three tables that share this key.
TEST(PowerBlizzard, RunningPutsTheFirstUnitAtTheTargetPlacedBeforeItIsRecorded) {
    BlizzardRig rig;
    rig.Launch(0, {3, 0, 4});
    rig.field.flow.Tick();
    Object* first = rig.units[0];
    EXPECT_EQ(rig.Laid(), (std::vector<std::string>{"now " + rig.field.O(first) +
                                                    " PowerBlizzard_UnitAI.onLaunch(n:3, n:0, n:4, o1280, n:6)"}));
    const Vec at = rig.field.Position(first);
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.z, 4.0f);
    const u32 id = 0x700;
    EXPECT_EQ(rig.Entry("htActiveBlizzardUnit", id), "o:" + std::to_string(id));
    EXPECT_EQ(rig.Entry("htActiveBlizzardUnitLevel", id), "n:0");
    EXPECT_EQ(rig.Entry("htBlizzardIDByActiveUnit", id), "n:1");
    EXPECT_EQ(rig.Var("hLastBlizzardUnit"), "o:" + std::to_string(id));
    EXPECT_EQ(rig.Var("nNbUnitPut"), "n:1");
    // Taken from the front of the pool: four units less one. A returned unit is added at the back.
    EXPECT_EQ(rig.Pool(0).size(), 3u);
    // Its sensor is started for the unit's time; the unit freezes.
    EXPECT_EQ(rig.field.Lines({"send "}, ".onStartImpact("),
              (std::vector<std::string>{"send o1793 PowerGeneric_ImpactSensorAI.onStartImpact(n:3, n:0, n:4, n:6)"}));
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(first, kPowerBlizzardUnitAI), "freezing");
}

TEST(PowerBlizzard, AnEmptyPoolOfAnyLevelPutsNothingAndWarnsNamingTheLevel) {
    // The unit spends its first frame being launched and reaches "freezing" on the next one.
    const struct {
        int level;
        const char* warning;
    } rows[] = {
        {0, "PowerBlizzardAI.putNextUnit: no more blizzard unit in the pool, increase its size"},
        {1, "PowerBlizzardAI.putNextUnit: no more blizzard unit in the pool, increase its size (level 1)"},
        {2, "PowerBlizzardAI.putNextUnit: no more blizzard unit in the pool, increase its size (level 2)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        BlizzardSettings s;
        // Empties just the level to be launched. The other pools stay filled, so laying nothing
        // shows that no unit is borrowed from another level.
        s.pools[row.level] = 0;
        BlizzardRig rig(s);
        rig.Launch(static_cast<float>(row.level));
        rig.field.flow.Tick();
        EXPECT_TRUE(rig.Laid().empty());
        EXPECT_EQ(rig.Var("nNbUnitPut"), "n:0");
        EXPECT_EQ(rig.Var("hLastBlizzardUnit"), "nil");
        EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htActiveBlizzardUnit"), 0);
        // The message for level 0 carries no level number, while the ones for levels 1 and 2 do.
        EXPECT_EQ(rig.field.Log(1), (std::vector<std::string>{row.warning}));
    }
}

// With a spacing of 0 the next position would be the last one again, so the loop that lays units
// could go on without advancing. The model stops laying instead and says so once over the three
// frames.
TEST(PowerBlizzard, ASpacingOfZeroStopsTheLayingWithOneWarningPerBlizzard) {
    const std::vector<std::string> warning = {
        "PowerBlizzardAI.running: the unit spacing should be above 0, laying stops"};
    for (int blizzard = 0; blizzard < 2; ++blizzard) {
        SCOPED_TRACE(blizzard);
        // Each pass builds a new power. The second one must warn again, which would fail if the
        // mark for having warned were shared between powers.
        BlizzardRig rig;
        rig.Launch(0);
        rig.field.flow.Tick();
        // Set after the launch, which would overwrite it from the level table, and after the first
        // unit, so the count of 1 below comes from before the change.
        rig.field.SetVar(rig.power, kPowerBlizzardAI, "nCurrentUnitDistance", Arg::Number(0));
        rig.field.ClearLog();
        for (int frame = 1; frame <= 3; ++frame) {
            rig.field.Place(rig.target, static_cast<float>(frame), 0, 0);
            rig.field.flow.Tick();
        }
        EXPECT_EQ(rig.Var("nNbUnitPut"), "n:1");
        EXPECT_EQ(rig.field.Log(1), warning);
    }
}

// A launch with a nil target or a level without a pool still goes through the normal end. The
// power manager gets its end report and the loop its stop, each once, so nothing is left waiting
// for a blizzard that laid no unit.
TEST(PowerBlizzard, ALaunchThatCannotLayEndsOnItsFirstFrameWithOneLine) {
    const struct {
        const char* name;
        Arg level;
        bool target;
        int level1;  // log level of the one line
        const char* line;
    } rows[] = {
        {"nil target", Arg::Number(0), false, 2, "PowerBlizzardAI.onLaunchPower: hTarget should not be nil"},
        {"level 3", Arg::Number(3), true, 1, "PowerBlizzardAI.onLaunchPower: no blizzard unit pool for level 3"},
        {"level -1", Arg::Number(-1), true, 1, "PowerBlizzardAI.onLaunchPower: no blizzard unit pool for level -1"},
        {"level 0.5", Arg::Number(0.5f), true, 1, "PowerBlizzardAI.onLaunchPower: no blizzard unit pool for level 0.5"},
        {"level text", Arg::Text("x"), true, 1, "PowerBlizzardAI.onLaunchPower: no blizzard unit pool for level x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BlizzardRig rig;
        rig.field.SendNow(rig.power, kPowerBlizzardAI, "onLaunchPower",
                          {row.level, row.target ? Arg::ObjectRef(rig.target) : Arg::Nil()});
        // Four frames are enough to enter running, leave it and come to rest, as no unit is out to
        // wait for.
        for (int i = 0; i < 4; ++i) {
            rig.field.flow.Tick();
        }
        EXPECT_EQ(rig.State(), "idle");
        EXPECT_TRUE(rig.Laid().empty());
        EXPECT_EQ(rig.field.Lines({"send o2304"}),
                  (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Blizzard, n:1)"}));
        EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI.onStopSound"}).size(), 1u);
        EXPECT_EQ(rig.field.Log(row.level1), (std::vector<std::string>{row.line}));
        // The two log levels used are 1 and 2, so 3 minus one gives the other: a row that logs at
        // 2 must leave 1 empty.
        EXPECT_TRUE(rig.field.Log(3 - row.level1).empty());
    }
}

// The power manager is told of the end on leaving running, while the unit is still out. The loop's
// stop waits for the rest state, so the sound lasts as long as the cold on the ground.
TEST(PowerBlizzard, LeavingRunningReportsTheLaunchAndPausesTheFrontAndTheUnitsLiveOut) {
    BlizzardRig rig;
    rig.field.flow.TraceSlots({Slot::sfx_pauseAllParticleEmitters});
    rig.Launch(0, {1, 0, 1});
    rig.field.flow.Tick();
    rig.Stop();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "to_idle");
    EXPECT_EQ(rig.field.Lines({"send o2304", "call"}),
              (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Blizzard, n:1)",
                                        "call sfx.pauseAllParticleEmitters(" + rig.field.O(rig.fronts[0]) + ")"}));
    // The unit lives 6 s, then the power takes it back and rests.
    rig.field.SetVar(rig.power, kPowerBlizzardAI, "nTickTime", Arg::Number(0.3f));
    // With the few frames before it, this reaches about 5.55 s of the unit's 6. The next second
    // takes it past the end.
    rig.field.flow.RunFor(5.5f);
    EXPECT_EQ(rig.State(), "to_idle");
    EXPECT_TRUE(rig.field.Lines({"send u1 SoundManagerAI.onStopSound"}).empty());
    rig.field.flow.RunFor(1.0f);
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.Pool(0).size(), 4u);
    EXPECT_EQ(rig.Pool(0).back(), rig.field.O(rig.units[0]));
    // Coming to rest clears the tick timer, so the 0.3 set above cannot shorten the wait for the
    // first tick of a later blizzard.
    EXPECT_EQ(rig.Var("nTickTime"), "n:0");
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI.onStopSound"}),
              (std::vector<std::string>{"send u1 SoundManagerAI.onStopSound(s:" + PowerPlayfield::IDString(0x500) +
                                        "1, n:23)"}));
    EXPECT_EQ(rig.field.Lines({"send o2304"}).size(), 1u);
}

// Two blizzards overlap here, with the level-0 unit of the first still out when the second starts.
// Units, loops and end reports must each stay with their own blizzard.
TEST(PowerBlizzard, ARelaunchDuringToIdleStopsTheOlderLoopAndKeepsItsOwn) {
    BlizzardRig rig;
    const std::string id = PowerPlayfield::IDString(0x500);
    rig.Launch(0, {1, 0, 1});
    rig.field.flow.Tick();
    rig.Stop();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    ASSERT_EQ(rig.State(), "to_idle");
    rig.Launch(1, {5, 0, 5});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "running");
    // Both loops have started before the older one is stopped. The stop takes number 1 from the
    // queue and leaves 2, which the next check confirms.
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}),
              (std::vector<std::string>{"send u1 SoundManagerAI.onPlaySound(s:" + id + "1, n:23, b:1, n:0, n:0, n:0)",
                                        "send u1 SoundManagerAI.onPlaySound(s:" + id + "2, n:23, b:1, n:0, n:0, n:0)",
                                        "send u1 SoundManagerAI.onStopSound(s:" + id + "1, n:23)"}));
    EXPECT_EQ(rig.field.Items(rig.power, kPowerBlizzardAI, "tCurrentActiveBlizzard"),
              (std::vector<std::string>{"n:2"}));
    // The level-0 unit ends while level 1 runs: back to the level-0 pool.
    rig.field.flow.RunFor(6.5f);
    EXPECT_EQ(rig.Pool(0).size(), 4u);
    EXPECT_EQ(rig.Pool(1).size(), 2u);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htActiveBlizzardUnit"), 1);
    EXPECT_EQ(rig.Entry("htActiveBlizzardUnitLevel", 0x700), "nil");
    rig.Stop();
    // Two more seconds bring the level-1 unit to about 8.5 s, past its end, so the power can rest
    // and stop loop 2.
    rig.field.flow.RunFor(2.0f);
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.Pool(1).size(), 3u);
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI.onStopSound"}).back(),
              "send u1 SoundManagerAI.onStopSound(s:" + id + "2, n:23)");
    EXPECT_EQ(rig.field.Lines({"send o2304"}),
              (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Blizzard, n:1)",
                                        "send o2304 PowerManagerAI.onEndPower(s:Blizzard, n:2)"}));
}

// The restart stops every sound before the powers' resets: a blizzard
// reset by it with a loop queued, running or on its way to rest, forgets
// the loop without a stop. A manager that is not reset (one without the
// flag here) still has the reset stop it.
TEST(PowerBlizzard, AResetByTheRestartLeavesTheLoopsToIt) {
    for (const bool managerReset : {true, false}) {
        for (const bool stopped : {false, true}) {
            SCOPED_TRACE(std::string(managerReset ? "manager reset" : "manager without the flag") +
                         (stopped ? ", to rest" : ", running"));
            BlizzardRig rig;
            if (managerReset) {
                // Stands in for the manager's flag: bRunning answers false, the state of a manager
                // that has been reset. For other objects, models or variables the hook returns
                // false and gives no answer. It holds the rig by reference and is stored in the
                // rig's own field.
                rig.field.answerVariable = [&rig](Object* o, const std::string& model, const std::string& variable,
                                                  OVXX::AIVariable* result) {
                    if (o != rig.field.powerManager || model != "PowerManagerAI" || variable != "bRunning") {
                        return false;
                    }
                    *result = OVXX::AIVariable::MakeBoolean(false);
                    return true;
                };
            }
            rig.Launch(0, {1, 0, 1});
            rig.field.flow.Tick();
            // In to_idle the loop is still queued, since its stop would come at rest. This row
            // therefore has something to forget, just like the running one.
            if (stopped) {
                rig.Stop();
                rig.field.flow.Tick();
                rig.field.flow.Tick();
            }
            ASSERT_EQ(rig.State(), stopped ? "to_idle" : "running");
            // Drops the line that started the loop, so the list below shows only what the reset
            // sends.
            rig.field.flow.ClearTrace();
            rig.field.Send(rig.power, kPowerBlizzardAI, "onReset");
            rig.field.flow.Tick();
            rig.field.flow.Tick();
            EXPECT_EQ(rig.State(), "idle");
            const std::string id = PowerPlayfield::IDString(0x500);
            EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}),
                      managerReset ? std::vector<std::string>{}
                                   : std::vector<std::string>{"send u1 SoundManagerAI.onStopSound(s:" + id + "1, n:23)"});
            // The queue is empty in all four cases, whether or not a stop was sent. A number left
            // in it would be taken for the next blizzard's loop.
            EXPECT_EQ(rig.field.Items(rig.power, kPowerBlizzardAI, "tCurrentActiveBlizzard"),
                      std::vector<std::string>{});
        }
    }
}

// The ids tried are a unit's sensor, a text that is no id, nil and a plain number. None is a key
// of the active units, so the pool, the three tables and the tick timer must stay as they are.
TEST(PowerBlizzard, AnEndForAUnitNotOutChangesNothing) {
    BlizzardRig rig;
    rig.Launch(0);
    rig.field.flow.Tick();
    rig.field.SetVar(rig.power, kPowerBlizzardAI, "nTickTime", Arg::Number(0.3f));
    for (const Arg& id : {Arg::Text(PowerPlayfield::IDString(0x701)), Arg::Text("zz"), Arg::Nil(), Arg::Number(7)}) {
        rig.field.SendNow(rig.power, kPowerBlizzardAI, "onEndBlizzardUnit", {id});
    }
    EXPECT_EQ(rig.Pool(0).size(), 3u);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htActiveBlizzardUnit"), 1);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htActiveBlizzardUnitLevel"), 1);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htBlizzardIDByActiveUnit"), 1);
    EXPECT_EQ(rig.Var("nTickTime"), "n:0.3");
    // The stop with an empty loop queue sends nothing.
    rig.field.RunAs(rig.power, kPowerBlizzardAI, [] {
        PowerBlizzardAI model;
        model.stopBlizzardSound(23);
        model.stopBlizzardSound(23);
    });
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI.onStopSound"}).size(), 1u);
}

// Units overlap along the trail, so one character or building can touch several sensors at once. A
// count per object keeps it caught until as many ends as begins have arrived.
TEST(PowerBlizzardContacts, CountsKeepTheTouchedUntilTheLastContactEnds) {
    const struct {
        const char* name;
        bool building;
    } rows[] = {{"character", false}, {"building", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BlizzardRig rig;
        // The same object serves both rows: what decides between character and building is the
        // handler called, not the kind of the object.
        Object* touched = rig.Unit(0x800, 2);
        const char* begin = row.building ? "onBuildingCollision" : "onCharacterCollision";
        const char* end = row.building ? "onBuildingCollisionEnd" : "onCharacterCollisionEnd";
        const char* hit = row.building ? "htBuildingHit" : "htCharacterHit";
        const char* count = row.building ? "htBuildingHitCount" : "htCharacterHitCount";
        auto send = [&](const char* handler) {
            rig.field.SendNow(rig.power, kPowerBlizzardAI, handler, {Arg::ObjectRef(touched), Arg::Number(20)});
        };
        // An end with no contact first: nothing.
        send(end);
        EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, count), 0);
        send(begin);
        send(begin);
        EXPECT_EQ(rig.Entry(count, 0x800), "n:2");
        send(end);
        EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, hit), 1);
        EXPECT_EQ(rig.Entry(count, 0x800), "n:1");
        send(end);
        // The third end comes after the count has reached 0 and the entry is gone, and it must
        // leave both tables empty.
        send(end);
        EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, hit), 0);
        EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, count), 0);
        rig.field.flow.Tick();
        const std::vector<std::string> events = rig.field.Lines({"send o2048"});
        if (row.building) {
            EXPECT_TRUE(events.empty());
        } else {
            // The resist animation starts with the first contact and stops with the last. The
            // second begin and the first end send nothing.
            EXPECT_EQ(events, (std::vector<std::string>{"send o2048 CharacterAI.onPlayResistAnim(n:9, b:0, n:1)",
                                                        "send o2048 CharacterAI.onStopResistAnim(n:9)"}));
        }
    }
}

// freezeNextBuilding freezes the first caught building that is not frozen yet, sets the energy to
// 0 and returns true. With none left it returns false and leaves the energy for the characters.
TEST(PowerBlizzardContacts, TheFirstBuildingNotFrozenTakesTheWholeTickUntilItsFrostStops) {
    BlizzardRig rig;
    Object* a = rig.Unit(0x800, 0);
    Object* b = rig.Unit(0x801, 0);
    for (Object* building : {a, b}) {
        rig.field.SendNow(rig.power, kPowerBlizzardAI, "onBuildingCollision",
                          {Arg::ObjectRef(building), Arg::Number(28)});
    }
    std::vector<bool> frozen;
    auto tick = [&] {
        rig.field.RunAs(rig.power, kPowerBlizzardAI, [&] {
            PowerBlizzardAI model;
            // Set anew before each call, so that 0 or 5 afterwards tells whether that call used
            // the energy.
            model.SetVariable(OVXX::S("nCurrentEnergy"), OVXX::N(5));
            frozen.push_back(model.freezeNextBuilding());
        });
    };
    tick();
    EXPECT_EQ(rig.Var("nCurrentEnergy"), "n:0");
    tick();
    tick();
    EXPECT_EQ(frozen, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(rig.Var("nCurrentEnergy"), "n:5");
    // b can be frozen again after its frost stops. The same message for an object that was not
    // frozen must change nothing, so a stays frozen and the next call picks b.
    rig.field.SendNow(rig.power, kPowerBlizzardAI, "onBuildingFrostStop", {Arg::ObjectRef(b)});
    rig.field.SendNow(rig.power, kPowerBlizzardAI, "onBuildingFrostStop", {Arg::ObjectRef(rig.target)});
    tick();
    EXPECT_TRUE(frozen.back());
    rig.field.flow.Tick();
    EXPECT_EQ(
        rig.field.Lines({"send o2048", "send o2049"}),
        (std::vector<std::string>{"send o2048 BuildingAI.onFreeze(o1280)", "send o2049 BuildingAI.onFreeze(o1280)",
                                  "send o2049 BuildingAI.onFreeze(o1280)"}));
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htBuildingFrozen"), 2);
}

// A worker takes a block from the pool and a siege tower its own block. Without a block nothing is
// shown and the character is not recorded as frozen; an empty pool logs a message, a tower block
// in use does not.
TEST(PowerBlizzardIce, AFrozenCharacterTakesItsBlockOrNone) {
    const struct {
        const char* name;
        const char* kind;
        size_t blocks;
        bool towerInUse;
        bool encased;
        // The block shown ("" for none) and the log line.
        std::string block;
        const char* message;
    } rows[] = {
        {"worker", "CharacterWorker", 2, false, false, "o1024", nullptr},
        {"encased again", "CharacterWorker", 2, false, true, "o1024", nullptr},
        {"siege tower", "CharacterWoodTowerAI", 2, false, false, "o1040", nullptr},
        {"siege tower, block in use", "CharacterWoodTowerAI", 2, true, false, "", nullptr},
        {"pool empty", "CharacterWorker", 0, false, false, "",
         "[POWERS] PowerBlizzardAI.onCharacterFrozen: no more ice block available"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BlizzardSettings s;
        s.iceBlocks = row.blocks;
        BlizzardRig rig(s);
        rig.field.SetVar(rig.power, kPowerBlizzardAI, "nCurrentBlizzardID", Arg::Number(3));
        Object* unit = rig.field.AddUnit(0x800, {4, 1, 2}, {0, 5, 0, 0}, row.kind);
        if (row.towerInUse) {
            // Nil is how the model marks the tower's block as taken, so the row needs no second
            // tower.
            rig.field.SetVar(rig.power, kPowerBlizzardAI, "hTowerIceBlock", Arg::Nil());
        }
        if (row.encased) {
            // The first freeze belongs to blizzard 3 and the one under test to blizzard 4. The
            // second must reuse the block already around the character, or the pool would lose
            // two.
            rig.Freeze(unit);
            rig.field.SetVar(rig.power, kPowerBlizzardAI, "nCurrentBlizzardID", Arg::Number(4));
        }
        // Log and trace are cleared after this preparation, so the lists below hold the second
        // freeze alone.
        rig.field.ClearLog();
        rig.field.flow.TraceSlots({Slot::object_setTranslation, Slot::object_setVisible});
        rig.field.flow.ClearTrace();
        rig.Freeze(unit);
        if (row.block.empty()) {
            EXPECT_TRUE(rig.field.Lines({"call"}).empty());
            EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htActiveIceBlock"), 0);
            EXPECT_EQ(rig.Entry("htAlreadyFrozenUnit", 0x800), "nil");
        } else {
            EXPECT_EQ(rig.field.Lines({"call"}),
                      (std::vector<std::string>{"call object.setTranslation(" + row.block + ", n:4, n:1, n:2, n:0)",
                                                "call object.setVisible(" + row.block + ", b:1)"}));
            // The block is named "o1024" in the trace but "o:1024" as a described variable;
            // substr(1) drops the leading letter to convert.
            EXPECT_EQ(rig.Entry("htActiveIceBlock", 0x800), "o:" + row.block.substr(1));
            // Replaced, not kept, when the key is there.
            EXPECT_EQ(rig.Entry("htAlreadyFrozenUnit", 0x800), row.encased ? "n:4" : "n:3");
        }
        EXPECT_EQ(rig.field.Log(0), row.message ? std::vector<std::string>{row.message} : std::vector<std::string>{});
        const bool tower = std::string(row.kind) == "CharacterWoodTowerAI";
        EXPECT_EQ(rig.field.Items(rig.power, kPowerBlizzardAI, "tIceBlockPool").size(),
                  row.blocks - (tower || row.block.empty() ? 0 : 1));
    }
}

// The level's impact energy is 10. A resistance it can cover is subtracted and the character is
// hit, so 4 leaves 6 and 10 leaves 0. With 12 there is no hit and the full 10 passes on to the
// burst around the block.
TEST(PowerBlizzardIce, AThawShattersTheBlockHitsWhenPaidAndStartsTheNextImpact) {
    const struct {
        const char* name;
        const char* kind;
        float resist;
        bool hit;
        float energy;  // left for the impact
        bool curse;
    } rows[] = {
        {"worker, resistance 4", "CharacterWorker", 4, true, 6, false},
        {"urn carrier", "CharacterUrn", 4, true, 6, true},
        {"resistance 12", "CharacterWorker", 12, false, 10, false},
        {"resistance 10", "CharacterWorker", 10, true, 0, false},
        {"siege tower", "CharacterWoodTowerAI", 4, true, 6, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BlizzardRig rig;
        rig.field.SetVar(rig.power, kPowerBlizzardAI, "nCurrentBlizzardID", Arg::Number(2));
        rig.field.SetVar(rig.power, kPowerBlizzardAI, "nCurrentLevel", Arg::Number(0));
        Object* unit = rig.field.AddUnit(0x800, {4, 1, 2}, {0, row.resist, 0, 0}, row.kind);
        // Freezes with blizzard number 2 already set. The hit and the impact's start carry that
        // number in their arguments.
        rig.Freeze(unit);
        const bool tower = std::string(row.kind) == "CharacterWoodTowerAI";
        const std::string block = tower ? "o1040" : "o1024";
        rig.field.flow.TraceSlots({Slot::object_setVisible});
        rig.field.flow.ClearTrace();
        rig.Thaw(unit);
        rig.field.flow.Tick();
        // The expected order is block hidden, camera shaken, character hit, power cursed for an
        // urn carrier, impact started. The impact comes last because it gets what energy the hit
        // has left, at the character's position.
        std::vector<std::string> want = {"call object.setVisible(" + block + ", b:0)",
                                         "send o770 CameraController.onAddAmortizedRandomShake(n:1, n:2, n:3, n:4)"};
        if (row.hit) {
            want.push_back("send o2048 CharacterAI.onHit(n:1, n:9, n:2, " + block + ", n:50)");
        }
        if (row.curse) {
            want.push_back("send o2304 PowerManagerAI.onCursePower(s:Blizzard)");
        }
        char energy[16];
        // "%g" writes 6 as "6", the form of numbers in the trace; std::to_string would give
        // "6.000000" for a float.
        std::snprintf(energy, sizeof energy, "%g", static_cast<double>(row.energy));
        want.push_back("send o1056 PowerBlizzard_ImpactAI.onStart(n:4, n:1, n:2, o2048, n:" + std::string(energy) +
                       ", n:2)");
        EXPECT_EQ(rig.field.Lines({"call", "send o770", "send o2048", "send o2304", "send o1056"}), want);
        EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htActiveIceBlock"), 0);
        EXPECT_EQ(rig.Var("nIceBlockFxIndex"), "n:1");
        // The tower's block is put back into its variable after use. In the other rows this shows
        // that it was not touched.
        EXPECT_EQ(rig.Var("hTowerIceBlock"), "o:1040");
        EXPECT_EQ(rig.field.Items(rig.power, kPowerBlizzardAI, "tIceBlockPool").size(), 2u);
        if (!tower) {
            // A pool block is added at the back when it returns, so with two blocks the other one
            // is used next.
            EXPECT_EQ(rig.field.Items(rig.power, kPowerBlizzardAI, "tIceBlockPool").back(), block);
        }
        // A second stop finds no block.
        rig.field.flow.ClearTrace();
        // The thaw removed the entry that ties the character to a block, so a repeated stop has
        // nothing to shatter: no shake, no hit and no second impact.
        rig.Thaw(unit);
        rig.field.flow.Tick();
        EXPECT_TRUE(rig.field.Lines({"send "}).empty());
    }
}

// The thaw removes the ice block but leaves the frozen entry. Clearing both would let the next
// tick of the same blizzard freeze the character again at once.
TEST(PowerBlizzardIce, AThawKeepsTheLaunchThatFrozeTheCharacterUntilALaterLaunchFreezesItAgain) {
    BlizzardRig rig;
    Object* unit = rig.Unit(0x800, 1);
    rig.Launch(0);
    rig.field.flow.Tick();
    rig.Freeze(unit);
    rig.Thaw(unit);
    // The tick compares this with the launch: no second freeze in launch 1.
    EXPECT_EQ(rig.Entry("htAlreadyFrozenUnit", 0x800), "n:1");
    EXPECT_EQ(rig.Entry("htActiveIceBlock", 0x800), "nil");
    rig.Launch(0);
    rig.field.flow.Tick();
    rig.Freeze(unit);
    EXPECT_EQ(rig.Entry("htAlreadyFrozenUnit", 0x800), "n:2");
    // Freezing in launch 2 overwrites the number under the same key, so the table does not grow
    // with each launch.
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerBlizzardAI, "htAlreadyFrozenUnit"), 1);
}

// A resistance of 15 tells the levels apart: level 0, where the character was frozen, has 10 and
// could not hit it, while level 1 has 20, hits it and leaves 5 for the impact.
TEST(PowerBlizzardIce, TheShatterTakesTheLevelOfTheLaunchInProgressAndTheImpactsInTurn) {
    BlizzardRig rig;
    Object* unit = rig.field.AddUnit(0x800, {0, 0, 0}, {0, 15, 0, 0});
    rig.Launch(0);
    rig.field.flow.Tick();
    rig.Freeze(unit);
    // A level-1 launch (energy 20) is in progress when the frost stops.
    rig.Launch(1);
    rig.field.flow.Tick();
    // Chooses the last of the three impacts, o1058. The prefix "send o10" matches all three, so a
    // start sent to another one would be seen. The index then goes from 2 back to 0.
    rig.field.SetVar(rig.power, kPowerBlizzardAI, "nIceBlockFxIndex", Arg::Number(2));
    rig.field.flow.ClearTrace();
    rig.Thaw(unit);
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o2048", "send o10"}),
              (std::vector<std::string>{"send o2048 CharacterAI.onHit(n:1, n:9, n:2, o1024, n:50)",
                                        "send o1058 PowerBlizzard_ImpactAI.onStart(n:0, n:0, n:0, o2048, n:5, n:2)"}));
    EXPECT_EQ(rig.Var("nIceBlockFxIndex"), "n:0");
    // Index past the end wraps as well.
    rig.Freeze(unit);
    // An index of 7 lies outside the three impacts. The thaw must bring it back into range, to 0,
    // and not count on to 8.
    rig.field.SetVar(rig.power, kPowerBlizzardAI, "nIceBlockFxIndex", Arg::Number(7));
    rig.Thaw(unit);
    EXPECT_EQ(rig.Var("nIceBlockFxIndex"), "n:0");
}

// The speed is mapped in a straight line from its range to the rate range 0.2 to 1. Speed 4 lies
// halfway between 2 and 6, so the rate is 0.2 + 0.5 * 0.8 = 0.6; speeds outside the range get the
// nearer end.
TEST(PowerBlizzardFront, TheRateFollowsTheSpeedInsideItsRangeClamped) {
    const struct {
        std::vector<float> speeds;
        float speed;
        const char* rate;
    } rows[] = {
        {{2, 6}, 0, "n:0.2"}, {{2, 6}, 2, "n:0.2"}, {{2, 6}, 4, "n:0.6"},
        {{2, 6}, 6, "n:1"},   {{2, 6}, 9, "n:1"},   {{3, 3}, 5, "n:0.2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        BlizzardRig rig;
        rig.field.SetTable(rig.power, kPowerBlizzardAI, "tRangeSpeedFXRate", row.speeds);
        // The launch makes the level-2 front the current one, which updateFxRate then works on.
        // Tracing starts afterwards, so the two calls listed, for emitters 0 and 1, come from the
        // update.
        rig.Launch(2);
        rig.field.flow.TraceSlots({Slot::sfx_setParticleEmitterRateFactorAt});
        rig.field.flow.ClearTrace();
        rig.field.RunAs(rig.power, kPowerBlizzardAI, [&] {
            PowerBlizzardAI model;
            model.updateFxRate(row.speed);
        });
        const std::string front = rig.field.O(rig.fronts[2]);
        EXPECT_EQ(rig.field.Lines({"call"}),
                  (std::vector<std::string>{
                      "call sfx.setParticleEmitterRateFactorAt(" + front + ", n:0, " + row.rate + ")",
                      "call sfx.setParticleEmitterRateFactorAt(" + front + ", n:1, " + row.rate + ")"}));
    }
}

}  // namespace
