// The rain: the launcher's pools by level and its end reports, and a
// rain's launch, timeline, splashes and the units standing in it. The
// pools and a rain's parts are written as their creation would leave
// them, but where the splashes' own sprays are watched.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "PowerEmitters.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Vec = PowerPlayfield::Vec;

// A launcher with two level-1 rains and one of each higher level (objects
// without a model: their launches land in the trace).
class RainManagerRig {
public:
    // Ids 0x510 and 0x511 fill the level-1 pool, 0x512 level 2 and 0x513 level 3. The pools are
    // written after the first Tick, and the log and trace are cleared last, so a test reads only
    // what its own launches and ends cause.
    RainManagerRig() {
        target = field.Make(0x600);
        manager = field.MakeWithModel(0x500, kPowerRainManager);
        for (u32 i = 0; i < 4; ++i) {
            rains.push_back(field.Make(0x510 + i));
        }
        field.flow.Tick();
        field.SetObjects(manager, kPowerRainManager, "tRainPoolLevel1", {rains[0], rains[1]});
        field.SetObjects(manager, kPowerRainManager, "tRainPoolLevel2", {rains[2]});
        field.SetObjects(manager, kPowerRainManager, "tRainPoolLevel3", {rains[3]});
        field.SetVar(manager, kPowerRainManager, "sPowerName", Arg::Text("Rain"));
        field.SetVar(manager, kPowerRainManager, "hPowerManager", Arg::ObjectRef(field.powerManager));
        field.ClearLog();
        field.flow.ClearTrace();
    }
    // The level counts from 0, one below the pool's name: 0 draws on tRainPoolLevel1 and 2 on
    // tRainPoolLevel3. It is passed as an Arg rather than a number so that a test can also send a
    // text or NaN.
    void Launch(const Arg& level) {
        field.SendNow(manager, kPowerRainManager, "onLaunchPower", {level, Arg::ObjectRef(target)});
    }
    // The manager is told of the end by the rain's id as text, not by an object reference. The id
    // is rebuilt from the rain's place in the vector, so rains[2] is reported as 0x512.
    void End(Object* rain) {
        field.SendNow(manager, kPowerRainManager, "onEndRain",
                      {Arg::Text(PowerPlayfield::IDString(0x510 + Index(rain)))});
    }
    // An object that is not one of the rig's rains gives 99, which End would turn into id 0x573,
    // an id the rig gives to no object.
    u32 Index(Object* rain) const {
        for (u32 i = 0; i < rains.size(); ++i) {
            if (rains[i] == rain) {
                return i;
            }
        }
        return 99;
    }
    // Trace names carry the id in decimal: the rains 0x510 to 0x513 are o1296 to o1299, so the
    // prefix o129 picks out all four and leaves out the manager, o1280. A fifth rain would be
    // o1300 and slip past this filter.
    std::vector<std::string> Starts() const { return field.Lines({"now o129"}); }
    // The expected level is given in its traced form, such as n:0, while count is the manager's
    // running number for the launch, starting at 1.
    std::string Start(Object* rain, const std::string& level, int count) const {
        return "now " + field.O(rain) + " PowerRainAI.onLaunchPower(" + level + ", " + field.O(target) +
               ", n:" + std::to_string(count) + ")";
    }

    PowerPlayfield field;
    Object* target = nullptr;
    Object* manager = nullptr;
    // Position i must stay id 0x510 + i, since End derives the id from the index.
    std::vector<Object*> rains;
};

// Each row puts one failing launch between four good ones on a fresh rig, so it shows both the
// warning and that the manager carries on afterwards. A fraction is not rounded to a level, and
// the text 1 is not taken as the number 1. In the last row the level itself is valid, but the
// first two launches have emptied its pool of two.
TEST(PowerRainManager, LaunchesTakeTheirLevelsPoolAndBadLevelsOnlyWarn) {
    const std::string noPool = "PowerRainManager.onLaunchPower: no pool found for rain level ";
    const struct {
        const char* name;
        Arg level;
        std::string warning;
    } rows[] = {
        {"level 3", Arg::Number(3), noPool + "3."},
        {"half a level", Arg::Number(0.5f), noPool + "0.5."},
        {"not a number", Arg::Number(NAN), noPool + "nan."},
        {"a text", Arg::Text("1"), noPool + "1."},
        {"the third level-1 launch", Arg::Number(0),
         "PowerRainManager.onLaunchPower: no more rain level 0 available in the pool."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RainManagerRig rig;
        rig.Launch(Arg::Number(0));
        rig.Launch(Arg::Number(0));
        rig.Launch(row.level);
        rig.Launch(Arg::Number(2));
        rig.Launch(Arg::Number(1));
        // The whole list is compared, so a second line from the bad launch, or one from a good
        // launch, fails the row.
        EXPECT_EQ(rig.field.Log(1), (std::vector<std::string>{row.warning}));
        // The starts are numbered 1, 2, 3, 4 although five launches were sent: the failed one,
        // third in order, uses up no number. Level 0 hands out rains[0] before rains[1], so a pool
        // is taken from its front.
        EXPECT_EQ(rig.Starts(),
                  (std::vector<std::string>{rig.Start(rig.rains[0], "n:0", 1), rig.Start(rig.rains[1], "n:0", 2),
                                            rig.Start(rig.rains[3], "n:2", 3), rig.Start(rig.rains[2], "n:1", 4)}));
        EXPECT_EQ(rig.field.Var(rig.manager, kPowerRainManager, "nPowerCount"), "n:4");
        EXPECT_EQ(rig.field.Var(rig.manager, kPowerRainManager, "nNbActiveRain"), "n:4");
        EXPECT_EQ(rig.field.HashSize(rig.manager, kPowerRainManager, "htActiveRainsLevelByHashCode"), 4);
    }
}

// Two launches leave the active count at 2, and four ends follow, of which two are for rains that
// are active at that moment. The count goes 2, 1, 0 and then stays at 0, while the pools change
// for the two active rains alone.
TEST(PowerRainManager, AnEndReportsTheCurrentCountAndReturnsAKnownRainToItsLevel) {
    RainManagerRig rig;
    rig.Launch(Arg::Number(0));
    rig.Launch(Arg::Number(1));
    rig.End(rig.rains[2]);
    EXPECT_EQ(rig.field.Items(rig.manager, kPowerRainManager, "tRainPoolLevel2"),
              (std::vector<std::string>{rig.field.O(rig.rains[2])}));
    EXPECT_EQ(rig.field.Items(rig.manager, kPowerRainManager, "tRainPoolLevel1"),
              (std::vector<std::string>{rig.field.O(rig.rains[1])}));
    // Unknown or already returned: reported and counted down only, never
    // below 0.
    rig.End(rig.rains[2]);
    // This rain was never launched, so it still lies in the level-3 pool; the end before it was a
    // repeat for a rain already returned.
    rig.End(rig.rains[3]);
    rig.End(rig.rains[0]);
    rig.field.flow.Tick();
    // The number reported is the manager's latest launch count, not the ending rain's own:
    // rains[0] was started with 1, yet its end also reports 2.
    EXPECT_EQ(rig.field.Lines({"send o2304"}),
              std::vector<std::string>(4, "send o2304 PowerManagerAI.onEndPower(s:Rain, n:2)"));
    EXPECT_EQ(rig.field.Var(rig.manager, kPowerRainManager, "nNbActiveRain"), "n:0");
    // A returned rain joins the back of its pool, so rains[1], which never left, now comes before
    // rains[0].
    EXPECT_EQ(rig.field.Items(rig.manager, kPowerRainManager, "tRainPoolLevel1"),
              (std::vector<std::string>{rig.field.O(rig.rains[1]), rig.field.O(rig.rains[0])}));
    EXPECT_EQ(rig.field.Items(rig.manager, kPowerRainManager, "tRainPoolLevel2").size(), 1u);
    EXPECT_EQ(rig.field.HashSize(rig.manager, kPowerRainManager, "htActiveRainsByHashCode"), 0);
}

// A rain object initialised for player 1: water (arcane 1, slot 1), fury
// 2, energies 5, 10, 15; three splash objects.
class RainRig {
public:
    // The slots named in traced have their calls written to the trace as call lines. Tracing is
    // switched on after onInitPower and the trace is cleared last, so the set-up leaves nothing
    // for a test to filter out.
    explicit RainRig(const std::vector<Slot>& traced = {}) {
        target = field.Make(0x600);
        manager = field.Make(0x500);
        rain = field.MakeWithModel(0x520, kPowerRainAI);
        sensor = field.Make(0x521);
        fx = field.Make(0x522);
        for (u32 i = 0; i < 3; ++i) {
            plocks.push_back(field.Make(0x530 + i));
        }
        field.flow.Tick();
        field.SetVar(rain, kPowerRainAI, "hImpactSensor", Arg::ObjectRef(sensor));
        field.SetVar(rain, kPowerRainAI, "hRainingFx", Arg::ObjectRef(fx));
        field.SetObjects(rain, kPowerRainAI, "tPlocks", plocks);
        field.SetVar(rain, kPowerRainAI, "nNbPlocks", Arg::Number(3));
        // The three energies are picked by launch level, counted from 0: a launch at level 0 rains
        // with 5, at level 1 with 10 and at level 2 with 15.
        field.SendNow(
            rain, kPowerRainAI, "onInitPower",
            {Arg::Text("Rain"), Arg::ObjectRef(manager), Arg::ObjectRef(field.powerManager), Arg::Number(1),
             Arg::Number(1), Arg::Number(2), Arg::Number(5), Arg::Number(10), Arg::Number(15), Arg::Number(1)});
        if (!traced.empty()) {
            field.flow.TraceSlots(traced);
        }
        field.flow.ClearTrace();
    }
    // The target is placed before the message goes out, because the rain takes its position from
    // the target. The count comes back as the third argument of CharacterAI.onInRain, which lets a
    // test tell two rains apart.
    void Launch(float level, Vec at, float count = 3) {
        field.Place(target, at.x, at.y, at.z);
        field.SendNow(rain, kPowerRainAI, "onLaunchPower",
                      {Arg::Number(level), Arg::ObjectRef(target), Arg::Number(count)});
    }
    // The resistance sits at index 1 of the four, matching the arcane 1 the rain is initialised
    // with; the other three stay 0.
    Object* Unit(u32 id, float resist) { return field.AddUnit(id, {1, 0, 1}, {0, resist, 0, 0}); }
    // The collision is sent straight to the rain rather than found by the sensor, so the test
    // decides the exact frame in which a unit enters or leaves.
    void Enter(Object* unit) {
        field.SendNow(rain, kPowerRainAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(20)});
    }
    void Leave(Object* unit) {
        field.SendNow(rain, kPowerRainAI, "onCharacterCollisionEnd", {Arg::ObjectRef(unit), Arg::Number(20)});
    }
    std::string R() const { return field.O(rain); }

    PowerPlayfield field;
    Object* target = nullptr;
    Object* manager = nullptr;
    Object* rain = nullptr;
    Object* sensor = nullptr;
    Object* fx = nullptr;
    std::vector<Object*> plocks;
};

TEST(PowerRain, ALaunchMovesTheRainOverTheTargetAndStartsItsTimeline) {
    RainRig rig({Slot::object_lookAt, Slot::sfx_setParticleEmitterLifeTimeFactorAt, Slot::sfx_stopAllParticleEmitters,
                 Slot::sfx_startAllParticleEmitters});
    // The rain starts away from the target so that the trace shows which steps come before the
    // move: sound 22 is played at the old place (0, 20, 0), sound 21 at the target's (4, 2, -3).
    rig.field.Place(rig.rain, 0, 20, 0);
    rig.Launch(1, {4, 2, -3});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.rain, kPowerRainAI), "raining");
    EXPECT_EQ(rig.field.Var(rig.rain, kPowerRainAI, "nCurrentEnergy"), "n:10");
    EXPECT_EQ(rig.field.Var(rig.rain, kPowerRainAI, "nPowerCount"), "n:3");
    const std::string id = PowerPlayfield::IDString(0x520);
    const std::string r = rig.R();
    const std::string fx = rig.field.O(rig.fx);
    // The lines stand in the order they were issued, not the order in which they fall due: the
    // cloud's stop at 5.5 s is posted before the rain's stop at 5 s. In time, splashing starts at
    // 1 s, the rain stops at 5, the cloud at 5.5 and the state turns idle at 6. Setting emitter
    // 1's life factor to 1 undoes the 0.5 that a cloud's stop leaves behind.
    EXPECT_EQ(rig.field.Lines({"send", "call", "post"}),
              (std::vector<std::string>{
                  "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:22, b:0, n:0, n:20, n:0)",
                  "call object.lookAt(" + r + ", n:0, n:2, n:0, n:0, n:1)",
                  "send o1313 PowerGeneric_ImpactSensorAI.onStartImpact(n:4, n:2, n:-3)",
                  "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:21, b:1, n:4, n:2, n:-3)",
                  "post 6 " + r + " PowerRainAI.onRunTimeout(n:1, s:idle)",
                  "call sfx.setParticleEmitterLifeTimeFactorAt(" + fx + ", n:1, n:1)",
                  "call sfx.stopAllParticleEmitters(" + fx + ")",
                  "call sfx.startAllParticleEmitters(" + fx + ")",
                  "post 1 " + r + " PowerRainAI.onStartPlocking(n:1)",
                  "post 5.5 " + r + " PowerRainAI.onStopCloud(n:1)",
                  "post 5 " + r + " PowerRainAI.onStopRain(n:1)",
              }));

    // The end: the sensor stops, the manager hears, the loop stops and
    // every emitter of the effect is stopped.
    rig.field.flow.RunFor(5.9f);
    // One frame and 5.9 s have passed, about 5.92 s, so the timeout at 6 s is still ahead.
    // Clearing here leaves the 0.2 s that cross it as the only source of the lines below.
    rig.field.flow.ClearTrace();
    rig.field.flow.RunFor(0.2f);
    EXPECT_EQ(rig.field.State(rig.rain, kPowerRainAI), "idle");
    EXPECT_EQ(rig.field.Lines({"send", "call sfx.stop"}),
              (std::vector<std::string>{"send o1313 PowerGeneric_ImpactSensorAI.onStopImpact()",
                                        "send o1280 PowerRainManager.onEndRain(s:" + id + ")",
                                        "send u1 SoundManagerAI.onStopSound(s:" + id + ", n:21)",
                                        "call sfx.stopAllParticleEmitters(" + fx + ")"}));
}

// The reset comes at 0.5 s, before the splashes are due at 1 s, and the 7 s that follow reach past
// every posted step up to the timeout at 6 s.
TEST(PowerRain, TheCloudAndTheRainStopBeforeTheEndUnlessReset) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "left to run");
        RainRig rig({Slot::sfx_pauseParticleEmitterAt, Slot::sfx_setParticleEmitterLifeTimeFactorAt});
        rig.Launch(0, {0, 0, 0});
        rig.field.flow.RunFor(0.5f);
        if (reset) {
            rig.field.SendNow(rig.rain, kPowerRainAI, "onReset");
        }
        rig.field.flow.ClearTrace();
        rig.field.flow.RunFor(7.0f);
        const std::string fx = rig.field.O(rig.fx);
        const std::vector<std::string> stops = {"call sfx.pauseParticleEmitterAt(" + fx + ", n:0)",
                                                "call sfx.pauseParticleEmitterAt(" + fx + ", n:1)",
                                                "call sfx.setParticleEmitterLifeTimeFactorAt(" + fx + ", n:1, n:0.5)"};
        // Left to run, the rain pauses emitter 0 at 5 s and emitter 1 at 5.5 s. After a reset
        // neither posted stop may touch the effect any more.
        EXPECT_EQ(rig.field.Lines({"call"}), reset ? std::vector<std::string>{} : stops);
        // Reset or not, the rain's end reaches the manager once.
        EXPECT_EQ(rig.field.Lines({"send o1280"}).size(), 1u);
        EXPECT_EQ(rig.field.State(rig.rain, kPowerRainAI), "idle");
        // Reaching idle does not clear bPlockOn: it is still set after a full run. After the reset
        // it stays false, so the start of splashing posted for 1 s had no effect either.
        EXPECT_EQ(rig.field.Var(rig.rain, kPowerRainAI, "bPlockOn"), reset ? "b:0" : "b:1");
    }
}

TEST(PowerRain, SplashesCycleTheirObjectsAtSeededPlacesOncePerInterval) {
    RainRig rig({Slot::sfx_startAllParticleEmitters});
    rig.Launch(0, {10, 0, 0});
    rig.field.flow.RunFor(1.0f);
    // Radius 2 at 0 degrees, 4 at 90, 1 at 180, 3 at 270.
    rig.field.flow.QueueRandom({2, 0, 4, 90, 1, 180, 3, 270});
    rig.field.flow.ClearTrace();
    // A splash every 16 frames (the first frame past 0.25 s).
    rig.field.flow.RunFor(64.5f / 60.0f);
    // The splash objects are o1328 to o1330. The rain's own effect, o1314, has the same prefix,
    // but its start belongs to the launch and was cleared from the trace.
    const std::vector<std::string> splashes = rig.field.Lines({"call sfx.startAllParticleEmitters(o13"});
    ASSERT_EQ(splashes.size(), 4u);
    // A splash lands at x = 10 + radius * cos(angle) and z = radius * sin(angle) around the target
    // at x 10. Radius 4 at 90 degrees gives (10, 4) for the second object and 1 at 180 gives (9,
    // 0) for the third. The first object's (12, 0) is overwritten by the fourth splash, 3 at 270,
    // giving (10, -3).
    const Vec a = rig.field.Position(rig.plocks[0]);
    const Vec b = rig.field.Position(rig.plocks[1]);
    const Vec c = rig.field.Position(rig.plocks[2]);
    EXPECT_NEAR(a.x, 10.0f, 1e-4f);  // the fourth splash reused the first object
    EXPECT_NEAR(a.z, -3.0f, 1e-4f);
    EXPECT_NEAR(b.x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.z, 4.0f, 1e-4f);
    EXPECT_NEAR(c.x, 9.0f, 1e-4f);
    EXPECT_NEAR(c.z, 0.0f, 1e-4f);
    EXPECT_EQ(splashes[3], "call sfx.startAllParticleEmitters(" + rig.field.O(rig.plocks[0]) + ")");

    // A shrunk splash table wraps the index; no splashes with nNbPlocks 0.
    rig.field.SetObjects(rig.rain, kPowerRainAI, "tPlocks", {rig.plocks[2]});
    rig.field.flow.ClearTrace();
    rig.field.flow.RunFor(0.3f);
    EXPECT_EQ(rig.field.Lines({"call sfx.startAllParticleEmitters(o13"}),
              (std::vector<std::string>{"call sfx.startAllParticleEmitters(" + rig.field.O(rig.plocks[2]) + ")"}));
    // The table still holds an object, so it is the number alone that stops the splashes; in the
    // second that follows there would otherwise be at least three.
    rig.field.SetVar(rig.rain, kPowerRainAI, "nNbPlocks", Arg::Number(0));
    rig.field.flow.ClearTrace();
    rig.field.flow.RunFor(1.0f);
    EXPECT_TRUE(rig.field.Lines({"call sfx.startAllParticleEmitters(o13"}).empty());
}

TEST(PowerRain, UnitsInTheRainAreSlowedOnceOrToldEveryFrameUntilTheyLeave) {
    RainRig rig;
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    Object* weak = rig.Unit(0x800, 4);    // below the energy 5
    Object* strong = rig.Unit(0x801, 5);  // equal: not slowed
    rig.field.flow.ClearTrace();
    rig.Enter(weak);
    rig.Enter(strong);
    // Three frames separate the two cases: the slowed unit gets one onInRain with true, the
    // resisting unit gets one with false in each frame.
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    const std::string w = rig.field.O(weak);
    const std::string s = rig.field.O(strong);
    EXPECT_EQ(rig.field.Lines({"send " + w}),
              (std::vector<std::string>{"send " + w + " CharacterAI.onPlayResistAnim(n:12, b:0, n:1)",
                                        "send " + w + " CharacterAI.onInRain(b:1, n:0.4, n:3, n:1)"}));
    EXPECT_EQ(rig.field.Lines({"send " + s}, "onInRain(b:0, n:0.4, n:3, n:1)").size(), 3u);
    // Fury is paid once for each unit that enters, the resisting one included, and not again for
    // the messages repeated every frame.
    EXPECT_EQ(rig.field.Lines({"send o2304"}),
              std::vector<std::string>(2, "send o2304 PowerManagerAI.onIncreaseFury(n:2, n:1)"));

    // Leaving: told so, and a re-entry is tested and pays fury again.
    rig.field.flow.ClearTrace();
    // Leaving and entering fall within the same frame, so the rain has to forget the unit at once;
    // otherwise the re-entry would pass for a unit already slowed.
    rig.Leave(weak);
    rig.Enter(weak);
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send " + w}),
              (std::vector<std::string>{"send " + w + " CharacterAI.onOutOfRain()",
                                        "send " + w + " CharacterAI.onPlayResistAnim(n:12, b:0, n:1)",
                                        "send " + w + " CharacterAI.onInRain(b:1, n:0.4, n:3, n:1)"}));
    // The single payment is for the re-entry; the strong unit is still inside and pays nothing
    // more. The slowed table keeps one entry for each unit, so the re-entry does not make a third.
    EXPECT_EQ(rig.field.Lines({"send o2304"}).size(), 1u);
    EXPECT_EQ(rig.field.HashSize(rig.rain, kPowerRainAI, "htCharacterIsSlowed"), 2);
}

// Both rains share target, manager and player, and differ in their launch count, 3 and 4. Each
// keeps its own record of whom it has slowed, so the second still tells a unit that the first has
// already slowed.
TEST(PowerRain, AUnitInTwoRainsHearsFromEach) {
    RainRig rig;
    Object* second = rig.field.MakeWithModel(0x540, kPowerRainAI);
    rig.field.flow.Tick();
    rig.field.SendNow(
        second, kPowerRainAI, "onInitPower",
        {Arg::Text("Rain"), Arg::ObjectRef(rig.manager), Arg::ObjectRef(rig.field.powerManager), Arg::Number(1),
         Arg::Number(1), Arg::Number(2), Arg::Number(5), Arg::Number(10), Arg::Number(15), Arg::Number(1)});
    rig.Launch(0, {0, 0, 0});
    rig.field.SendNow(second, kPowerRainAI, "onLaunchPower",
                      {Arg::Number(0), Arg::ObjectRef(rig.target), Arg::Number(4)});
    rig.field.flow.Tick();
    Object* unit = rig.Unit(0x800, 1);
    rig.Enter(unit);
    rig.field.SendNow(second, kPowerRainAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(20)});
    // The resist animation is sent on the collision itself and is cleared away here, while
    // onInRain comes with the next frame. Two frames then show that each rain tells the unit once.
    rig.field.flow.ClearTrace();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    const std::string u = rig.field.O(unit);
    EXPECT_EQ(rig.field.Lines({"send " + u}),
              (std::vector<std::string>{"send " + u + " CharacterAI.onInRain(b:1, n:0.4, n:3, n:1)",
                                        "send " + u + " CharacterAI.onInRain(b:1, n:0.4, n:4, n:1)"}));
}

// Splash objects carrying a burst, as the pack's: the whole spray at each
// start of the emitter, none after it.
class SplashBursts {
public:
    Object* Make(PowerPlayfield& field) {
        Object* o = field.Make(field.NextId());
        o->SetStateFlag(Object::kStateVisible, true);
        auto* burst = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
        // If no system could be allocated the object is returned without an emitter. Count then
        // falls short of 3, and the test stops there instead of passing because nothing sprays.
        if (burst != nullptr) {
            burst->SetSynchronousUpdate(true);
            burst->SetMaxParticles(48);
            // A full initial fill with an emission rate of 0 puts all 48 particles out when the
            // emitter starts and adds none later.
            burst->SetInitialFill(1.0f);
            burst->SetEmissionRate(0.0f);
            burst->SetSpeed(0.15f);
            burst->SetLife(0.3f);
            mEmitters.Give(o, {burst});
        }
        return o;
    }
    void Step(float dt) { mEmitters.Step(dt); }
    // The splashes holding a spray, or whose emitter would make one.
    std::vector<std::string> Spraying(const PowerPlayfield& field) const {
        std::vector<std::string> out;
        for (Object* o : mEmitters.Effected()) {
            const GFXParticleSystemInstance* emitter = PowerEmitters::Sfx(o)->GetParticleSystemAt(0);
            // Either sign is enough: particles still alive after the emitter was stopped, or an
            // emitter left on that has no particle at the moment. A splash counts as quiet when
            // both are gone.
            if (emitter->GetLiveParticleCount() > 0 || !emitter->IsEmissionOff()) {
                out.push_back(field.O(o));
            }
        }
        return out;
    }
    size_t Count() const { return mEmitters.Effected().size(); }

private:
    PowerEmitters mEmitters;
};

// A rain's splashes wait in its pool where they were made, the scene's
// origin, where the mission's camera stands behind a first game's
// objective pop-up. A new one sprays nothing there, and the restart puts
// out the sprays the last game's rain put down, so that the new game waits
// as the first one did.
TEST(PowerRain, PooledSplashesSprayNeitherAtTheStartNorAfterARestart) {
    PowerPlayfield field;
    SplashBursts splashes;
    // The rain makes its splashes through this alias while the flow runs. The factory holds
    // references to field and splashes, so both must outlive every tick.
    field.DefineAlias("Plock", [&field, &splashes] { return splashes.Make(field); });
    Object* target = field.Make(0x600);
    Object* manager = field.Make(0x500);
    Object* rain = field.Make(0x520);
    // Here the rain builds its own parts instead of having them written in. The order matters: the
    // first sub-object is the impact sensor, the second the raining effect. Sub-objects, splash
    // number and model name are all in place before the first tick.
    field.SetSubObjects(rain, {field.Make(0x521), field.Make(0x522)});
    field.AttachModel(rain, kPowerRainAI);
    field.SetVar(rain, kPowerRainAI, "nNbPlocks", Arg::Number(3));
    field.SetVar(rain, kPowerRainAI, "sPlockModelName", Arg::Text("Plock"));
    // The flow and the emitters are stepped separately, so both must advance in each frame. A run
    // of exactly kFrame makes one pass, since t then equals the limit.
    const auto run = [&field, &splashes](float seconds) {
        for (float t = 0.0f; t < seconds; t += FlowModelHost::kFrame) {
            field.flow.Tick();
            splashes.Step(FlowModelHost::kFrame);
        }
    };
    run(0.5f);
    // The three splashes must exist before their silence means anything; with none made, the empty
    // list below would pass too.
    ASSERT_EQ(splashes.Count(), 3u);
    EXPECT_EQ(splashes.Spraying(field), std::vector<std::string>{}) << "new splashes spray where they were made";

    field.SendNow(rain, kPowerRainAI, "onInitPower",
                  {Arg::Text("Rain"), Arg::ObjectRef(manager), Arg::ObjectRef(field.powerManager), Arg::Number(1),
                   Arg::Number(1), Arg::Number(2), Arg::Number(5), Arg::Number(10), Arg::Number(15), Arg::Number(1)});
    field.Place(target, 10, 0, 0);
    field.SendNow(rain, kPowerRainAI, "onLaunchPower", {Arg::Number(0), Arg::ObjectRef(target), Arg::Number(1)});
    // Splashes from the first second on, one every quarter second.
    run(2.0f);
    ASSERT_EQ(field.State(rain, kPowerRainAI), "raining");
    ASSERT_EQ(splashes.Spraying(field).size(), 3u);

    field.SendNow(rain, kPowerRainAI, "onReset");
    // One frame is all the reset gets, so it must remove the particles already in the air as well
    // as stop the emitters; a splash with living particles would still be listed.
    run(FlowModelHost::kFrame);
    EXPECT_EQ(splashes.Spraying(field), std::vector<std::string>{}) << "the last game's splashes spray on";
}

}  // namespace
