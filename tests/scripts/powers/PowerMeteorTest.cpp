// The meteor shower: the launcher's pools, aim, storm timing, explosions
// and end; and one meteor's launch, flight, explosion and blast. Meteors
// are real PowerMeteors_MeteorAI objects made by the launcher's creation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerFires.h"
#include "PowerTraceValues.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Vec = PowerPlayfield::Vec;

constexpr const char* kPowerMeteorsAI = "PowerMeteorsAI";
constexpr const char* kMeteor = "PowerMeteors_MeteorAI";

// Values the rig writes into the launcher before its pools are made. counts is a range over the
// power ratio: {5, 15} asks for 5 meteors at ratio 0 and about 15 at ratio 1. heatWave is no
// variable of the launcher; it decides whether the rig's explosions get a child object.
struct MeteorSettings {
    float meteors = 4;
    float explosions = 3;
    std::vector<float> counts = {5, 15};
    float duration = 10;
    float angle = 30;
    bool heatWave = true;
};

// A meteor shower for player 1 (fire: arcane 0; energies 10 to 20), the
// player's camera at (0, 10, -20), and the meteors and explosions it made.
class StormRig {
public:
    // Objects get fixed ids, which the trace prints in decimal: 0x300 is o768, 0x301 is o769 and
    // the launcher's 0x500 is o1280. The expected lines of the tests depend on them, so changing
    // an id here means changing those texts.
    explicit StormRig(const MeteorSettings& s = {}) {
        field.Tag("TowerManager", tower = field.Make(0x300));
        field.Tag("SceneManager", manager = field.Make(0x301));
        field.Tag("Camera_Player1", camera = field.Make(0x302));
        field.Place(camera, 0, 10, -20);
        field.flow.OverrideSlot(Slot::user_getActiveCamera, [this](i32, const Value*, Value* r) {
            r[0] = field.Handle(camera);
            return 1;
        });
        // Both aliases must be defined before the launcher runs, since its creation makes the
        // pools through them. Each call keeps the new object in a vector, in the order of making,
        // which lets a test name the first meteor as meteors[0].
        field.DefineAlias("PowerMeteors_Meteor", [this] {
            Object* meteor = field.Make(field.NextId());
            std::vector<Object*> parts;
            // The order of the parts matters: 0 is the mesh, 1 the trail and 2 the impact sensor,
            // the same order MeteorRig uses. The mesh is not kept.
            for (int i = 0; i < 3; ++i) {
                parts.push_back(field.Make(field.NextId()));
            }
            field.SetSubObjects(meteor, parts);
            field.AttachModel(meteor, kMeteor);
            meteors.push_back(meteor);
            trails.push_back(parts[1]);
            sensors.push_back(parts[2]);
            return meteor;
        });
        // The flag is copied into the lambda because s may be the temporary default argument,
        // which is gone once the constructor ends, while the alias lives on in the field.
        field.DefineAlias("PowerMeteors_Explosion", [this, heat = s.heatWave] {
            Object* explosion = field.Make(field.NextId());
            if (heat) {
                field.SetSubObjects(explosion, {field.Make(field.NextId())});
            }
            explosions.push_back(explosion);
            return explosion;
        });
        power = field.MakeWithModel(0x500, kPowerMeteorsAI);
        // The settings are written between making the launcher and the first tick, so that the
        // creation finds them. Written after the tick, the pool sizes would come too late.
        field.SetVar(power, kPowerMeteorsAI, "nNbMeteorsInPool", Arg::Number(s.meteors));
        field.SetVar(power, kPowerMeteorsAI, "nNbExplosionsInPool", Arg::Number(s.explosions));
        field.SetTable(power, kPowerMeteorsAI, "tRangeNbMeteors", s.counts);
        field.SetVar(power, kPowerMeteorsAI, "nMeteorStormDuration", Arg::Number(s.duration));
        field.SetVar(power, kPowerMeteorsAI, "nAngleToTheVertical", Arg::Number(s.angle));
        field.flow.Tick();
        field.SendNow(power, kPowerMeteorsAI, "onInitPower",
                      {Arg::Text("MeteorShower"), Arg::ObjectRef(field.powerManager), Arg::Number(0), Arg::Number(3),
                       Arg::Number(2), Arg::Number(10), Arg::Number(20)});
        // The messages to the sensors and meteors are sent during this start-up. They are saved in
        // bindings and inits before the trace is cleared, which leaves each test with only the
        // lines it causes itself.
        field.flow.Tick();
        bindings = field.Lines({"send "}, ".onInitByPower(");
        inits = field.Lines({"send "}, ".onInitMeteor(");
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // Delivers the launch at once, without waiting for a tick, with a gesture to the right unless
    // told otherwise. The change to the running state still takes one tick.
    void Launch(Vec at, float gx = 1, float gy = 0, bool autoAim = false) {
        field.SendNow(power, kPowerMeteorsAI, "onLaunchPower",
                      {Arg::Number(at.x), Arg::Number(at.y), Arg::Number(at.z), Arg::Number(gx), Arg::Number(gy),
                       Arg::Boolean(autoAim)});
    }
    std::string State() { return field.State(power, kPowerMeteorsAI); }
    // A request is the launcher's message to itself; a launch is what a meteor then receives. With
    // an empty pool a request brings no launch, so the two counts can differ.
    std::vector<std::string> Requests() const { return field.Lines({"send o1280 PowerMeteorsAI.onLaunchMeteor"}); }
    std::vector<std::string> Launches() const { return field.Lines({"send "}, "PowerMeteors_MeteorAI.onLaunch("); }

    PowerPlayfield field;
    Object* tower = nullptr;
    Object* manager = nullptr;
    Object* camera = nullptr;
    Object* power = nullptr;
    std::vector<Object*> meteors;
    std::vector<Object*> trails;
    std::vector<Object*> sensors;
    std::vector<Object*> explosions;
    std::vector<std::string> bindings;
    std::vector<std::string> inits;
};

TEST(PowerMeteorShower, CreationMakesBothPoolsAndInitialisationTellsEachMeteorItsLauncher) {
    StormRig rig;
    PowerPlayfield& f = rig.field;
    ASSERT_EQ(rig.meteors.size(), 4u);
    EXPECT_EQ(rig.explosions.size(), 3u);
    EXPECT_EQ(f.Items(rig.power, kPowerMeteorsAI, "tMeteorPool").size(), 4u);
    EXPECT_EQ(f.Items(rig.power, kPowerMeteorsAI, "tExplosionPool").size(), 3u);
    ASSERT_EQ(rig.bindings.size(), 4u);
    ASSERT_EQ(rig.inits.size(), 4u);
    // Meteors, sensors and both message lists are compared by index, so this also checks that the
    // launcher goes through its pool in the order of creation.
    for (size_t i = 0; i < 4; ++i) {
        const std::string m = f.O(rig.meteors[i]);
        // The sensor reports to its meteor, contact ends left out.
        EXPECT_EQ(rig.bindings[i],
                  "send " + f.O(rig.sensors[i]) + " PowerGeneric_ImpactSensorAI.onInitByPower(" + m + ")");
        EXPECT_EQ(rig.inits[i], "send " + m + " PowerMeteors_MeteorAI.onInitMeteor(o1280, n:0)");
        EXPECT_EQ(f.Var(rig.meteors[i], kMeteor, "nPlayerId"), "n:1");
        EXPECT_EQ(f.Var(rig.meteors[i], kMeteor, "hMeteorPower"), "o:1280");
    }
    // Ends of the energy range handed over with onInitPower. The light manager below is object
    // 0x301, found under the tag SceneManager.
    EXPECT_EQ(f.Items(rig.power, kPowerMeteorsAI, "tRangeEnergy"), (std::vector<std::string>{"n:10", "n:20"}));
    EXPECT_EQ(f.Var(rig.power, kPowerMeteorsAI, "hLightManager"), "o:769");
}

TEST(PowerMeteorShower, TheFallTiltsTowardsTheGestureOrTheWorldsAxis) {
    // F = normalize(0, -10, 20): ground right (-F.z, 0, F.x), forward
    // (F.x, 0, F.z).
    const float fz = 20.0f / std::sqrt(500.0f);
    // Each axis is the ground direction d of the tilt turned into (-d.z, 0, d.x). A gesture to the
    // right gives d = (-0.894, 0, 0) and so the axis (0, 0, -0.894). With auto-aim d runs from the
    // aim point (5, 0, 5) to the world's axis, (-5, 0, -5), which gives (5, 0, -5) whatever the
    // gesture. The axes are not unit vectors.
    const struct {
        const char* name;
        float gx, gy;
        bool autoAim;
        std::vector<float> axis;
    } rows[] = {
        {"gesture right", 1, 0, false, {0, 0, -fz}},
        {"gesture forward", 0, 1, false, {-fz, 0, 0}},
        {"auto-aim", 1, 0, true, {5, 0, -5}},
        {"auto-aim whatever the gesture", 0, 1, true, {5, 0, -5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StormRig rig;
        rig.field.flow.TraceSlots({Slot::object_resetRotation, Slot::object_rotateAxisAngle});
        // A ratio left over from an earlier use. Without it the check for 0 after the launch would
        // prove nothing.
        rig.field.SetVar(rig.power, kPowerMeteorsAI, "nCurrentQTERatio", Arg::Number(0.5f));
        rig.Launch({5, 0, 5}, row.gx, row.gy, row.autoAim);
        PowerPlayfield& f = rig.field;
        std::vector<float> axis;
        for (const std::string& item : f.Items(rig.power, kPowerMeteorsAI, "vMeteorsRotationAxis")) {
            axis.push_back(Numbers(item).at(0));
        }
        ExpectNear(axis, row.axis);
        const std::vector<std::string> calls = f.Lines({"call"});
        ASSERT_EQ(calls.size(), 2u);
        // The old rotation has to be cleared before the new turn; otherwise the tilt of a second
        // launch would add to that of the first.
        EXPECT_EQ(calls[0], "call object.resetRotation(o1280, n:0)");
        std::vector<float> turn = Numbers(calls[1]);
        // The axis is followed by the angle, 30 degrees from the settings.
        ExpectNear(turn, {row.axis[0], row.axis[1], row.axis[2], 30, 0});
        // The launcher itself moves to the aim point, besides keeping it in vCursorPosition.
        const Vec p = f.Position(rig.power);
        ExpectNear({p.x, p.y, p.z}, {5, 0, 5});
        EXPECT_EQ(f.Items(rig.power, kPowerMeteorsAI, "vCursorPosition"),
                  (std::vector<std::string>{"n:5", "n:0", "n:5"}));
        EXPECT_EQ(f.Var(rig.power, kPowerMeteorsAI, "nPowerCount"), "n:1");
        EXPECT_EQ(f.Var(rig.power, kPowerMeteorsAI, "nCurrentQTERatio"), "n:0");
        f.flow.Tick();
        EXPECT_EQ(rig.State(), "running");
    }
}

TEST(PowerMeteorShower, TheStormAsksItsMeteorsEvenlyAndEndsOnTime) {
    // The duration is 10 s in each row. Ratio 1 allows 14 to 16 requests around the 15 asked for,
    // as intervals are stretched to whole frames. A count of zero or below asks for no meteor, yet
    // the storm still lasts its full time and reports its end.
    const struct {
        const char* name;
        std::vector<float> counts;
        bool ratioOne;
        int low, high;
    } rows[] = {
        {"ratio 0", {5, 15}, false, 5, 5},
        {"ratio 1 before the first frame", {5, 15}, true, 14, 16},
        {"no meteors", {0, 0}, false, 0, 0},
        {"a negative count", {-3, -3}, false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MeteorSettings s;
        s.counts = row.counts;
        // Twenty meteors cover even the 16 requests allowed at ratio 1 when none comes back, so
        // the pool cannot run dry here.
        s.meteors = 20;
        StormRig rig(s);
        rig.field.flow.TraceSlots({Slot::debug_drawLine});
        rig.Launch({5, 0, 5});
        if (row.ratioOne) {
            // The ratio has to arrive before the first running frame to shape the whole storm; the
            // launch itself has just set it back to 0.
            rig.field.SendNow(rig.power, kPowerMeteorsAI, "onSetPowerRatio", {Arg::Number(1)});
        }
        // The first tick enters the running state, the second is the first running frame, in which
        // the first request is sent.
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        if (row.low > 0) {
            // The first on the first running frame.
            EXPECT_EQ(rig.Requests().size(), 1u);
        }
        // Brackets the end: with the two ticks above, 9.93 s have passed here and the storm still
        // runs; 0.2 s later, at 10.13 s, it is over.
        rig.field.flow.RunFor(9.9f);
        EXPECT_EQ(rig.State(), "running");
        rig.field.flow.RunFor(0.2f);
        EXPECT_EQ(rig.State(), "idle");
        const int asked = static_cast<int>(rig.Requests().size());
        EXPECT_GE(asked, row.low);
        EXPECT_LE(asked, row.high);
        EXPECT_EQ(rig.field.Lines({"send o2304"}),
                  (std::vector<std::string>{"send o2304 PowerManagerAI.onEndPower(s:MeteorShower, n:1)"}));
        // One red line per running frame, aim point to aim point + 3 axis.
        const std::vector<std::string> lines = rig.field.Lines({"call debug.drawLine"});
        // 10 s at 60 frames are 600 frames, and one more passes before the end is noticed; the
        // tolerance takes up rounding of the summed frame times.
        EXPECT_NEAR(static_cast<float>(lines.size()), 601.0f, 1.0f);
        const float fz = 20.0f / std::sqrt(500.0f);
        // The end point lies 3 axis lengths from the aim point: z = 5 - 3 * 0.894 = 2.317. The
        // last four numbers are the colour.
        ExpectNear(Numbers(lines.at(0)), {5, 0, 5, 5, 0, 5 - 3 * fz, 1, 0, 0, 1}, 1e-3f);
    }
}

TEST(PowerMeteorShower, RequestsAtRatioZeroComeEveryTwoSecondsRoundedUpToFrames) {
    StormRig rig;
    rig.Launch({0, 0, 0});
    rig.field.flow.Tick();
    std::vector<u32> ticks;
    // Runs past the 10 s of the storm, so a sixth request would be caught as well.
    rig.field.flow.RunFor(10.5f);
    for (const auto& line : rig.field.flow.Trace()) {
        if (line.text.rfind("send o1280 PowerMeteorsAI.onLaunchMeteor", 0) == 0) {
            ticks.push_back(line.tick);
        }
    }
    // 10 s for 5 meteors make an interval of 2 s. Counted from the first request they fall on
    // frames 0, 121, 242, 363 and 484; a sixth, on frame 605, would come after the storm's end at
    // about 601.
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t i = 1; i < ticks.size(); ++i) {
        // 2 s are 120 frames, but the request goes out on the frame after, so the step is 121.
        EXPECT_EQ(ticks[i] - ticks[i - 1], 121u);
    }
}

// With an angle of 0 the fall is vertical, which makes the start point easy to work out: straight
// above the target by nMeteorDistance.
TEST(PowerMeteorShower, EachMeteorIsAimedOnTheDiskAndStartsBackAlongTheFall) {
    MeteorSettings s;
    s.angle = 0;
    StormRig rig(s);
    rig.field.SetVar(rig.power, kPowerMeteorsAI, "nMeteorEffectRadius", Arg::Number(4));
    rig.field.SetVar(rig.power, kPowerMeteorsAI, "nMeteorDistance", Arg::Number(40));
    rig.field.SetVar(rig.power, kPowerMeteorsAI, "nMeteorScaleMin", Arg::Number(0.5f));
    rig.field.SetVar(rig.power, kPowerMeteorsAI, "nMeteorScaleMax", Arg::Number(2));
    rig.field.SetTable(rig.power, kPowerMeteorsAI, "tRangeScale", {2, 3});
    rig.field.SetTable(rig.power, kPowerMeteorsAI, "tRangeExplosionForce", {40, 80});
    rig.Launch({5, 0, 5});
    // r 2, angle 90, scale draw 1.5.
    rig.field.flow.QueueRandom({2, 90, 1.5f});
    // The queued numbers are used up in the order radius, angle, scale by the first request, which
    // falls in the second tick. A further random draw placed before them would shift the three
    // values.
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    ASSERT_EQ(rig.Launches().size(), 1u);
    const std::string line = rig.Launches()[0];
    EXPECT_EQ(line.rfind("send " + rig.field.O(rig.meteors[0]), 0), 0u) << line;
    // Radius 2 at 90 degrees moves the target from (5, 0, 5) to (5, 0, 7), and the distance of 40
    // lifts the start to (5, 40, 7). The scale is the draw 1.5 times 2, the low end of tRangeScale
    // at ratio 0, so 3. Energy 10 and force 40 are low ends as well.
    ExpectNear(Numbers(line), {5, 40, 7, 3, 1, 10, 40});
    // A launched meteor moves from the pool of four to the table of active ones, so that a meteor
    // is in one of the two.
    EXPECT_EQ(rig.field.Items(rig.power, kPowerMeteorsAI, "tMeteorPool").size(), 3u);
    EXPECT_EQ(rig.field.HashSize(rig.power, kPowerMeteorsAI, "htActiveMeteors"), 1);
}

TEST(PowerMeteorShower, AnEmptyPoolSkipsOneMeteorWithAWarningAndTheNextRequestGetsAReturnedOne) {
    MeteorSettings s;
    // 20 meteors in 10 s mean a request about every 0.5 s, more than the pool of four can serve
    // while none comes back.
    s.counts = {20, 20};
    StormRig rig(s);
    for (Object* m : rig.meteors) {
        // A time of 1 since the last collision counts as no contact, so the meteors stay in the
        // air and out of the pool.
        rig.field.SetTimeSinceCollision(m, 1);
    }
    rig.Launch({0, 0, 0});
    // Requests come at about 0, 0.5, 1, 1.5 and 2 s. The first four empty the pool and the fifth
    // finds nothing, which gives one warning and no launch.
    rig.field.flow.RunFor(2.3f);
    EXPECT_EQ(rig.Launches().size(), 4u);
    EXPECT_EQ(rig.field.Log(1),
              (std::vector<std::string>{
                  "PowerMeteorsAI.getAMeteor: no more Meteors available in the pool, increase its size"}));
    // A fresh contact makes the first meteor explode and return before the sixth request at about
    // 2.5 s. The whole run of 2.9 s stays below the flight's time-out of about 3 s, so no other
    // meteor comes back by itself.
    rig.field.SetTimeSinceCollision(rig.meteors[0], 0);
    rig.field.flow.RunFor(0.6f);
    ASSERT_EQ(rig.Launches().size(), 5u);
    EXPECT_EQ(rig.Launches()[4].rfind("send " + rig.field.O(rig.meteors[0]), 0), 0u);
    EXPECT_EQ(rig.field.Log(1).size(), 1u);
}

TEST(PowerMeteorShower, ExplosionsAreUsedInTurnAndTheHeatWaveWaitsForTablets) {
    const struct {
        const char* name;
        bool tablet;
        bool heatChild;
    } rows[] = {{"heat wave", false, true}, {"tablet", true, true}, {"no heat-wave child", false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MeteorSettings s;
        // Eleven impacts on ten explosions use the first one twice, for impacts 0 and 10, and
        // leave the index at 1.
        s.explosions = 10;
        s.heatWave = row.heatChild;
        StormRig rig(s);
        // The flag is set after the pools were made. The tablet row therefore still has heat-wave
        // children, and it is the impact that leaves them unstarted.
        rig.field.SetSessionBool("RunningVariables", "bTabletMode", row.tablet);
        rig.field.flow.TraceSlots({Slot::object_setVisible, Slot::sfx_stopAllParticleEmitters,
                                   Slot::sfx_startAllParticleEmitters, Slot::object_setTranslation});
        for (int i = 0; i < 11; ++i) {
            rig.field.SendNow(rig.power, kPowerMeteorsAI, "onImpact",
                              {Arg::Number(static_cast<float>(i)), Arg::Number(0), Arg::Number(1)});
        }
        const std::string first = rig.field.O(rig.explosions[0]);
        // The emitters are stopped before they are started, so an explosion still burning from its
        // last use begins afresh. The second group, at x = 10, is the reuse by the eleventh
        // impact.
        EXPECT_EQ(rig.field.Lines({"call"}, first),
                  (std::vector<std::string>{
                      "call object.setVisible(" + first + ", b:1)", "call sfx.stopAllParticleEmitters(" + first + ")",
                      "call sfx.startAllParticleEmitters(" + first + ")",
                      "call object.setTranslation(" + first + ", n:0, n:0, n:1, n:0)",
                      "call object.setVisible(" + first + ", b:1)", "call sfx.stopAllParticleEmitters(" + first + ")",
                      "call sfx.startAllParticleEmitters(" + first + ")",
                      "call object.setTranslation(" + first + ", n:10, n:0, n:1, n:0)"}));
        EXPECT_EQ(rig.field.Var(rig.power, kPowerMeteorsAI, "nExplosionIndex"), "n:1");
        // One start for each of the eleven impacts, or none at all when the tablet flag is set or
        // the child is missing.
        EXPECT_EQ(rig.field.Lines({"send "}, "Power_HeatWaveAI.onStart()").size(),
                  !row.tablet && row.heatChild ? 11u : 0u);
    }
}

TEST(PowerMeteorShower, AStoredIndexPastThePoolWrapsAndAnEmptyPoolShowsNothing) {
    MeteorSettings s;
    s.explosions = 3;
    StormRig rig(s);
    rig.field.flow.TraceSlots({Slot::object_setVisible});
    // Valid indices for three explosions are 0 to 2. An index of 3 has to fall back to 0 before
    // the pool is read.
    rig.field.SetVar(rig.power, kPowerMeteorsAI, "nExplosionIndex", Arg::Number(3));
    rig.field.SendNow(rig.power, kPowerMeteorsAI, "onImpact", {Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    EXPECT_EQ(rig.field.Lines({"call"}),
              (std::vector<std::string>{"call object.setVisible(" + rig.field.O(rig.explosions[0]) + ", b:1)"}));
}

// With no explosions there is no index to wrap to. The impact must leave without a call or a
// message, and the meteors' reports may still arrive.
TEST(PowerMeteorShower, AnEmptyExplosionPoolShowsNothing) {
    MeteorSettings none;
    none.explosions = 0;
    StormRig empty(none);
    empty.field.flow.TraceSlots({Slot::object_setVisible});
    empty.field.SendNow(empty.power, kPowerMeteorsAI, "onImpact", {Arg::Number(0), Arg::Number(0), Arg::Number(0)});
    EXPECT_TRUE(empty.field.Lines({"call", "send"}).empty());
}

// Both ways of ending have to send the same closing messages in the same order; a reset that
// skipped one would leave the vibration running or the manager waiting for the end.
TEST(PowerMeteorShower, TheStormEndsInOrderAndAResetEndsItTooWithTheStoredKey) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "to its end");
        MeteorSettings s;
        s.duration = 2;
        s.counts = {1, 1};
        StormRig rig(s);
        for (Object* m : rig.meteors) {
            rig.field.SetTimeSinceCollision(m, 1);
            // A slow fall and no contacts keep the one meteor in the air when the storm ends, so
            // that its treatment can be compared in both cases.
            rig.field.SetVar(m, kMeteor, "nSpeed", Arg::Number(5));
        }
        rig.Launch({0, 0, 0});
        // Three ticks: the running state is entered, the first request goes out, and the meteor
        // takes up its launch. Only then does a reset find it flying.
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        if (reset) {
            rig.field.flow.TraceSlots({Slot::object_setVisible});
            rig.field.Send(rig.power, kPowerMeteorsAI, "onReset");
            rig.field.flow.Tick();
        } else {
            rig.field.flow.RunFor(2.0f);
        }
        const std::vector<std::string> end = rig.field.Lines({"send o2304", "send u1 VibrationAI", "post 1 u0"});
        // The vibration is stopped under the same key, Meteors1, with which it was added. An
        // effect stopped under another key would go on.
        EXPECT_EQ(end, (std::vector<std::string>{
                           "send u1 VibrationAI.onAddConstantEffect(s:Meteors1, n:0.3, n:0.3)",
                           "send o2304 PowerManagerAI.onEndPower(s:MeteorShower, n:1)",
                           "post 1 u0 AchievementsAI.onResetAchievementValue(n:1)",
                           "send u1 VibrationAI.onStopConstantEffect(s:Meteors1)",
                       }));
        // The light outlasts the storm: its stop is missing at this moment and is found after a
        // further 1.05 s.
        EXPECT_TRUE(rig.field.Lines({"send o769 LightManager.onStopEffect"}).empty());
        rig.field.flow.RunFor(1.05f);
        EXPECT_EQ(rig.field.Lines({"send o769"}),
                  (std::vector<std::string>{"send o769 LightManager.onAddEffect(s:MeteorInOut)",
                                            "send o769 LightManager.onStopEffect(s:MeteorInOut)"}));
        const std::string meteor = rig.field.O(rig.meteors[0]);
        if (reset) {
            EXPECT_EQ(rig.field.Lines({"send " + meteor + " PowerMeteors_MeteorAI.onReset"}).size(), 1u);
            // The explosions, and the meshes of every meteor, pooled or not.
            EXPECT_EQ(rig.field.Lines({"call object.setVisible"}, "b:0").size(), 3u + 4u);
            // The flying meteor is back in the pool.
            EXPECT_EQ(rig.field.Items(rig.power, kPowerMeteorsAI, "tMeteorPool").size(), 4u);
        } else {
            // Meteors in the air fly on.
            EXPECT_EQ(rig.field.State(rig.meteors[0], kMeteor), "moving");
        }
    }
}

// The game's restart resets the shower. A meteor back in the pool after
// its explosion keeps the last of its trail's flames (paused, shown): the
// reset puts them out with those of the meteors still falling; the
// explosions go out of sight.
TEST(PowerMeteorShower, RestartPutsOutTheFiresOfMeteorsThatFellAndFall) {
    MeteorSettings s;
    s.duration = 3;
    // Two meteors in 3 s come 1.5 s apart, which allows one to have fallen while the other is
    // still in the air.
    s.counts = {2, 2};
    StormRig rig(s);
    power_fires::TraceEffects(rig.field);
    for (Object* m : rig.meteors) {
        rig.field.SetTimeSinceCollision(m, 1);
        rig.field.SetVar(m, kMeteor, "nSpeed", Arg::Number(5));
    }
    rig.Launch({0, 0, 0});
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    ASSERT_EQ(rig.field.State(rig.meteors[0], kMeteor), "moving");
    // Only the first meteor gets a contact. It explodes and rests in the pool, and the 1.8 s that
    // follow are enough for the second launch at about 1.5 s.
    rig.field.SetTimeSinceCollision(rig.meteors[0], 0);
    rig.field.flow.RunFor(1.8f);
    ASSERT_EQ(rig.field.State(rig.meteors[0], kMeteor), "idle");
    ASSERT_EQ(rig.field.State(rig.meteors[1], kMeteor), "moving");
    // Works out the list anew at each call, so the same check serves before and after the reset.
    // Meteors come first and explosions after them, each in creation order, as the expected list
    // has them.
    const auto burning = [&rig] {
        std::vector<std::string> fires;
        for (size_t i = 0; i < rig.meteors.size(); ++i) {
            if (power_fires::Burns(rig.field, rig.trails[i], {rig.meteors[i]})) {
                fires.push_back(rig.field.O(rig.meteors[i]));
            }
        }
        for (Object* explosion : rig.explosions) {
            if (power_fires::Burns(rig.field, explosion, {})) {
                fires.push_back(rig.field.O(explosion));
            }
        }
        return fires;
    };
    // All three kinds of fire must burn here: a fallen meteor's trail, a falling meteor's trail
    // and an explosion. Without this the empty list after the reset would show nothing.
    ASSERT_EQ(burning(), (std::vector<std::string>{rig.field.O(rig.meteors[0]), rig.field.O(rig.meteors[1]),
                                                   rig.field.O(rig.explosions[0])}));

    rig.field.Send(rig.power, kPowerMeteorsAI, "onReset");
    // The reset reaches the launcher, which passes it on to its meteors; two ticks leave time for
    // both steps.
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(burning(), std::vector<std::string>{});
    EXPECT_EQ(rig.field.Items(rig.power, kPowerMeteorsAI, "tMeteorPool").size(), 4u);
}

TEST(PowerMeteorShower, AnUrnReportedByAMeteorCursesThePower) {
    StormRig rig;
    rig.field.SendNow(rig.power, kPowerMeteorsAI, "onKillAnUrn");
    // This meteor was not launched, so it is already in the pool and not among the active ones.
    // Adding it again would let two requests take the same object.
    rig.field.SendNow(rig.power, kPowerMeteorsAI, "onResetMeteor", {Arg::ObjectRef(rig.meteors[0])});
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o2304"}),
              (std::vector<std::string>{"send o2304 PowerManagerAI.onCursePower(s:MeteorShower)"}));
    // An unknown meteor is never pooled twice.
    EXPECT_EQ(rig.field.Items(rig.power, kPowerMeteorsAI, "tMeteorPool").size(), 4u);
}

// One meteor of a launcher object (no model: its events land in the trace)
// whose power manager is player 1's.
class MeteorRig {
public:
    // The meteor under test is driven directly. Its launcher is a bare object, so messages to it
    // stay in the trace as o1280 lines and nothing reacts to them.
    MeteorRig() {
        field.Tag("TowerManager", tower = field.Make(0x300));
        field.Tag("SceneManager", decals = field.Make(0x301));
        field.Tag("Camera_Player1", camera = field.Make(0x302));
        launcher = field.Make(0x500);
        // Supplies the one variable the launcher lacks for want of a model, hPowerManager. For any
        // other question the answer is false, meaning it is not handled here.
        field.answerVariable = [this](Object* object, const std::string& model, const std::string& variable,
                                      Value* result) {
            if (object != launcher || model != "PowerMeteorsAI" || variable != "hPowerManager") {
                return false;
            }
            *result = field.Handle(field.powerManager);
            return true;
        };
        meteor = field.Make(0x800);
        mesh = field.Make(0x801);
        trail = field.Make(0x802);
        sensor = field.Make(0x803);
        field.SetSubObjects(meteor, {mesh, trail, sensor});
        field.AttachModel(meteor, kMeteor);
        // The model has to be created before onInitMeteor is delivered. The traces of both are
        // then dropped.
        field.flow.Tick();
        field.SendNow(meteor, kMeteor, "onInitMeteor", {Arg::ObjectRef(launcher), Arg::Number(0)});
        field.flow.ClearTrace();
        field.ClearLog();
    }
    // Send puts the launch in the queue, unlike the launcher rig's SendNow, so a test needs a tick
    // before the meteor moves. The arguments after the scale are a fixed 2, the energy and the
    // explosion force of 60.
    void Launch(float scale = 1, float energy = 10, Vec at = {0, 40, 0}) {
        field.Send(meteor, kMeteor, "onLaunch",
                   {Arg::Number(at.x), Arg::Number(at.y), Arg::Number(at.z), Arg::Number(scale), Arg::Number(2),
                    Arg::Number(energy), Arg::Number(60)});
    }
    std::string State() { return field.State(meteor, kMeteor); }
    std::string M() const { return field.O(meteor); }

    PowerPlayfield field;
    Object* tower = nullptr;
    Object* decals = nullptr;
    Object* camera = nullptr;
    Object* launcher = nullptr;
    Object* meteor = nullptr;
    Object* mesh = nullptr;
    Object* trail = nullptr;
    Object* sensor = nullptr;
};

TEST(PowerMeteor, ALaunchSoundsSetsTheFlightAndScalesMeteorAndTrail) {
    MeteorRig rig;
    rig.field.flow.TraceSlots({Slot::object_setTranslation, Slot::object_setScale,
                               Slot::sfx_setParticleEmitterSizeFactorAt, Slot::sfx_getParticleEmitterCount});
    // Pretends the trail has two emitters, so the size factor must be set for the indices 0 and 1.
    rig.field.flow.OverrideSlot(Slot::sfx_getParticleEmitterCount, [](i32, const Value*, Value* r) {
        r[0] = Value::MakeNumber(2);
        return 1;
    });
    rig.Launch(2);
    rig.field.flow.Tick();
    const std::string id = PowerPlayfield::IDString(0x800);
    const std::string m = rig.M();
    const std::string t = rig.field.O(rig.trail);
    // The sound is sent before the meteor is moved, so it carries the old place 0, 0, 0 and not
    // the start at y = 40. Scale 2 then goes to the meteor and to both emitters.
    EXPECT_EQ(rig.field.Lines({"send u1", "call object", "call sfx.set"}),
              (std::vector<std::string>{
                  "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:19, b:0, n:0, n:0, n:0, n:0.8, n:1)",
                  "call object.setTranslation(" + m + ", n:0, n:40, n:0, n:0)",
                  "call object.setScale(" + m + ", n:2, n:2, n:2)",
                  "call sfx.setParticleEmitterSizeFactorAt(" + t + ", n:0, n:2)",
                  "call sfx.setParticleEmitterSizeFactorAt(" + t + ", n:1, n:2)",
              }));
    EXPECT_EQ(rig.State(), "moving");
    EXPECT_EQ(rig.field.Items(rig.meteor, kMeteor, "tDirection"), (std::vector<std::string>{"n:0", "n:-1", "n:0"}));
    EXPECT_EQ(rig.field.Var(rig.meteor, kMeteor, "nCurrentEnergy"), "n:10");
    EXPECT_EQ(rig.field.Var(rig.meteor, kMeteor, "nExplosionForce"), "n:60");
    // A later, smaller launch shrinks them again.
    rig.field.Send(rig.meteor, kMeteor, "onReset");
    rig.field.flow.Tick();
    rig.field.flow.ClearTrace();
    // The scale is set as an absolute value: 1 after 2 gives 1. If it were multiplied onto the
    // last size, meteors taken from the pool again would grow or shrink with each launch.
    rig.Launch(1);
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"call object.setScale"}),
              (std::vector<std::string>{"call object.setScale(" + m + ", n:1, n:1, n:1)"}));
    EXPECT_EQ(rig.field.Lines({"call sfx.set"}).size(), 2u);
}

TEST(PowerMeteor, APhysicsContactExplodesInOrderAtTheContact) {
    MeteorRig rig;
    rig.field.SetTimeSinceCollision(rig.meteor, 1);
    // The contact's normal has length 2 on purpose; the decal below must receive it as (0, 1, 0),
    // brought to length 1.
    rig.field.SetContacts(rig.meteor, {{{1, 0.5f, 2}, {0, 2, 0}}});
    rig.Launch();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "moving");
    // The contact list was there from the start, but it is the time since the collision, now 0,
    // that ends the flight.
    rig.field.SetTimeSinceCollision(rig.meteor, 0);
    rig.field.flow.TraceSlots({Slot::object_setVisible, Slot::sfx_pauseAllParticleEmitters});
    rig.field.flow.ClearTrace();
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "explode");
    const std::string id = PowerPlayfield::IDString(0x800);
    // The impact and the decal use the contact point (1, 0.5, 2), while the sound uses the
    // meteor's own place, still (0, 40, 0). The mesh is hidden and the trail merely paused, which
    // keeps its last particles in sight.
    EXPECT_EQ(rig.field.Lines({"send", "call"}),
              (std::vector<std::string>{
                  "send o768 TowerAI.onPowerHit(o2048, s:PowerMeteors_MeteorAI)",
                  "send o2051 PowerGeneric_ImpactSensorAI.onStartImpact()",
                  "send o770 CameraController.onAddAmortizedCameraMovement(n:0, n:-0.4, n:0, n:8, n:0.4, n:0.8)",
                  "send u1 VibrationAI.onAddBlastEffect(n:0.6, n:0.6, n:0.3)",
                  "call object.setVisible(o2049, b:0)",
                  "call sfx.pauseAllParticleEmitters(o2050)",
                  "send o1280 PowerMeteorsAI.onImpact(n:1, n:0.5, n:2)",
                  "send o769 DecalManagerAI.onStartImpactDecal(n:4, n:1, n:0.5, n:2, n:0, n:1, n:0)",
                  "send u1 SoundManagerAI.onPlaySound(s:" + id + ", n:20, b:0, n:0, n:40, n:0, n:0.8, n:1)",
              }));
}

TEST(PowerMeteor, WithoutContactsOrImpactsTheMeteorExplodesWhereItIs) {
    MeteorRig rig;
    rig.field.SetTimeSinceCollision(rig.meteor, 1);
    rig.Launch();
    // The time-out lies at about 3 s: the meteor still flies after 2.9 s and has exploded by 3.1
    // s. It guarantees that a meteor which hits nothing goes back to the pool.
    rig.field.flow.RunFor(2.9f);
    EXPECT_EQ(rig.State(), "moving");
    rig.field.flow.RunFor(0.2f);
    EXPECT_NE(rig.State(), "moving");
    EXPECT_EQ(rig.field.Log(1), (std::vector<std::string>{"PowerMeteors_MeteorAI: no impact, exploding at time-out"}));
    // Without a contact the meteor's own position stands in for the point, and straight up for the
    // decal's normal.
    EXPECT_EQ(rig.field.Lines({"send o1280 PowerMeteorsAI.onImpact"}),
              (std::vector<std::string>{"send o1280 PowerMeteorsAI.onImpact(n:0, n:40, n:0)"}));
    EXPECT_EQ(
        rig.field.Lines({"send o769"}),
        (std::vector<std::string>{"send o769 DecalManagerAI.onStartImpactDecal(n:4, n:0, n:40, n:0, n:0, n:1, n:0)"}));
}

TEST(PowerMeteor, InTheDebugModeItFliesToTheRaysHitOrItsEnd) {
    for (const bool hit : {true, false}) {
        SCOPED_TRACE(hit ? "hit" : "miss");
        MeteorRig rig;
        // Set before the launch, as the flight then follows a ray cast once instead of waiting for
        // physics contacts.
        rig.field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", true);
        rig.field.SetRayHit(hit ? rig.tower : nullptr, {0, 10, 0});
        rig.field.flow.TraceSlots({Slot::scene_castRayCollidersEx, Slot::dynamics_setEnabled});
        rig.Launch();
        rig.field.flow.Tick();
        EXPECT_EQ(rig.field.Lines({"call scene"}).size(), 1u);
        EXPECT_NE(rig.field.Lines({"call scene"})[0].find("n:0, n:40, n:0, n:0, n:-200, n:0, n:100)"),
                  std::string::npos);
        // The ray is 100 long. A miss therefore ends at y = 40 - 100 = -60, a hit at the point
        // reported, y = 10.
        const float end = hit ? 10.0f : -60.0f;
        // 40 per second.
        rig.field.flow.Tick();
        // Both ticks so far have moved the meteor, each by 40 / 60 = 0.667, to y = 38.667.
        EXPECT_NEAR(rig.field.Position(rig.meteor).y, 40.0f - 2.0f * 40.0f / 60.0f, 1e-3f);
        // The hit takes 30 / 40 = 0.75 s and the miss 100 / 40 = 2.5 s, both below the time-out,
        // so the end of the path is what stops the flight.
        rig.field.flow.RunFor((40.0f - end) / 40.0f + 0.05f);
        EXPECT_NE(rig.State(), "moving");
        // The last step must stop exactly at the end, though a full step of 0.667 could pass it.
        EXPECT_NEAR(rig.field.Position(rig.meteor).y, end, 1e-3f);
        const std::string target = hit ? "o768" : "nil";
        EXPECT_EQ(
            rig.field.Lines({"send o768 TowerAI"}),
            (std::vector<std::string>{"send o768 TowerAI.onPowerHitWithoutPhysic(o2048, s:PowerMeteors_MeteorAI, " +
                                      target + ", n:0, n:" + (hit ? "10" : "-60") + ", n:0)"}));
        EXPECT_TRUE(rig.field.Lines({"call dynamics"}).empty());
    }
}

TEST(PowerMeteor, TheBlastPaysTheWeakestThenTheBlockAndReturnsTheMeteor) {
    MeteorRig rig;
    rig.field.flow.TracePackage("peltoEventManager");
    // A contact is there from the start, so the explosion follows the launch directly and the
    // reports below arrive in time for the blast.
    rig.field.SetTimeSinceCollision(rig.meteor, 0);
    rig.Launch(1, 10, {0, 1, 0});
    rig.field.flow.Tick();
    // The energy is 10, and the units' first numbers are what each costs: 3, 3, 12 and, for the
    // urn, 0. They report in another order, to show that the blast sorts them.
    Object* weak = rig.field.AddUnit(0x900 + 1, {1, 0, 0}, {3, 0, 0, 0});
    Object* tie = rig.field.AddUnit(0x900 + 2, {5, 0, 0}, {3, 0, 0, 0});
    Object* strong = rig.field.AddUnit(0x900 + 3, {1, 0, 0}, {12, 0, 0, 0});
    Object* urn = rig.field.AddUnit(0x900 + 4, {9, 0, 0}, {0, 0, 0, 0}, "CharacterUrn");
    for (Object* u : {tie, strong, weak, urn}) {
        rig.field.Send(rig.meteor, kMeteor, "onCharacterCollision", {Arg::ObjectRef(u), Arg::Number(1)});
    }
    rig.field.Send(rig.meteor, kMeteor, "onHitBlock", {Arg::Number(4), Arg::Number(1), Arg::Number(2), Arg::Number(3)});
    rig.field.flow.ClearTrace();
    rig.field.flow.RunFor(0.1f);
    const std::string m = rig.M();
    // The urn costs nothing and comes first. The two units of 3 follow, the nearer one ahead
    // although it reported later, leaving 10 - 3 - 3 = 4. That is less than 12, so the strong unit
    // resists and takes no energy. The remaining 4 go to block 4. The meteor is handed back last,
    // after all payments.
    EXPECT_EQ(rig.field.Lines(
                  {"send o2305", "send o2306", "send o2307", "send o2308", "send o768 TowerAI.onDamage", "send o1280"}),
              (std::vector<std::string>{
                  "send o1280 PowerMeteorsAI.onImpact(n:0, n:1, n:0)",
                  "send o2308 CharacterAI.onHit(n:1, n:3, n:2, " + m + ", n:60)",
                  "send o1280 PowerMeteorsAI.onKillAnUrn()",
                  "send o2305 CharacterAI.onHit(n:1, n:3, n:2, " + m + ", n:60)",
                  "send o2306 CharacterAI.onHit(n:1, n:3, n:2, " + m + ", n:60)",
                  "send o2307 CharacterAI.onProtectByShield(n:3)",
                  "send o2307 CharacterAI.onPlayResistAnim(n:3, b:1, n:0)",
                  "send o768 TowerAI.onDamageBlock(n:4, n:4, n:1, n:3, n:2, " + m + ", n:0, n:0, n:0, n:1, n:2, n:3)",
                  "send o1280 PowerMeteorsAI.onResetMeteor(" + m + ")",
              }));
    EXPECT_EQ(rig.State(), "idle");
    EXPECT_TRUE(rig.field.Lines({"send o2304"}).empty());
    // Back to no block, so the next flight from the pool does not pay for a block this one hit.
    EXPECT_EQ(rig.field.Var(rig.meteor, kMeteor, "nHittedBlock"), "n:-1");
    // The urn's curse goes through the power alone: the meteor, which has no
    // power manager, sends it to no one.
    EXPECT_TRUE(rig.field.Lines({"send nil"}).empty());
    for (const std::string& line : rig.field.flow.Host().LogTexts()) {
        EXPECT_EQ(line.find("invalid argument"), std::string::npos) << line;
    }
}

TEST(PowerMeteor, AResetWhileFlyingGivesTheMeteorBackAndStopsItsParts) {
    MeteorRig rig;
    rig.field.SetTimeSinceCollision(rig.meteor, 1);
    rig.Launch();
    rig.field.flow.Tick();
    rig.field.flow.ClearTrace();
    rig.field.Send(rig.meteor, kMeteor, "onReset");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.State(), "idle");
    // The launcher must hear of the reset, or the meteor would stay out of the pool; the sensor is
    // stopped so that it reports no more units.
    EXPECT_EQ(rig.field.Lines({"send"}),
              (std::vector<std::string>{"send o1280 PowerMeteorsAI.onResetMeteor(o2048)",
                                        "send o2051 PowerGeneric_ImpactSensorAI.onStopImpact()"}));
    // At rest, a reset reports nothing.
    rig.field.Send(rig.meteor, kMeteor, "onReset");
    rig.field.flow.Tick();
    // The trace was not cleared in between, so a count of 1 means the second reset sent nothing. A
    // report from a resting meteor would offer the pool an object it already holds.
    EXPECT_EQ(rig.field.Lines({"send o1280"}).size(), 1u);
}

}  // namespace
