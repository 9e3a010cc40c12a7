// The lightning bolt: the launcher's pool and fixed bolts, and a bolt's
// parts, launch and the start of its strike. The pools are written as the
// bolts' creation would leave them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BoltRig.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Vec = PowerPlayfield::Vec;

// A launcher with two pooled bolts and two fixed ones (objects without a
// model: their launches land in the trace).
class BoltManagerRig {
public:
    // The four bolts are 0x510 to 0x513, which print as o1296 to o1299; the tests find their
    // launches by the prefix "now o129". As they have no model, none of them reports its own end,
    // and a test has to send onEndBolt itself.
    BoltManagerRig() {
        target = field.Make(0x600);
        manager = field.MakeWithModel(0x500, kPowerBoltManagerAI);
        for (u32 i = 0; i < 4; ++i) {
            bolts.push_back(field.Make(0x510 + i));
        }
        field.flow.Tick();
        // Written after the first tick, so nothing the manager's model sets up in that tick can
        // replace these tables.
        field.SetObjects(manager, kPowerBoltManagerAI, "tBoltPoolLevel1", {bolts[0], bolts[1]});
        // Level 1 uses the first entry and level 2 the second, while level 0 draws from the pool
        // above.
        field.SetObjects(manager, kPowerBoltManagerAI, "tBoltFromLevel2", {bolts[2], bolts[3]});
        field.SetVar(manager, kPowerBoltManagerAI, "sPowerName", Arg::Text("Bolt"));
        field.SetVar(manager, kPowerBoltManagerAI, "hPowerManager", Arg::ObjectRef(field.powerManager));
        field.ClearLog();
        field.flow.ClearTrace();
    }
    // Takes the level as a script value rather than a number, so that a test can also pass a text.
    void Launch(const Arg& level) {
        field.SendNow(manager, kPowerBoltManagerAI, "onLaunchPower", {level, Arg::ObjectRef(target)});
    }
    // The trace line of a launch that the manager passes on at once, marked "now" instead of
    // "send". The level is given in the trace's own form, such as "n:0".
    std::string Start(Object* bolt, const std::string& level, int count) const {
        return "now " + field.O(bolt) + " PowerBoltAI.onLaunchPower(" + level + ", " + field.O(target) +
               ", n:" + std::to_string(count) + ")";
    }

    PowerPlayfield field;
    Object* target = nullptr;
    Object* manager = nullptr;
    std::vector<Object*> bolts;
};

const char* const kChallenge = "send u0 ChallengeAI.onUpdateChallenge(s:nightBringer, n:1)";

// Six launches give five starts. Level 0 takes the pooled bolts from the front, and the running
// number goes up across all levels, from 1 to 5. The launch at level 3 gets no number, no
// challenge and no warning.
TEST(PowerBoltManager, EachLevelStartsItsBoltNumberedAndCountsTheChallenge) {
    BoltManagerRig rig;
    rig.Launch(Arg::Number(0));
    rig.Launch(Arg::Number(0));
    rig.Launch(Arg::Number(1));
    rig.Launch(Arg::Number(2));
    rig.Launch(Arg::Number(2));  // a fixed bolt still running is started again
    rig.Launch(Arg::Number(3));  // no fixed bolt: dropped silently
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"now o129", "send u0"}),
              (std::vector<std::string>{
                  rig.Start(rig.bolts[0], "n:0", 1), kChallenge, rig.Start(rig.bolts[1], "n:0", 2), kChallenge,
                  rig.Start(rig.bolts[2], "n:1", 3), kChallenge, rig.Start(rig.bolts[3], "n:2", 4), kChallenge,
                  rig.Start(rig.bolts[3], "n:2", 5), kChallenge}));
    EXPECT_EQ(rig.field.Var(rig.manager, kPowerBoltManagerAI, "nPowerCount"), "n:5");
    EXPECT_TRUE(rig.field.Items(rig.manager, kPowerBoltManagerAI, "tBoltPoolLevel1").empty());
    // Four different bolts were started, but just the two from the pool are entered as active; the
    // fixed ones stay in their own table.
    EXPECT_EQ(rig.field.HashSize(rig.manager, kPowerBoltManagerAI, "htActiveBolts"), 2);
    EXPECT_TRUE(rig.field.Log(1).empty());
}

// A launch that starts nothing must leave the count at 0 and the challenge alone, and must log
// exactly one warning. That sets a half level or a text apart from level 3, which is dropped
// without a word.
TEST(PowerBoltManager, AnEmptyPoolOrABadLevelStartsNothing) {
    const struct {
        const char* name;
        Arg level;
        const char* warning;
    } rows[] = {
        {"empty pool", Arg::Number(0), "PowerBoltManagerAI.onLaunchPower: no more bolt available in the pool"},
        {"half a level", Arg::Number(0.5f), nullptr},
        {"a text", Arg::Text("x"), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BoltManagerRig rig;
        // Emptied for each row, though it only matters for level 0.
        rig.field.SetObjects(rig.manager, kPowerBoltManagerAI, "tBoltPoolLevel1", {});
        rig.Launch(row.level);
        rig.field.flow.Tick();
        EXPECT_TRUE(rig.field.Lines({"now o129", "send u0"}).empty());
        EXPECT_EQ(rig.field.Var(rig.manager, kPowerBoltManagerAI, "nPowerCount"), "n:0");
        const std::vector<std::string> warnings = rig.field.Log(1);
        ASSERT_EQ(warnings.size(), 1u);
        // A null warning means that the row checks the number of warnings but not the wording.
        if (row.warning != nullptr) {
            EXPECT_EQ(warnings[0], row.warning);
        }
    }
}

// Ends the pooled bolt twice and a fixed bolt once. The power manager hears of all three, but the
// pool gets the first bolt back a single time, at the end behind the one that never left. The
// fixed bolt is not pooled.
TEST(PowerBoltManager, AnEndPoolsKnownBoltsAndAlwaysReachesThePowerManager) {
    BoltManagerRig rig;
    rig.Launch(Arg::Number(0));
    rig.Launch(Arg::Number(1));
    for (Object* bolt : {rig.bolts[0], rig.bolts[0], rig.bolts[2]}) {
        const u32 id = bolt == rig.bolts[2] ? 0x512 : 0x510;
        rig.field.SendNow(rig.manager, kPowerBoltManagerAI, "onEndBolt", {Arg::Text(PowerPlayfield::IDString(id))});
    }
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o2304"}),
              std::vector<std::string>(3, "send o2304 PowerManagerAI.onEndPower(s:Bolt, n:2)"));
    EXPECT_EQ(rig.field.Items(rig.manager, kPowerBoltManagerAI, "tBoltPoolLevel1"),
              (std::vector<std::string>{rig.field.O(rig.bolts[1]), rig.field.O(rig.bolts[0])}));
    EXPECT_EQ(rig.field.Items(rig.manager, kPowerBoltManagerAI, "tBoltFromLevel2").size(), 2u);
    EXPECT_EQ(rig.field.HashSize(rig.manager, kPowerBoltManagerAI, "htActiveBolts"), 0);
}

// A bolt object with its launch.
class LaunchRig : public BoltRig {
public:
    using BoltRig::BoltRig;
    // The target has to be placed before the launch, because the bolt copies its position into
    // vCurrentTarget while handling the message.
    void Launch(float level, Vec at, float count = 1) {
        field.Place(target, at.x, at.y, at.z);
        field.SendNow(bolt, kPowerBoltAI, "onLaunchPower",
                      {Arg::Number(level), Arg::ObjectRef(target), Arg::Number(count)});
    }
    std::string B() const { return field.O(bolt); }
};

// The light is the optional fourth part. With it, init stores its colour and switches it off;
// without it, hLight is nil, the colour table is empty and no light call is made. The other parts
// must be found either way.
TEST(PowerBolt, InitTakesItsPartsAndTheLightWhenThereIsOne) {
    for (const bool withLight : {true, false}) {
        SCOPED_TRACE(withLight ? "four parts" : "three parts");
        LaunchRig rig(withLight, {Slot::light_setActive});
        // Object ids print in decimal, so 0x514 is expected as o:1300, the same light that the
        // trace calls o1300.
        EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "hLight"), withLight ? "o:" + std::to_string(0x514) : "nil");
        const std::vector<std::string> colour = {"n:0.2", "n:0.4", "n:1"};
        EXPECT_EQ(rig.field.Items(rig.bolt, kPowerBoltAI, "vLightColor"),
                  withLight ? colour : std::vector<std::string>{});
        EXPECT_EQ(
            rig.field.Lines({"call light.setActive"}),
            withLight ? std::vector<std::string>{"call light.setActive(o1300, b:0)"} : std::vector<std::string>{});
        EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "hImpactSensor"), "o:" + std::to_string(0x511));
        EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "hExplosion"), "o:" + std::to_string(0x512));
        EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "hBoltRenderer"), "o:" + std::to_string(0x513));
        EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "hLightManager"), "o:" + std::to_string(0x301));
        // The sensor is handed the bolt itself, o1296.
        EXPECT_EQ(rig.field.Lines({"send o1297"}),
                  (std::vector<std::string>{"send o1297 PowerGeneric_ImpactSensorAI.onInitByPower(o1296)"}));
        EXPECT_EQ(rig.field.Items(rig.bolt, kPowerBoltAI, "tEnergyLevel"),
                  (std::vector<std::string>{"n:8", "n:16", "n:24"}));
        EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "nPlayerId"), "n:1");
    }
}

// Follows a level 1 launch with count 4 from the message to the first running frame. What the
// message changes at once is checked before the tick; the effects and the move are checked after
// it.
TEST(PowerBolt, ALaunchSoundsMovesAndStartsTheStrikeInOrder) {
    LaunchRig rig(true, {Slot::sfx_stopAllParticleEmitters, Slot::sfx_startAllParticleEmitters, Slot::light_setColor,
                         Slot::light_setActive});
    rig.field.Place(rig.bolt, 0, 50, 0);
    Object* unit = rig.field.AddUnit(0x800, {1, 0, 1}, {0, 0, 0, 4});
    // Caught before the launch, to show that launching empties the table: the size is 0 below.
    rig.field.SendNow(rig.bolt, kPowerBoltAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(21)});
    rig.field.flow.ClearTrace();
    rig.Launch(1, {3, 0, -2}, 4);
    // Level 1 picks the second of the energies 8, 16 and 24.
    EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "nCurrentEnergy"), "n:16");
    EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "nPowerCount"), "n:4");
    EXPECT_EQ(rig.field.HashSize(rig.bolt, kPowerBoltAI, "htCharacterHit"), 0);
    EXPECT_EQ(rig.field.Items(rig.bolt, kPowerBoltAI, "vCurrentTarget"),
              (std::vector<std::string>{"n:3", "n:0", "n:-2"}));
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.bolt, kPowerBoltAI), "running");
    // The power's name followed by the launch count, so that bolts running at the same time have
    // different rumble keys. The end of the run stops the effect under the same key.
    EXPECT_EQ(rig.field.Var(rig.bolt, kPowerBoltAI, "sRumbleKey"), "s:Bolt4");
    const std::string id = PowerPlayfield::IDString(0x510);
    // The running state's first frame follows: the light's flicker.
    std::vector<std::string> lines = rig.field.Lines({"send", "call"});
    // Eleven lines belong to the start and the twelfth is the first flicker. That one is checked
    // by its prefix and removed, since its colour depends on the frame's time.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.back().rfind("call light.setColor(o1300, ", 0), 0u);
    lines.pop_back();
    // The order shows when the bolt moves: the sound still carries its old place (0, 50, 0), while
    // the impact goes to the aim point (3, 0, -2). The light gets its full colour before it is
    // switched on, and the emitters are stopped before they are started again.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:0, b:0, n:0, n:50, n:0)",
                         "send o770 CameraController.onRandomShake(s:PowerBolt" + id + ", n:0.2, n:25)",
                         "send o770 CameraController.onAddAmortizedCameraMovement(n:0, n:0.35, n:0, n:8, n:0.4, n:0.8)",
                         "send u1 VibrationAI.onAddConstantEffect(s:Bolt4, n:0.3, n:0.3)",
                         "send o1299 LineRenderer.onStart(n:1)",
                         "send o769 LightManager.onAddEffect(s:LightningBolt)",
                         "call light.setColor(o1300, n:0.2, n:0.4, n:1)",
                         "call light.setActive(o1300, b:1)",
                         "call sfx.stopAllParticleEmitters(o1298)",
                         "call sfx.startAllParticleEmitters(o1298)",
                         "send o1297 PowerGeneric_ImpactSensorAI.onStartImpact(n:3, n:0, n:-2)",
                     }));
    // The bolt and its light have both moved to the aim point.
    const Vec at = rig.field.Position(rig.bolt);
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.z, -2.0f);
    EXPECT_EQ(rig.field.Position(rig.light).x, 3.0f);
}

// The rumbles share the time left after taking one duration off the 1.2 s. The step is that time
// divided by count + 1, and each rumble is drawn within half a step of its multiple. For count 2
// and duration 0.5 the step is 0.7 / 3 = 0.2333, so the draws run from 0.1167 to 0.35 and from
// 0.35 to 0.5833.
TEST(PowerBolt, StrikeRumblesAreSpreadOverTheBoltLessOneRumble) {
    // Level items: left, right, duration, count. The bolt lasts 1.2 s.
    const struct {
        const char* name;
        float level;
        // Four items per level, so level n starts at item 4 * n. The zeros in the level 2 row
        // would give no rumble if the wrong items were read.
        std::vector<float> boost;
        std::vector<float> random;  // the draws, in order
        std::vector<std::string> draws;
        std::vector<std::string> blasts;
    } rows[] = {
        {"count 0", 0, {0.5f, 0.5f, 0.2f, 0}, {}, {}, {}},
        {"count 1: one within half a step of 0.5",
         0,
         {0.5f, 0.6f, 0.2f, 1},
         {0.3f},
         {"(n:0.25, n:0.75)"},
         {"(n:0.5, n:0.6, n:0.2)"}},
        {"level 2 reads items 8-11",
         2,
         {0, 0, 0, 0, 0, 0, 0, 0, 0.9f, 0.8f, 0.5f, 2},
         {0.2f, 0.6f},
         {"(n:0.116667, n:0.35)", "(n:0.35, n:0.583333)"},
         {"(n:0.9, n:0.8, n:0.5)", "(n:0.9, n:0.8, n:0.5)"}},
        {"a rumble as long as the bolt posts none", 0, {0.5f, 0.5f, 1.2f, 3}, {}, {}, {}},
        {"the count is clamped to 32", 0, {0.1f, 0.1f, 0.0f, 100}, {}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchRig rig(true, {Slot::math_random});
        rig.field.SetTable(rig.bolt, kPowerBoltAI, "tVibrationBoostData", row.boost);
        // Queued before the launch, because the times are drawn when the bolt starts.
        rig.field.flow.QueueRandom(row.random);
        rig.field.flow.ClearTrace();
        rig.Launch(row.level, {0, 0, 0});
        // Long enough for the latest time any listed range allows, 0.75 s, and still short of the
        // bolt's end.
        rig.field.flow.RunFor(1.0f);
        const std::vector<std::string> draws = rig.field.Lines({"call math.random"});
        const std::vector<std::string> blasts = rig.field.Lines({"send u1 VibrationAI.onAddBlastEffect"});
        // Only the number of draws matters here: 100 asked for, 32 made. The row lists no draws,
        // so the comparison below must be skipped.
        if (std::string(row.name) == "the count is clamped to 32") {
            EXPECT_EQ(draws.size(), 32u);
            continue;
        }
        std::vector<std::string> expectedDraws;
        for (const std::string& d : row.draws) {
            expectedDraws.push_back("call math.random" + d);
        }
        std::vector<std::string> expectedBlasts;
        for (const std::string& b : row.blasts) {
            expectedBlasts.push_back("send u1 VibrationAI.onAddBlastEffect" + b);
        }
        EXPECT_EQ(draws, expectedDraws);
        EXPECT_EQ(blasts, expectedBlasts);
    }
}

// The bolt is never launched here: it keeps track of touching units while idle too. A second touch
// by the same unit plays the animation again but adds no second entry, and a second leave changes
// nothing, so only b remains.
TEST(PowerBolt, UnitsTouchingTheSensorAreKeptUntilTheyLeave) {
    LaunchRig rig;
    Object* a = rig.field.AddUnit(0x800, {1, 0, 1}, {0, 0, 0, 4});
    Object* b = rig.field.AddUnit(0x801, {2, 0, 1}, {0, 0, 0, 4});
    rig.field.flow.ClearTrace();
    for (Object* unit : {a, b, a}) {
        rig.field.SendNow(rig.bolt, kPowerBoltAI, "onCharacterCollision", {Arg::ObjectRef(unit), Arg::Number(21)});
    }
    rig.field.SendNow(rig.bolt, kPowerBoltAI, "onCharacterCollisionEnd", {Arg::ObjectRef(a), Arg::Number(21)});
    rig.field.SendNow(rig.bolt, kPowerBoltAI, "onCharacterCollisionEnd", {Arg::ObjectRef(a), Arg::Number(21)});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o2048", "send o2049"}),
              (std::vector<std::string>{"send o2048 CharacterAI.onPlayResistAnim(n:2, b:0, n:3)",
                                        "send o2049 CharacterAI.onPlayResistAnim(n:2, b:0, n:3)",
                                        "send o2048 CharacterAI.onPlayResistAnim(n:2, b:0, n:3)"}));
    EXPECT_EQ(rig.field.HashSize(rig.bolt, kPowerBoltAI, "htCharacterHit"), 1);
}

// The reset arrives long before the 1.2 s are over, so the return to idle comes from the reset.
// The bolt is checked to be running first, since it would also be idle if it had never started.
TEST(PowerBolt, AResetEndsTheStrike) {
    LaunchRig rig;
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    ASSERT_EQ(rig.field.State(rig.bolt, kPowerBoltAI), "running");
    rig.field.SendNow(rig.bolt, kPowerBoltAI, "onReset");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.bolt, kPowerBoltAI), "idle");
}

}  // namespace
