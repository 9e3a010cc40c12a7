// The firewall: its pools, launch, laying along the finger, contacts,
// fire ticks and ends; and one fire unit's run. Units are real
// PowerFirewall_UnitAI objects made by the firewall's creation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "PowerFires.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Vec = PowerPlayfield::Vec;

// These names select the model in the field's calls and also appear word for word in the expected
// trace strings, so a rename has to be made in both places.
constexpr const char* kPowerFirewallAI = "PowerFirewallAI";
constexpr const char* kPowerFirewallUnitAI = "PowerFirewall_UnitAI";
// The index is the launch level, which counts from 0: launching at level 0 uses the Level1 alias
// and its pool, level 2 uses Level3.
constexpr const char* kAliases[3] = {"PowerFirewall_Unit_Level1", "PowerFirewall_Unit_Level2",
                                     "PowerFirewall_Unit_Level3"};

// The three-entry lists are indexed by launch level. Only level 0 has a pool size of its own; the
// other two pools are as large as their counts, so the defaults create 12 + 3 + 2 = 17 units.
struct FirewallSettings {
    float poolLevel1 = 12;
    std::vector<float> counts = {10, 3, 2};
    std::vector<float> spacings = {2, 2, 2};
    std::vector<float> durations = {5, 5, 5};
    // Seconds of in-game time after which laying stops. A test that shifts the clock to get past
    // the limit must shift by more than this, as 31 does against 30.
    float maxDuration = 30;
    float tickTime = 0.5f;
};

// A firewall for player 1 (fire: arcane 0, slot 0, fury 2 per unit,
// tick energies 7, 7, 7), its target, and the units it made; the cursor
// normal is (0, 1, 0) and the game time is the host's.
class FirewallRig {
public:
    // The scene objects, aliases and overrides are in place before onInitPower, because that
    // message looks up the decal manager and makes the units. The pool sizes are set before it for
    // the same reason: it fills the pools from them. The lambdas hold this, so a rig has to stay
    // where it was constructed.
    explicit FirewallRig(const FirewallSettings& s = {}) {
        target = field.Make(0x600);
        field.Tag("SceneManager", decals = field.Make(0x301));
        for (int level = 0; level < 3; ++level) {
            // Stands in for the engine's creation of one fire unit. The child order matters: the
            // flames are child 0 and the sensor child 1. The unit, its flames and its sensor are
            // pushed together, so one index finds all three.
            field.DefineAlias(kAliases[level], [this, level] {
                Object* unit = field.Make(field.NextId());
                Object* fire = field.Make(field.NextId());
                Object* sensor = field.Make(field.NextId());
                field.SetSubObjects(unit, {fire, sensor});
                field.AttachModel(unit, kPowerFirewallUnitAI);
                units.push_back(unit);
                flames.push_back(fire);
                sensors.push_back(sensor);
                unitLevel.push_back(level);
                return unit;
            });
        }
        // The firewall's clock is the host's total time plus timeShift. Raising timeShift makes
        // the time limit pass at once without running frames, so the units laid so far do not burn
        // down meanwhile.
        field.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(field.flow.GetTotalTime() + timeShift);
            return 1;
        });
        // Answers just the cursor normal, as a table of three numbers appended in x, y, z order.
        // Other variables read as nil, and the count is checked before the third argument is
        // touched.
        field.flow.OverrideSlot(Slot::user_getAIVariable, [](i32 count, const Value* arguments, Value* results) {
            const char* variable = count > 2 ? arguments[2].ToString() : nullptr;
            results[0] = Value::MakeNil();
            if (variable != nullptr && std::string(variable) == "vObjectHitNormal") {
                AIAPI::table::create(0, nullptr, results);
                for (const float v : {0.0f, 1.0f, 0.0f}) {
                    const Value add[2] = {results[0], Value::MakeNumber(v)};
                    AIAPI::table::add(2, add, nullptr);
                }
            }
            return 1;
        });
        power = field.MakeWithModel(0x500, kPowerFirewallAI);
        field.SetVar(power, kPowerFirewallAI, "nNbFireUnitInPoolLevel1", Arg::Number(s.poolLevel1));
        field.SetTable(power, kPowerFirewallAI, "tNbUnitPerLevel", s.counts);
        field.SetTable(power, kPowerFirewallAI, "tFireUnitDistance", s.spacings);
        field.SetTable(power, kPowerFirewallAI, "tFireUnitDuration", s.durations);
        field.SetVar(power, kPowerFirewallAI, "nFirewallMaxDuration", Arg::Number(s.maxDuration));
        field.SetVar(power, kPowerFirewallAI, "nTimeBetweenTicks", Arg::Number(s.tickTime));
        field.SetVar(power, kPowerFirewallAI, "nHeightToChangeStair", Arg::Number(1));
        field.SetVar(power, kPowerFirewallAI, "nDecalSize", Arg::Number(3));
        field.flow.Tick();
        field.SendNow(power, kPowerFirewallAI, "onInitPower",
                      {Arg::Text("Firewall"), Arg::ObjectRef(field.powerManager), Arg::Number(0), Arg::Number(0),
                       Arg::Number(2), Arg::Number(7), Arg::Number(7), Arg::Number(7)});
        field.flow.Tick();
        // The bindings are sent during creation, so they are copied out before the trace is
        // cleared. After that the tests see just what happens from their own first launch or
        // contact on.
        bindings = field.Lines({"send "}, ".onInitByPower(");
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // The target is placed first, since the first unit is laid at the target's position on the
    // frame that follows. The message is handled at once, but the state it asks for is entered at
    // the next tick.
    void Launch(float level, Vec at = {}) {
        field.Place(target, at.x, at.y, at.z);
        field.SendNow(power, kPowerFirewallAI, "onLaunchPower", {Arg::Number(level), Arg::ObjectRef(target)});
    }
    void Move(Vec at) { field.Place(target, at.x, at.y, at.z); }
    std::string State() { return field.State(power, kPowerFirewallAI); }
    // The units' onLaunch points, in order.
    std::vector<std::string> Laid() const {
        std::vector<std::string> points;
        // Cuts the text between the opening bracket and the power's own argument: "onLaunch(n:2,
        // n:0, n:0, o1280, n:5)" gives "n:2, n:0, n:0". The 1280 is the power's id 0x500, so
        // giving the power another id breaks this search. Points add up until the trace is
        // cleared.
        for (const std::string& line : field.Lines({"send "}, " PowerFirewall_UnitAI.onLaunch(")) {
            const size_t open = line.find('(');
            const size_t power = line.find(", o1280");
            points.push_back(line.substr(open + 1, power - open - 1));
        }
        return points;
    }
    // The resistance goes in the first of the four values, the one that counts for arcane 0. The
    // position has no effect on contact here, because Touch and Leave send the messages that a
    // sensor would.
    Object* Unit(u32 id, float resist, const std::string& kind = "CharacterWorker") {
        return field.AddUnit(id, {1, 0, 1}, {resist, 0, 0, 0}, kind);
    }
    void Touch(Object* unit) {
        field.SendNow(power, kPowerFirewallAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(20)});
    }
    void Leave(Object* unit) {
        field.SendNow(power, kPowerFirewallAI, "onCharacterCollisionEnd", {Arg::ObjectRef(unit), Arg::Number(20)});
    }
    // Takes the level from 0 to 2 and returns the printed names of the units waiting in that pool,
    // in pool order. Units that are laid are not in it until their end is reported.
    std::vector<std::string> Pool(int level) {
        static constexpr const char* kPools[3] = {"tFireUnitPoolLevel1", "tFireUnitPoolLevel2", "tFireUnitPoolLevel3"};
        return field.Items(power, kPowerFirewallAI, kPools[level]);
    }

    PowerPlayfield field;
    Object* target = nullptr;
    Object* decals = nullptr;
    Object* power = nullptr;
    std::vector<Object*> units;
    std::vector<Object*> flames;
    std::vector<Object*> sensors;
    std::vector<int> unitLevel;
    std::vector<std::string> bindings;
    // Seconds added to the in-game time that the firewall reads. The host's own time is not
    // changed.
    float timeShift = 0.0f;
};

// The level 0 pool is given 8 units against a count of 4, which shows that its size comes from its
// own setting, while the other two follow their counts of 6 and 8. That makes 22 units in all.
TEST(PowerFirewall, CreationFillsOnePoolPerLevelAndBindsEachSensorWithItsEnds) {
    FirewallSettings s;
    s.poolLevel1 = 8;
    s.counts = {4, 6, 8};
    FirewallRig rig(s);
    EXPECT_EQ(rig.Pool(0).size(), 8u);
    EXPECT_EQ(rig.Pool(1).size(), 6u);
    EXPECT_EQ(rig.Pool(2).size(), 8u);
    EXPECT_EQ(rig.field.Made(kAliases[0]).size(), 8u);
    EXPECT_EQ(rig.field.Made(kAliases[1]).size(), 6u);
    EXPECT_EQ(rig.field.Made(kAliases[2]).size(), 8u);
    // The first unit made is at the front, so the pool keeps the order of creation.
    EXPECT_EQ(rig.Pool(1).front(), rig.field.O(rig.field.Made(kAliases[1]).front()));

    // Each sensor reports to the power, contact ends included.
    PowerPlayfield& f = rig.field;
    ASSERT_EQ(rig.sensors.size(), 22u);
    ASSERT_EQ(rig.bindings.size(), 22u);
    // The bindings are compared by index, so they must come in the order in which the units were
    // made.
    for (size_t i = 0; i < 22; ++i) {
        EXPECT_EQ(rig.bindings[i],
                  "send " + f.O(rig.sensors[i]) + " PowerGeneric_ImpactSensorAI.onInitByPower(o1280, b:1)");
    }
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "hDecalManager"), "o:769");
    EXPECT_EQ(f.Items(rig.power, kPowerFirewallAI, "tEnergyPerLevel"), (std::vector<std::string>(3, "n:7")));
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "nPlayerId"), "n:1");
}

// The starting values are chosen so that a launch visibly changes them: the id goes from 4 to 5
// and the priest count from 3 back to 0. The clock is shifted by 100 to prove that the timer is
// taken from the in-game time and not from the host's.
TEST(PowerFirewall, ALaunchStartsTheLoopSoundThenSetsUpTheLevelsRun) {
    FirewallRig rig;
    rig.field.SetVar(rig.power, kPowerFirewallAI, "nCurrentFirewallID", Arg::Number(4));
    rig.field.SetVar(rig.power, kPowerFirewallAI, "nNumberOfPriestKilled", Arg::Number(3));
    rig.timeShift = 100.0f;
    rig.Launch(1, {1, 0, 2});
    const std::string id = PowerPlayfield::IDString(0x500);
    // Both kinds of line are listed, so this also proves that the launch sends nothing else. The
    // sound goes to u1, the user of player 1, with b:1 for a loop.
    EXPECT_EQ(rig.field.Lines({"send", "now"}),
              (std::vector<std::string>{"now o1280 PowerFirewallAI.onLaunchPower(n:1, o1536)",
                                        "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:16, b:1, n:0, n:0, n:0)"}));
    PowerPlayfield& f = rig.field;
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "nCurrentNbUnitPerFirewall"), "n:3");
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "nCurrentFireUnitDistance"), "n:2");
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "nCurrentFireUnitDuration"), "n:5");
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "nCurrentFirewallID"), "n:5");
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "nNumberOfPriestKilled"), "n:0");
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "bButtonOn"), "b:1");
    EXPECT_EQ(f.Var(rig.power, kPowerFirewallAI, "hLastUnitPut"), "nil");
    EXPECT_NEAR(f.Number(rig.power, kPowerFirewallAI, "nFirewallTimer"), rig.field.flow.GetTotalTime() + 100.0f, 1e-3f);
    // The state change is only requested by the launch. A test that needs the running state has to
    // run a frame first.
    EXPECT_EQ(rig.State(), "idle");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "running");
}

// The finger is followed from the last unit laid, not from its own last position. With a spacing
// of 2 and the finger at 7, units go to 2, 4 and 6; the next would be at 8, past the finger, so
// the trail waits there.
TEST(PowerFirewall, UnitsFollowTheFingerOneSpacingApartOrDropToAnotherFloor) {
    FirewallRig rig;
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.Laid(), (std::vector<std::string>{"n:0, n:0, n:0"}));
    // 7 away on one floor: three units on the line, none under the finger.
    rig.Move({7, 0, 0});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.Laid(),
              (std::vector<std::string>{"n:0, n:0, n:0", "n:2, n:0, n:0", "n:4, n:0, n:0", "n:6, n:0, n:0"}));
    // Within a spacing: nothing.
    rig.Move({7.5f, 0.5f, 0});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.Laid().size(), 4u);
    // 1.5 higher: one unit right under the finger.
    rig.Move({8, 1.5f, 0});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.Laid().back(), "n:8, n:1.5, n:0");
    EXPECT_EQ(rig.Laid().size(), 5u);
    EXPECT_EQ(rig.field.Number(rig.power, kPowerFirewallAI, "nNbFireUnitPut"), 5.0f);
    // Every unit burns for the level's duration, sent under its own model.
    for (const std::string& line : rig.field.Lines({"send "}, ".onLaunch(")) {
        EXPECT_NE(line.find(", o1280, n:5)"), std::string::npos) << line;
    }
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htActiveFireUnit"), 5);
    // A laid unit leaves its pool until it ends: 12 - 5 = 7.
    EXPECT_EQ(rig.Pool(0).size(), 7u);
}

// Five units lie at 0, 2, 4, 6 and 8, and decals are asked for at 0, 4 and 8, starting with the
// first unit. The arguments are the size of 3 set by the rig, the position, and the cursor normal
// (0, 1, 0) turned round to (0, -1, 0).
TEST(PowerFirewall, EveryOtherUnitAsksABurningDecalAtOnceAgainstTheCursorNormal) {
    FirewallRig rig;
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    rig.Move({9, 0, 0});
    rig.field.flow.Tick();
    EXPECT_EQ(
        rig.field.Lines({"now o769"}),
        (std::vector<std::string>{"now o769 DecalManagerAI.onStartBurningDecal(n:3, n:0, n:0, n:0, n:0, n:-1, n:0)",
                                  "now o769 DecalManagerAI.onStartBurningDecal(n:3, n:4, n:0, n:0, n:0, n:-1, n:0)",
                                  "now o769 DecalManagerAI.onStartBurningDecal(n:3, n:8, n:0, n:0, n:0, n:-1, n:0)"}));
    EXPECT_EQ(rig.Laid().size(), 5u);
}

// Each row ends laying by a different cause, and the three must then behave alike: no further
// unit, the to_idle state and one end report with the launch's id.
TEST(PowerFirewall, TheCountTheGestureEndOrTheTimeLimitEndLayingOnTheNextFrame) {
    const struct {
        const char* name;
        int end;  // 0 count, 1 onStop, 2 time
        size_t laid;
    } rows[] = {{"count reached", 0, 3}, {"gesture ended", 1, 1}, {"time limit passed", 2, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FirewallSettings s;
        s.counts = {3, 3, 3};
        FirewallRig rig(s);
        rig.Launch(0, {0, 0, 0});
        rig.field.flow.Tick();
        if (row.end == 0) {
            // At a spacing of 2 there is room for ten more units on this line, but the count of 3
            // allows just two after the one at the start.
            rig.Move({20, 0, 0});
        } else if (row.end == 1) {
            // Posted rather than sent at once, so it is handled during the tick below.
            rig.field.Send(rig.power, kPowerFirewallAI, "onStop");
        } else {
            rig.timeShift = 31.0f;
        }
        rig.field.flow.Tick();
        EXPECT_EQ(rig.Laid().size(), row.laid);
        // The frame after asks for the change, effective at the next flush.
        rig.Move({40, 0, 0});
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        EXPECT_EQ(rig.State(), "to_idle");
        EXPECT_EQ(rig.Laid().size(), row.laid);
        EXPECT_EQ(rig.field.Lines({"send o2304"}),
                  (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Firewall, n:1)"}));
    }
}

TEST(PowerFirewall, TheRestComesOnceTheLastUnitEndsWithTheClosingSound) {
    FirewallRig rig;
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    rig.Move({3, 0, 0});
    rig.field.flow.Tick();
    rig.field.Send(rig.power, kPowerFirewallAI, "onStop");
    rig.field.flow.RunFor(1.0f);
    EXPECT_EQ(rig.State(), "to_idle");
    rig.field.flow.RunFor(3.5f);
    EXPECT_EQ(rig.State(), "to_idle");
    rig.field.flow.RunFor(1.0f);
    EXPECT_EQ(rig.State(), "idle");
    const std::string id = PowerPlayfield::IDString(0x500);
    // The order matters as well as the content: the loop 16 is stopped before the closing sound 17
    // is played, and 17 is sent with b:0 so that it plays once.
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}),
              (std::vector<std::string>{"send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:16, b:1, n:0, n:0, n:0)",
                                        "send u1 SoundManagerAI.onStopSound(s:" + id + ", n:16)",
                                        "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:17, b:0, n:0, n:0, n:0)"}));
    EXPECT_EQ(rig.Pool(0).size(), 12u);
    // All three tables are filled for each laid unit and must empty again when it ends, or a later
    // launch would wait for units that are already back in the pool.
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htActiveFireUnit"), 0);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htActiveFireUnitLevel"), 0);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htFirewallIDByActiveUnit"), 0);
}

// A second cast while the first one's units still burn: the loop its
// launch restarts plays on (the sound manager replaces the emitter of the
// same key), nothing stops it and no end sound plays until every unit of
// both casts has burnt out; then one stop, which finds the loop, and one end.
// The sounds reach a sound manager on the player's user.
TEST(PowerFirewall, ASecondCastWhileTheFirstBurnsKeepsTheLoopUntilTheRest) {
    FirewallRig rig;
    // The sound manager takes its emitters from this alias when it starts, so the alias and
    // nPoolSize have to be set before onStart is sent.
    rig.field.DefineAlias("RT_Sound_Manager", [&rig] {
        Object* emitter = rig.field.Make(rig.field.NextId());
        emitter->CreateSoundController();
        return emitter;
    });
    GamePlayer* player = rig.field.users[1];
    rig.field.flow.Attach("SoundManagerAI", player);
    rig.field.flow.Tick();
    rig.field.flow.SetVar("SoundManagerAI", "nPoolSize", Arg::Number(4), player);
    rig.field.flow.Send("SoundManagerAI", "onStart", {}, player);
    rig.field.flow.Flush();
    // Drops the lines of the manager's own start, so that the sound checks below begin with the
    // first launch.
    rig.field.flow.ClearTrace();
    rig.field.ClearLog();
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    rig.field.Send(rig.power, kPowerFirewallAI, "onStop");
    rig.field.flow.RunFor(1.0f);
    ASSERT_EQ(rig.State(), "to_idle");
    // Launched about one second into the first unit's five, from the to_idle state. It takes two
    // frames here for the state to read as running again.
    rig.Launch(0, {10, 0, 0});
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    ASSERT_EQ(rig.State(), "running");
    ASSERT_EQ(rig.Laid().size(), 2u);
    const std::string id = PowerPlayfield::IDString(0x500);
    const std::string loop = "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:16, b:1, n:0, n:0, n:0)";
    const std::string stop = "send u1 SoundManagerAI.onStopSound(s:" + id + ", n:16)";
    const std::string end = "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:17, b:0, n:0, n:0, n:0)";
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}), (std::vector<std::string>{loop, loop}));
    rig.field.Send(rig.power, kPowerFirewallAI, "onStop");
    // The first cast's unit burns out while the second's still burns.
    rig.field.flow.RunFor(4.5f);
    ASSERT_EQ(rig.State(), "to_idle");
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}), (std::vector<std::string>{loop, loop}));
    rig.field.flow.RunFor(2.0f);
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}), (std::vector<std::string>{loop, loop, stop, end}));
    EXPECT_EQ(rig.Pool(0).size(), 12u);
    // No stop went to a loop already gone.
    EXPECT_EQ(rig.field.Log(1), std::vector<std::string>{});
}

// Contacts are counted per unit. Two touches give 2 but start the resist animation once; the first
// leave brings the count to 1 and keeps the entry, the second brings it to 0, removes it and stops
// the animation. The third leave has no contact to end and must send nothing.
TEST(PowerFirewall, AUnitTouchingTwoFireUnitsStaysUntilItLeavesBoth) {
    FirewallRig rig;
    Object* worker = rig.Unit(0x700, 2);
    rig.Touch(worker);
    rig.Touch(worker);
    rig.Leave(worker);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htCharacterHit"), 1);
    rig.Leave(worker);
    rig.Leave(worker);
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o1792"}),
              (std::vector<std::string>{"send o1792 CharacterAI.onPlayResistAnim(n:8, b:0, n:0)",
                                        "send o1792 CharacterAI.onStopResistAnim(n:8)"}));
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htCharacterHit"), 0);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htCharacterHitCount"), 0);
}

// A rig with one unit burning and the tick's frame reached.
class FirewallTickRig : public FirewallRig {
public:
    FirewallTickRig() {
        Launch(0, {0, 0, 0});
        // The first unit is laid on this frame. Without a burning unit the firewall does not tick,
        // so the tests below depend on it.
        field.flow.Tick();
        field.flow.TracePackage("peltoEventManager");
    }
    // Runs until the first tick is done.
    void RunTick() {
        // The number is tied to the tick time of 0.5: 31 frames have to reach one tick but not a
        // second one. A change of the frame length or of tickTime needs a new count here.
        for (int i = 0; i < 31; ++i) {
            field.flow.Tick();
        }
    }
    std::vector<std::string> To(Object* unit) const { return field.Lines({"send " + field.O(unit)}); }
};

// The contacts arrive as 4, 2, 3 to show that the order of arrival does not decide. The energy of
// 7 pays for 2 and then 3, which leaves 2, too little for the 4, so that unit is shielded. Two
// burnt units at a fury of 2 make a single message of 4.
TEST(PowerFirewallTicks, ATickBurnsTheWeakestItsEnergyPaysForAndShieldsTheNext) {
    FirewallTickRig rig;
    Object* r4 = rig.Unit(0x704, 4);
    Object* r2 = rig.Unit(0x702, 2);
    Object* r3 = rig.Unit(0x703, 3);
    for (Object* u : {r4, r2, r3}) {
        rig.Touch(u);
    }
    // Removes the resist animations sent by the touches, so that To() returns just what the tick
    // sends.
    rig.field.flow.ClearTrace();
    rig.RunTick();
    EXPECT_EQ(rig.To(r2), (std::vector<std::string>{"send o1794 CharacterAI.onHit(n:1, n:8, n:1)"}));
    EXPECT_EQ(rig.To(r3), (std::vector<std::string>{"send o1795 CharacterAI.onHit(n:1, n:8, n:1)"}));
    EXPECT_EQ(rig.To(r4), (std::vector<std::string>{"send o1796 CharacterAI.onProtectByShield(n:8)"}));
    EXPECT_EQ(rig.field.Lines({"send o2304"}),
              (std::vector<std::string>{"send o2304 PowerManagerAI.onIncreaseFury(n:4, n:0)"}));
    EXPECT_EQ(rig.field.Var(rig.power, kPowerFirewallAI, "nCurrentEnergy"), "n:2");
    // The burnt are dropped; the next tick has a fresh budget for the 4.
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htCharacterHitCount"), 1);
    // The budget starts again at 7 on each tick, so the 4 that could not be paid for from the
    // remaining 2 is now burnt.
    rig.RunTick();
    EXPECT_EQ(rig.To(r4).back(), "send o1796 CharacterAI.onHit(n:1, n:8, n:1)");
}

// With an energy of 7, the urn and the priest cost 1 each, and the third pick finds nothing it can
// pay for. That makes three picks, and each sends one notice although two units are above 500.
TEST(PowerFirewallTicks, KindsOfUnitsBurnt) {
    FirewallTickRig rig;
    Object* urn = rig.Unit(0x710, 1, "CharacterUrn");
    Object* priest = rig.Unit(0x711, 1, "CharacterPriestAI");
    Object* high = rig.Unit(0x712, 600);
    Object* higher = rig.Unit(0x713, 700);
    for (Object* u : {urn, priest, high, higher}) {
        rig.Touch(u);
    }
    rig.field.flow.ClearTrace();
    rig.RunTick();
    EXPECT_EQ(rig.field.Lines({"send o2304 PowerManagerAI.onCursePower"}),
              (std::vector<std::string>{"send o2304 PowerManagerAI.onCursePower(s:Firewall)"}));
    // One notice per pick: three picks met a resistance above 500.
    EXPECT_EQ(rig.field.Lines({"pkg peltoEventManager"}),
              std::vector<std::string>(3,
                                       "pkg peltoEventManager.sendEventToEventManager(s:onResistToArcane, n:1, "
                                       "s:Fire)"));
    EXPECT_EQ(rig.field.Log(0),
              (std::vector<std::string>{"[Challenges] Killing a priest, current nb priest killed = 1"}));
    // The second priest of the launch.
    rig.Touch(rig.Unit(0x714, 1, "CharacterSuperPriestAI"));
    rig.RunTick();
    EXPECT_EQ(rig.field.Log(0).back(), "[Challenges] Killing a priest, current nb priest killed = 2");
    EXPECT_EQ(rig.field.Lines({"send u0 ChallengeAI"}),
              (std::vector<std::string>{"send u0 ChallengeAI.onUpdateChallenge(s:fireWallPriestDoubleFrag, n:1)"}));
}

// The tower costs 3 of the 7 energy, so a hit leaves 4 and a spared tower leaves 7. Its period is
// 2 seconds: a hit 5 seconds ago no longer protects it, one from 1 second ago does. In state 2 it
// is hit like other units and is then dropped from the contacts.
TEST(PowerFirewallTicks, ASiegeTowerStaysInContactAndIsSparedWhileInvulnerable) {
    const struct {
        const char* name;
        bool entry;      // htPowerLastHitTime has this power's entry
        float sinceHit;  // seconds since that hit
        float state;     // nDestructionState
        bool hit;
        bool kept;
    } rows[] = {
        {"never hit", false, 0, 0, true, true},
        {"hit long ago", true, 5, 0, true, true},
        {"hit within its period", true, 1, 0, false, true},
        {"destroyed tower", false, 0, 2, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FirewallTickRig rig;
        Object* tower = rig.Unit(0x720, 3, "CharacterWoodTowerAI");
        // Answers the firewall's questions about this tower and returns false for anything else,
        // which leaves that variable unanswered by the hook. It refers to the row and the rig, so
        // both must live as long as the rig is ticked.
        rig.field.answerVariable = [&, tower](Object* object, const std::string& model, const std::string& variable,
                                              Value* result) {
            if (object != tower || model != "CharacterWoodTowerAI") {
                return false;
            }
            if (variable == "nInvicibilityDuration") {
                *result = Value::MakeNumber(2);
            } else if (variable == "nDestructionState") {
                *result = Value::MakeNumber(row.state);
            } else if (variable == "htPowerLastHitTime") {
                // A new table is built for each question, with the hit time counted back from the
                // current time. The hit therefore stays exactly sinceHit seconds old while the
                // frames run, and the protection cannot wear off before the tick.
                AIAPI::hashtable::create(0, nullptr, result);
                if (row.entry) {
                    // The key is the text form of the 8 that the firewall passes in onHit, not a
                    // number. A number here would be another key.
                    const Value add[3] = {*result, Value::MakeString("8"),
                                          Value::MakeNumber(rig.field.flow.GetTotalTime() - row.sinceHit)};
                    AIAPI::hashtable::add(3, add, nullptr);
                }
            } else {
                return false;
            }
            return true;
        };
        rig.Touch(tower);
        rig.field.flow.ClearTrace();
        rig.RunTick();
        EXPECT_EQ(rig.field.Lines({"send o1824 CharacterAI.onHit"}).size(), row.hit ? 1u : 0u);
        EXPECT_EQ(rig.field.Var(rig.power, kPowerFirewallAI, "nCurrentEnergy"), row.hit ? "n:4" : "n:7");
        // Kept towers come back at the next flush, with their contact count.
        rig.field.flow.Tick();
        EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htCharacterHit"), row.kept ? 1 : 0);
        EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htCharacterHitCount"), row.kept ? 1 : 0);
    }
}

// The worker is in contact during all three phases: before the launch, while a unit burns for 1
// second, and after the rest. Only the middle phase may hit it.
TEST(PowerFirewallTicks, TicksRunOnlyWhileAUnitBurns) {
    FirewallSettings s;
    s.durations = {1, 1, 1};
    FirewallRig rig(s);
    Object* worker = rig.Unit(0x700, 1);
    rig.Touch(worker);
    rig.field.flow.RunFor(1.0f);
    EXPECT_TRUE(rig.field.Lines({"send o1792 CharacterAI.onHit"}).empty());
    rig.Launch(0, {0, 0, 0});
    rig.field.Send(rig.power, kPowerFirewallAI, "onStop");
    rig.field.flow.Tick();
    rig.Touch(worker);
    // Long enough for the tick at 0.5 seconds and too short for one at 1 second, so exactly one
    // hit is expected.
    rig.field.flow.RunFor(0.75f);
    EXPECT_EQ(rig.State(), "to_idle");
    EXPECT_EQ(rig.field.Lines({"send o1792 CharacterAI.onHit"}).size(), 1u);
    rig.field.flow.RunFor(0.3f);
    EXPECT_EQ(rig.State(), "idle");
    // The tick timer is back to 0 at rest, so time left over from this firewall does not bring the
    // next one's first tick forward.
    EXPECT_EQ(rig.field.Var(rig.power, kPowerFirewallAI, "nTickTime"), "n:0");
    // The hit removed the worker from the contacts. It has to touch again, or the unchanged count
    // of hits would prove nothing.
    rig.Touch(worker);
    rig.field.flow.RunFor(1.0f);
    EXPECT_EQ(rig.field.Lines({"send o1792 CharacterAI.onHit"}).size(), 1u);
}

// The units come from two levels and end during the second launch. Each must return by the level
// it was laid at; using the current level would put the three units of level 1 into the pool of
// level 0.
TEST(PowerFirewall, UnitsGoBackToThePoolOfTheLevelThatLaidThem) {
    FirewallRig rig;
    rig.Launch(1, {0, 0, 0});
    rig.field.flow.Tick();
    // Units at 0, 2 and 4 use up the level's count of 3 and with it the whole pool.
    rig.Move({5, 0, 0});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.Pool(1).size(), 0u);
    // Relaunched at level 0 while the level-2 units still burn.
    rig.field.Send(rig.power, kPowerFirewallAI, "onStop");
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.Pool(0).size(), 11u);
    // An unknown end changes nothing.
    rig.field.SendNow(rig.power, kPowerFirewallAI, "onEndFireUnit", {Arg::Text("ffffffff")});
    rig.field.SendNow(rig.power, kPowerFirewallAI, "onEndFireUnit", {Arg::Number(3)});
    rig.field.flow.RunFor(6.0f);
    EXPECT_EQ(rig.Pool(0).size(), 12u);
    EXPECT_EQ(rig.Pool(1).size(), 3u);
    EXPECT_EQ(rig.Pool(2).size(), 2u);
    EXPECT_TRUE(rig.field.Log(1).empty());
}

// The reset sets the current id to 0, yet the end report still carries 1. The run therefore has to
// remember the id it was launched with, or the manager would be told of the end of launch 0.
TEST(PowerFirewall, AResetEndsEveryUnitAndTheRunReportsItsOwnLaunch) {
    FirewallRig rig;
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    rig.Move({5, 0, 0});
    rig.field.flow.Tick();
    rig.Touch(rig.Unit(0x700, 1));
    rig.field.SendNow(rig.power, kPowerFirewallAI, "onReset");
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_EQ(rig.field.Lines({"send o2304"}),
              (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Firewall, n:1)"}));
    // Every unit: the three burning and those waiting in the pools.
    EXPECT_EQ(rig.field.Lines({"send "}, "PowerFirewall_UnitAI.onReset()").size(), rig.units.size());
    EXPECT_EQ(rig.Pool(0).size(), 12u);
    EXPECT_EQ(rig.field.Var(rig.power, kPowerFirewallAI, "nCurrentFirewallID"), "n:0");
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerFirewallAI, "htCharacterHit"), 0);
    // Hidden, and the posted end of their run is void.
    for (Object* unit : rig.units) {
        EXPECT_EQ(rig.field.State(unit, kPowerFirewallUnitAI), "idle");
    }
}

// The game's restart resets the firewall. Units whose burning ended wait
// in their pools where they burnt, shown, their flames only paused: the
// reset puts those out as well as the flames still burning.
TEST(PowerFirewall, RestartPutsOutTheFiresOfUnitsBurntOutAndBurning) {
    FirewallRig rig;
    power_fires::TraceEffects(rig.field);
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    rig.Move({3, 0, 0});
    rig.field.flow.Tick();
    rig.field.Send(rig.power, kPowerFirewallAI, "onStop");
    rig.field.flow.RunFor(6.0f);
    ASSERT_EQ(rig.State(), "idle");
    rig.Launch(0, {0, 0, 6});
    rig.field.flow.Tick();
    rig.Move({3, 0, 6});
    rig.field.flow.Tick();
    // Goes through the units in creation order and lists those whose flames can still be seen. The
    // label comes from the unit's state, which tells a flame in a live run from one left paused by
    // a run that is over.
    const auto burning = [&rig] {
        std::vector<std::string> fires;
        for (size_t i = 0; i < rig.units.size(); ++i) {
            if (power_fires::Burns(rig.field, rig.flames[i], {rig.units[i]})) {
                fires.push_back(rig.field.O(rig.units[i]) + (rig.field.State(rig.units[i], kPowerFirewallUnitAI) ==
                                                                     "burning"
                                                                 ? " burning"
                                                                 : " burnt out"));
            }
        }
        return fires;
    };
    const std::string first = rig.field.O(rig.units[0]);
    const std::string second = rig.field.O(rig.units[1]);
    const std::string third = rig.field.O(rig.units[2]);
    // The second cast takes units[2] although units[0] and units[1] are back in the pool: returned
    // units wait behind those not yet used. This is why burnt-out flames stay in view while others
    // burn.
    ASSERT_EQ(burning(), (std::vector<std::string>{first + " burnt out", second + " burnt out", third + " burning"}));

    rig.field.Send(rig.power, kPowerFirewallAI, "onReset");
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(burning(), std::vector<std::string>{});
    EXPECT_EQ(rig.Pool(0).size(), 12u);
}

// The restart stops every sound and empties the player's sound emitters
// before the powers' resets: a firewall reset on its way to rest then
// stops no loop and plays no end sound. A manager that is not reset (one
// without the flag here) still has the reset stop the loop and close.
TEST(PowerFirewall, AResetByTheRestartLeavesTheSoundsToIt) {
    for (const bool managerReset : {true, false}) {
        SCOPED_TRACE(managerReset ? "manager reset" : "manager without the flag");
        FirewallRig rig;
        if (managerReset) {
            // A bRunning of false is how the firewall can tell that the manager has been reset
            // already. In the other pass the hook is not set and the reset has to close the sounds
            // itself.
            rig.field.answerVariable = [&rig](Object* o, const std::string& model, const std::string& variable,
                                              Value* result) {
                if (o != rig.field.powerManager || model != "PowerManagerAI" || variable != "bRunning") {
                    return false;
                }
                *result = Value::MakeBoolean(false);
                return true;
            };
        }
        rig.Launch(0, {0, 0, 0});
        rig.field.flow.Tick();
        rig.Move({3, 0, 0});
        rig.field.flow.Tick();
        rig.field.Send(rig.power, kPowerFirewallAI, "onStop");
        // One second into a burn of five: laying has ended but the units still burn, so the loop
        // has not been stopped yet when the reset comes.
        rig.field.flow.RunFor(1.0f);
        ASSERT_EQ(rig.State(), "to_idle");
        rig.field.flow.ClearTrace();
        rig.field.Send(rig.power, kPowerFirewallAI, "onReset");
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        EXPECT_EQ(rig.State(), "idle");
        const std::string id = PowerPlayfield::IDString(0x500);
        EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}),
                  managerReset ? std::vector<std::string>{}
                               : (std::vector<std::string>{
                                     "send u1 SoundManagerAI.onStopSound(s:" + id + ", n:16)",
                                     "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:17, b:0, n:0, n:0, n:0)"}));
    }
}

// Each launch logs one message and no more, although three frames run and the finger moves twice.
// With a spacing of 0 or less a step along the line would not bring the trail nearer to the
// finger, so just the unit under it is laid. Level 3 is the first one past the three pools.
TEST(PowerFirewallBadInput, LaunchesThatCannotLayEndOnTheirFirstFrame) {
    const struct {
        const char* name;
        float level;
        bool nilTarget;
        std::vector<float> spacings;
        size_t laid;
        int level2;  // log level of the message
        std::string message;
    } rows[] = {
        {"nil target", 0, true, {2, 2, 2}, 0, 2, "PowerFirewallAI.onLaunchPower: hTarget should not be nil"},
        {"level 3", 3, false, {2, 2, 2}, 0, 1, "PowerFirewallAI.onLaunchPower: no fire unit pool for level 3"},
        {"spacing 0",
         0,
         false,
         {0, 2, 2},
         1,
         1,
         "PowerFirewallAI.onLaunchPower: the unit spacing should be above 0, laying one unit"},
        {"negative spacing",
         0,
         false,
         {-1, 2, 2},
         1,
         1,
         "PowerFirewallAI.onLaunchPower: the unit spacing should be above 0, laying one unit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FirewallSettings s;
        s.spacings = row.spacings;
        FirewallRig rig(s);
        // Sent by hand because Launch passes the rig's target along with the level.
        if (row.nilTarget) {
            rig.field.SendNow(rig.power, kPowerFirewallAI, "onLaunchPower", {Arg::Number(row.level), Arg::Nil()});
        } else {
            rig.Launch(row.level);
        }
        rig.field.flow.Tick();
        rig.Move({9, 0, 0});
        rig.field.flow.Tick();
        rig.Move({0, 0, 9});
        rig.field.flow.Tick();
        EXPECT_EQ(rig.Laid().size(), row.laid);
        EXPECT_EQ(rig.field.Log(row.level2), (std::vector<std::string>{row.message}));
        // Nothing burns in these rows, so the firewall can go straight to rest. Where one unit was
        // laid, it is still burning at this point.
        if (row.laid == 0) {
            EXPECT_EQ(rig.State(), "idle");
            EXPECT_EQ(rig.field.Lines({"send o2304"}),
                      (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:Firewall, n:1)"}));
        }
    }
}

// Each level 0 launch makes five placements with two units in the pool. The three without a unit
// still count, so the trail reaches 5 and ends instead of trying again on each frame. The warning
// appears once over both launches.
TEST(PowerFirewallBadInput, AnEmptyPoolWarnsOnceAndStillCountsItsPlacements) {
    FirewallSettings s;
    s.poolLevel1 = 2;
    s.counts = {5, 3, 1};
    FirewallRig rig(s);
    for (int launch = 0; launch < 2; ++launch) {
        rig.Launch(0, {0, 0, 0});
        rig.field.flow.Tick();
        rig.Move({20, 0, 0});
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        EXPECT_EQ(rig.State(), "to_idle");
        // Longer than the burn of 5 seconds, so both units are back in the pool before the next
        // launch: two launches of two units make the 4 below.
        rig.field.flow.RunFor(6.0f);
    }
    EXPECT_EQ(rig.Laid().size(), 4u);
    EXPECT_EQ(
        rig.field.Log(1),
        (std::vector<std::string>{"PowerFirewallAI.putNextUnit: no more fire unit in the pool, increase its size"}));
    // The level-3 pool holds one firewall: relaunched while its unit burns,
    // the placement lays nothing, silently, and still ends the trail.
    rig.field.ClearLog();
    for (int launch = 0; launch < 2; ++launch) {
        rig.Launch(2, {0, 0, 0});
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        EXPECT_EQ(rig.State(), "to_idle");
    }
    // ClearLog leaves the trace alone, so this is the 4 from before plus the single unit of the
    // first level 2 launch.
    EXPECT_EQ(rig.Laid().size(), 5u);
    EXPECT_TRUE(rig.field.Log(1).empty());
    // One decal for each of the three launches that laid a unit. The third and fifth placements at
    // level 0 would be due one, but they had no unit and ask for none.
    EXPECT_EQ(rig.field.Lines({"now o769"}).size(), 3u);
}

// One unit on its own: flames (child 0) and sensor (child 1).
class FirewallUnitRig {
public:
    FirewallUnitRig() {
        unit = field.Make(0x800);
        flames = field.Make(0x801);
        sensor = field.Make(0x802);
        firewall = field.MakeWithModel(0x500, kPowerFirewallAI);
        field.SetSubObjects(unit, {flames, sensor});
        field.AttachModel(unit, kPowerFirewallUnitAI);
        // The flames dim this long before the end of the burn, so a run of 2 seconds dims at 1.5.
        field.SetVar(unit, kPowerFirewallUnitAI, "nTimeToDecrease", Arg::Number(0.5f));
        field.flow.Tick();
        // Only these six engine calls are recorded as "call" lines. The lists below can therefore
        // compare them exactly, but they say nothing of other calls the unit makes.
        field.flow.TraceSlots({Slot::sfx_startAllParticleEmitters, Slot::sfx_stopAllParticleEmitters,
                               Slot::sfx_pauseAllParticleEmitters, Slot::sfx_pauseParticleEmitterAt,
                               Slot::object_setVisible, Slot::object_setTranslation});
        field.flow.ClearTrace();
    }
    void Launch(float duration) {
        field.Send(unit, kPowerFirewallUnitAI, "onLaunch",
                   {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::ObjectRef(firewall), Arg::Number(duration)});
    }
    // The firewall object serves just as the address for the unit's reports. It is never
    // initialised here, so these lines are the messages sent to it.
    std::vector<std::string> Ends() const { return field.Lines({"send o1280"}); }
    PowerPlayfield field;
    Object* unit = nullptr;
    Object* flames = nullptr;
    Object* sensor = nullptr;
    Object* firewall = nullptr;
};

TEST(PowerFirewallUnit, ARunBurnsDimsAndReportsItsEndOnceStayingVisible) {
    FirewallUnitRig rig;
    rig.Launch(2);
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.unit, kPowerFirewallUnitAI), "burning");
    // The unit is moved before it is shown, so that it is not seen for a moment at the place of
    // its last run.
    EXPECT_EQ(rig.field.Lines({"call", "send o2050"}),
              (std::vector<std::string>{"call object.setTranslation(o2048, n:1, n:2, n:3, n:0)",
                                        "call object.setVisible(o2048, b:1)",
                                        "send o2050 PowerGeneric_ImpactSensorAI.onStartImpact(n:1, n:2, n:3, n:2)",
                                        "call sfx.startAllParticleEmitters(o2049)"}));
    rig.field.flow.ClearTrace();
    // Past the dimming at 1.5 seconds and short of the end at 2. Only emitter 0 is paused at this
    // point.
    rig.field.flow.RunFor(1.55f);
    EXPECT_EQ(rig.field.Lines({"call"}), (std::vector<std::string>{"call sfx.pauseParticleEmitterAt(o2049, n:0)"}));
    rig.field.flow.RunFor(1.0f);
    EXPECT_EQ(rig.field.State(rig.unit, kPowerFirewallUnitAI), "idle");
    EXPECT_EQ(rig.Ends(), (std::vector<std::string>{
                              "send o1280 PowerFirewallAI.onEndFireUnit(s:" + PowerPlayfield::IDString(0x800) + ")"}));
    // The list covers both stretches of time. The end pauses the flames and neither stops them nor
    // hides the unit, which is what keeps the burnt-out fire in view.
    EXPECT_EQ(rig.field.Lines({"call"}), (std::vector<std::string>{"call sfx.pauseParticleEmitterAt(o2049, n:0)",
                                                                   "call sfx.pauseAllParticleEmitters(o2049)"}));
}

// Unlike a normal end, a reset stops the flames and hides the unit. It still reports once, because
// the firewall needs that report to take the unit back.
TEST(PowerFirewallUnit, AResetHidesAndReportsAndVoidsThePostedSteps) {
    FirewallUnitRig rig;
    rig.Launch(2);
    rig.field.flow.Tick();
    rig.field.flow.ClearTrace();
    rig.field.Send(rig.unit, kPowerFirewallUnitAI, "onReset");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.unit, kPowerFirewallUnitAI), "idle");
    EXPECT_EQ(rig.field.Lines({"send o2050", "call"}),
              (std::vector<std::string>{"send o2050 PowerGeneric_ImpactSensorAI.onStopImpact()",
                                        "call sfx.stopAllParticleEmitters(o2049)", "call object.setVisible(o2048, b:0)",
                                        "call sfx.pauseAllParticleEmitters(o2049)"}));
    EXPECT_EQ(rig.Ends().size(), 1u);
    // Relaunched at once: the first run's end and dimming never come.
    rig.Launch(4);
    rig.field.flow.Tick();
    rig.field.flow.ClearTrace();
    // The first run would have dimmed at 1.5 seconds and ended at 2, both within this stretch. The
    // second run, of 4 seconds, dims at 3.5, so any dimming seen by now would come from the run
    // that was reset.
    rig.field.flow.RunFor(3.0f);
    EXPECT_EQ(rig.field.State(rig.unit, kPowerFirewallUnitAI), "burning");
    EXPECT_TRUE(rig.field.Lines({"call sfx.pauseParticleEmitterAt"}).empty());
    rig.field.flow.RunFor(1.1f);
    EXPECT_EQ(rig.field.State(rig.unit, kPowerFirewallUnitAI), "idle");
    // The trace was cleared after the relaunch, so this one report is the second run's own.
    EXPECT_EQ(rig.Ends().size(), 1u);
    EXPECT_EQ(rig.field.Lines({"call sfx.pauseParticleEmitterAt"}).size(), 1u);
}

}  // namespace
