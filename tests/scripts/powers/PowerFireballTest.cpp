// The fireball: initialisation, launch geometry, flights, explosion and
// blast.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "scripts/ModelNames.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Vec = PowerPlayfield::Vec;

// A fireball on a playfield: tower, scene manager, camera, launcher
// object and target; the ball initialised by its launcher's settings.
class FireballRig {
public:
    // The session flags and tags are set before the first tick because the fireball's model
    // initialises in that tick and looks up its surroundings then. Tests pick one mode each
    // through the three flags; with none set the ball flies by physics on the full layout.
    explicit FireballRig(bool tablet = false, bool debug = false, bool boat = false) {
        field.SetSessionBool("RunningVariables", "bTabletMode", tablet);
        field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", debug);
        field.SetSessionBool("RunningVariables", "bBoatMiniGame", boat);
        // The ids are written in hexadecimal here, but the trace prints them in decimal, so the
        // expected lines below name the tower as o768, the scene manager as o769, the camera as
        // o770 and the launcher as o1280.
        tower = field.Make(0x300);
        sceneManager = field.Make(0x301);
        camera = field.Make(0x302);
        launcher = field.Make(0x500);
        target = field.Make(0x600);
        field.Tag("TowerManager", tower);
        field.Tag("SceneManager", sceneManager);
        field.Tag("Camera_Player1", camera);
        // The argument says whether the heat wave plane is among the ball's parts, and the tablet
        // layout goes without it.
        parts = field.MakeFireball(!tablet);
        ball = parts.ball;
        // This tick initialises the model, so the settings sent next reach a ball that already
        // knows its parts.
        field.flow.Tick();
        // The launch tests later read an energy of 7 for a ball launched at level 0, which is the
        // first of the numbers 7, 20 and 30 in this list.
        field.SendNow(
            ball, kPowerFireballAI, "onInitPower",
            {Arg::Text("Fireball"), Arg::ObjectRef(launcher), Arg::ObjectRef(field.powerManager), Arg::Number(0),
             Arg::Number(1), Arg::Number(2), Arg::Number(7), Arg::Number(20), Arg::Number(30), Arg::Number(1)});
    }

    // The target is placed first because the launch derives the start point and the direction from
    // where it stands. The message is handled at once, so position and aim can be read right after
    // this call, while the new state shows only after the next tick.
    void Launch(float level, Vec at, float count = 1) {
        field.Place(target, at.x, at.y, at.z);
        field.SendNow(ball, kPowerFireballAI, "onLaunchPower",
                      {Arg::Number(level), Arg::ObjectRef(target), Arg::Number(count)});
    }

    // Ticks until the ball is in the state (at most frames ticks); the
    // number of ticks taken, or -1.
    int TickUntil(const std::string& state, int frames) {
        // The tick comes before the check, so a ball that is already in the state gives 1 and not
        // 0.
        for (int i = 1; i <= frames; ++i) {
            field.flow.Tick();
            if (field.State(ball, kPowerFireballAI) == state) {
                return i;
            }
        }
        // Callers turn the count into seconds without testing for -1. The result then falls
        // outside the times they expect, so a state that is not reached still fails the test.
        return -1;
    }

    // The ball as trace lines spell it, an o followed by its id in decimal, ready to be joined
    // into an expected line.
    std::string B() const { return field.O(ball); }

    PowerPlayfield field;
    PowerPlayfield::Fireball parts;
    Object* ball = nullptr;
    Object* tower = nullptr;
    Object* sceneManager = nullptr;
    Object* camera = nullptr;
    Object* launcher = nullptr;
    Object* target = nullptr;
};

// Runs the initialisation once per layout and compares its complete trace, so an extra, absent or
// reordered call fails as well as a wrong argument.
TEST(PowerFireballInit, FindsItsPartsAndQuietsItsBody) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "full layout");
        PowerPlayfield field;
        field.SetSessionBool("RunningVariables", "bTabletMode", tablet);
        Object* sceneManager = field.Make(0x301);
        field.Tag("SceneManager", sceneManager);
        const PowerPlayfield::Fireball f = field.MakeFireball(!tablet);
        // Tracing has to be switched on before the tick below, since the calls under test are made
        // during that tick.
        field.flow.TraceSlots({Slot::dynamics_setCollisionCategoryBit, Slot::dynamics_setCollisionMaskBit,
                               Slot::dynamics_setEnabled, Slot::dynamics_setCollisionsEnabled, Slot::dynamics_setIdle,
                               Slot::dynamics_setPositionLimitsEnabled});
        field.flow.TracePackage("peltoTools", "createUniformGuardBox");
        field.flow.Tick();
        EXPECT_EQ(field.Var(f.ball, kPowerFireballAI, "hImpactSensor"), "o:" + std::to_string(0x1001));
        // The parts are numbered on from the ball's 0x1000. Without the plane the later ones move
        // up by one place: the impact effect is 0x1003 in the full layout but 0x1002 on a tablet,
        // and the trail 0x1004 or 0x1003.
        EXPECT_EQ(field.Var(f.ball, kPowerFireballAI, "hHeatWavePlane"),
                  tablet ? "nil" : "o:" + std::to_string(0x1002));
        EXPECT_EQ(field.Var(f.ball, kPowerFireballAI, "hImpactEffect"),
                  "o:" + std::to_string(tablet ? 0x1002 : 0x1003));
        EXPECT_EQ(field.Var(f.ball, kPowerFireballAI, "hParticlesTrail"),
                  "o:" + std::to_string(tablet ? 0x1003 : 0x1004));
        // The decal manager is the object tagged SceneManager, 0x301, which is 769 in decimal.
        EXPECT_EQ(field.Var(f.ball, kPowerFireballAI, "hDecalManager"), "o:769");
        const std::string b = field.O(f.ball);
        std::vector<std::string> expected = {"pkg peltoTools.createUniformGuardBox(" + b + ")"};
        // All 16 bits are written, cleared ones too, so nothing set earlier survives. The ball
        // ends up in category 0 alone, and the mask loop below leaves it only bit 1.
        for (int bit = 0; bit < 16; ++bit) {
            expected.push_back("call dynamics.setCollisionCategoryBit(" + b + ", " + Num(bit) +
                               ", b:" + (bit == 0 ? "1" : "0") + ")");
        }
        for (int bit = 0; bit < 16; ++bit) {
            expected.push_back("call dynamics.setCollisionMaskBit(" + b + ", " + Num(bit) +
                               ", b:" + (bit == 1 ? "1" : "0") + ")");
        }
        // These calls differ only in name and flag, so the ball is put in through the %s. The
        // order of the list is the expected order of the calls.
        for (const char* call : {"setEnabled(%s, b:0)", "setCollisionsEnabled(%s, b:0)", "setIdle(%s, b:1)",
                                 "setPositionLimitsEnabled(%s, b:0)"}) {
            char text[96];
            std::snprintf(text, sizeof text, call, b.c_str());
            expected.push_back(std::string("call dynamics.") + text);
        }
        // The sensor hears of its ball last, after the body has been quietened.
        expected.push_back("send " + field.O(f.sensor) + " PowerGeneric_ImpactSensorAI.onInitByPower(" + b + ")");
        EXPECT_EQ(field.Lines({"pkg", "call", "send"}), expected);
    }
}

// The ball starts 30 above the target and is pushed away from the vertical axis by the bias. For
// the target (10, 0, 0) and bias 2 the horizontal direction is (1, 0, 0), which gives (12, 30, 0).
// A target on the axis has no such direction, so a bias of 7 moves nothing and (0, 5, 0) gives (0,
// 35, 0).
TEST(PowerFireballLaunch, StartsAboveTheTargetAwayFromTheAxis) {
    struct Row {
        const char* name;
        Vec target;
        float bias;
        Vec start;
        bool boat;
    };
    const Row rows[] = {
        {"off the axis", {10, 0, 0}, 2, {12, 30, 0}, false},
        {"on the axis, whatever the bias", {0, 5, 0}, 7, {0, 35, 0}, false},
        {"slant in z", {0, 0, -4}, 3, {0, 30, -7}, false},
        {"boat game throw", {10, 0, 0}, 2, {12, 30, 0}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FireballRig rig(false, false, row.boat);
        // The bias is read at launch, so it must be set after the rig has initialised the ball and
        // before the launch.
        rig.field.SetVar(rig.ball, kPowerFireballAI, "nHorizontalBias", Arg::Number(row.bias));
        rig.field.flow.ClearTrace();
        rig.Launch(0, row.target);
        const Vec s = rig.field.Position(rig.ball);
        EXPECT_FLOAT_EQ(s.x, row.start.x);
        EXPECT_FLOAT_EQ(s.y, row.start.y);
        EXPECT_FLOAT_EQ(s.z, row.start.z);
        // The direction must be the unit vector from start to target. In the first row that is
        // (-2, -30, 0) divided by about 30.07, or roughly (-0.067, -0.998, 0).
        const float dx = row.target.x - s.x;
        const float dy = row.target.y - s.y;
        const float dz = row.target.z - s.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const std::vector<std::string> d = rig.field.Items(rig.ball, kPowerFireballAI, "vDirection");
        // The size is asserted because the next lines index the list; substr(2) then drops the n:
        // that the trace format puts before a number.
        ASSERT_EQ(d.size(), 3u);
        EXPECT_NEAR(std::stof(d[0].substr(2)), dx / length, 1e-5f);
        EXPECT_NEAR(std::stof(d[1].substr(2)), dy / length, 1e-5f);
        EXPECT_NEAR(std::stof(d[2].substr(2)), dz / length, 1e-5f);
        EXPECT_EQ(rig.field.Items(rig.ball, kPowerFireballAI, "vAimedPosition"),
                  (std::vector<std::string>{Num(row.target.x), Num(row.target.y), Num(row.target.z)}));
        EXPECT_EQ(rig.field.Number(rig.ball, kPowerFireballAI, "nCurrentEnergy"), 7.0f);
        // The flight sound, number 13, is started at the ball's start point, and its last flag is
        // set only for the boat game.
        EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}),
                  (std::vector<std::string>{"send u1 SoundManagerAI.onPlaySound(s:" + PowerPlayfield::IDString(0x1000) +
                                            ", n:13, b:1, " + Num(row.start.x) + ", " + Num(row.start.y) + ", " +
                                            Num(row.start.z) + ", nil, nil, b:" + (row.boat ? "1" : "0") + ")"}));
        // The launch only posts the state change, and this tick carries it out. The boat game
        // leads to its own flight state although the start point is the same.
        rig.field.flow.Tick();
        EXPECT_EQ(rig.field.State(rig.ball, kPowerFireballAI), row.boat ? "minigamelaunch" : "falling");
    }
}

// With physics disabled no collision will tell where the ball lands, so the launch casts a ray to
// find the aim point. A hit replaces the target's position by the point hit, here (3, -1, 0.5); a
// miss keeps the target's own (0, 0, 0).
TEST(PowerFireballLaunch, DebugModeAimsAtTheRaysHitOrTheTargetOnAMiss) {
    for (const bool hit : {true, false}) {
        SCOPED_TRACE(hit ? "hit" : "miss");
        FireballRig rig(false, true);
        Object* ground = rig.field.Make(0x777);
        rig.field.SetRayHit(hit ? ground : nullptr, {3, -1, 0.5f});
        rig.field.flow.TraceSlots({Slot::scene_castRayCollidersEx});
        rig.Launch(0, {0, 0, 0});
        const std::vector<std::string> rays = rig.field.Lines({"call scene.castRayCollidersEx"});
        ASSERT_EQ(rays.size(), 1u);
        // The ray leaves the start point (0, 30, 0) straight down with a length of 150. The search
        // begins at the comma before the origin, so whatever argument precedes it is not compared.
        EXPECT_NE(rays[0].find(", n:0, n:30, n:0, n:0, n:-1, n:0, n:150)"), std::string::npos) << rays[0];
        EXPECT_EQ(rig.field.Var(rig.ball, kPowerFireballAI, "hHitObject"), hit ? "o:1911" : "nil");
        EXPECT_EQ(
            rig.field.Items(rig.ball, kPowerFireballAI, "vAimedPosition"),
            hit ? (std::vector<std::string>{"n:3", "n:-1", "n:0.5"}) : (std::vector<std::string>{"n:0", "n:0", "n:0"}));
    }
}

// Follows one flight through an old collision, which must be ignored, to a fresh one. The flight
// tells a collision of this frame by a time since collision of 0.
TEST(PowerFireballFlight, PhysicsFlightExplodesOnTheFrameOfItsCollision) {
    FireballRig rig;
    rig.field.flow.TraceSlots({Slot::dynamics_setLinearVelocity});
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    // The target lies directly below the start, so the speed of 40 goes wholly into negative y.
    EXPECT_EQ(rig.field.Lines({"call dynamics.setLinearVelocity"}),
              (std::vector<std::string>{"call dynamics.setLinearVelocity(" + rig.B() + ", n:0, n:-40, n:0, n:0)"}));
    // A collision a quarter of a second old belongs to the past; two ticks with it must leave the
    // ball falling.
    rig.field.SetTimeSinceCollision(rig.ball, 0.25f);
    rig.field.flow.Tick();
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "falling");
    rig.field.flow.ClearTrace();
    rig.field.SetTimeSinceCollision(rig.ball, 0);
    // In this tick the ball reports the hit to the tower and starts its sensor; the state itself
    // changes a tick later, which leaves the sensor time to report before the explosion.
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Lines({"send o768", "send " + rig.field.O(rig.parts.sensor)}),
              (std::vector<std::string>{
                  "send o768 TowerAI.onPowerHit(" + rig.B() + ", s:PowerFireballAI)",
                  "send " + rig.field.O(rig.parts.sensor) + " PowerGeneric_ImpactSensorAI.onStartImpact()"}));
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "explode");
    // The time-out writes its message to this log, so an empty log shows that the collision ended
    // the flight.
    EXPECT_TRUE(rig.field.Log(1).empty());
}

TEST(PowerFireballFlight, ABallThatNeverCollidesExplodesAtItsTimeOut) {
    FireballRig rig;
    rig.Launch(0, {0, 0, 0});
    // 30 units at 40 per second: 0.75 s expected, at least 1 s, times 3.
    EXPECT_FLOAT_EQ(rig.field.Number(rig.ball, kPowerFireballAI, "nFlightTimeout"), 3.0f);
    // The limit of 400 ticks is well beyond the roughly 180 that 3 s take, so a late time-out is
    // measured and not cut off.
    const int frames = rig.TickUntil("explode", 400);
    EXPECT_NEAR(frames * FlowModelHost::kFrame, 3.0f, 3 * FlowModelHost::kFrame);
    EXPECT_EQ(rig.field.Log(1), (std::vector<std::string>{"PowerFireballAI: no impact, exploding at time-out"}));
}

TEST(PowerFireballFlight, DebugFlightStopsExactlyAtTheAimPoint) {
    FireballRig rig(false, true);
    Object* ground = rig.field.Make(0x777);
    // The ray's hit equals the target here, so the aim point is the origin and the path is exactly
    // 30 long.
    rig.field.SetRayHit(ground, {0, 0, 0});
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();  // into falling
    // 30 units at 40 / 60 per frame: the 46th step passes the point.
    int frames = 0;
    // The limit of 100 ticks keeps a ball that never arrives from hanging the test; the count
    // below then fails.
    while (rig.field.State(rig.ball, kPowerFireballAI) == "falling" && frames < 100) {
        rig.field.flow.Tick();
        ++frames;
    }
    EXPECT_EQ(frames, 46);
    const Vec at = rig.field.Position(rig.ball);
    // The comparison is exact on purpose: the last step would overshoot, so the ball must be put
    // on the aim point and not left where the step ends.
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
    // No physics contact exists in this mode, so the message itself carries the object the ray
    // hit, 0x777 or o1911, and the point.
    EXPECT_EQ(rig.field.Lines({"send o768"}),
              (std::vector<std::string>{"send o768 TowerAI.onPowerHitWithoutPhysic(" + rig.B() +
                                        ", s:PowerFireballAI, o1911, n:0, n:0, n:0)"}));
}

TEST(PowerFireballFlight, MiniGameThrowFollowsItsParabola) {
    FireballRig rig(false, false, true);
    rig.field.SetVar(rig.ball, kPowerFireballAI, "coeffParabole", Arg::Number(8));
    rig.Launch(0, {4, 0, 0});
    rig.field.flow.Tick();
    ASSERT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "minigamelaunch");
    // Start (0, 8, -40) from the data, aim (4, 0, 0); at t = 0.5 the
    // height is the mean plus 0.25 * 8.
    float time = 0;
    // The small margin absorbs the rounding of summed frame times, which could otherwise cost one
    // more tick at a time just short of 1.
    while (time < 1.0f - 1e-4f) {
        rig.field.flow.Tick();
        time = rig.field.Number(rig.ball, kPowerFireballAI, "nTime");
    }
    // The parameter t advances by 0.5 per second. At t = 0.5 the straight line from 8 to 0 gives a
    // height of 4, and the arc adds (0.5 - 0.25) * 8 = 2, so the ball is at 6.
    const float t = 0.5f * time;
    const Vec p = rig.field.Position(rig.ball);
    EXPECT_NEAR(p.x, t * 4, 1e-4f);
    EXPECT_NEAR(p.y, (1 - t) * 8 + (t - t * t) * 8, 1e-4f);
    EXPECT_NEAR(p.z, (1 - t) * -40, 1e-3f);
    EXPECT_NEAR(t, 0.5f, 0.01f);
    // Just over 2 s in all: t passes 1 after 2 s of average frame time.
    const int frames = rig.TickUntil("explode", 200) + static_cast<int>(std::lround(time / FlowModelHost::kFrame));
    EXPECT_GT(frames * FlowModelHost::kFrame, 2.0f);
    EXPECT_LT(frames * FlowModelHost::kFrame, 2.0f + 3 * FlowModelHost::kFrame);
}

TEST(PowerFireballFlight, AThrowThatWouldNeverEndIsClampedWithOneWarning) {
    // Zero stands still, a negative speed runs backwards, and infinity is refused as well. NaN
    // makes every ordered comparison false, so a plain test for a speed below the minimum would
    // let it through.
    for (const float speed : {0.0f, -1.0f, INFINITY, NAN}) {
        SCOPED_TRACE(speed);
        FireballRig rig(false, false, true);
        rig.field.SetVar(rig.ball, kPowerFireballAI, "coeffminigamespeed", Arg::Number(speed));
        rig.Launch(0, {4, 0, 0});
        rig.field.flow.Tick();
        EXPECT_FLOAT_EQ(rig.field.Number(rig.ball, kPowerFireballAI, "coeffminigamespeed"), 0.05f);
        // The clamp must be reported exactly once per throw, and the new rig in each round keeps
        // the logs apart.
        EXPECT_EQ(rig.field.Log(1).size(), 1u);
    }
}

// Compares the whole entry into the explosion, mode by mode. The point e is where the heat wave,
// the decal and the look-at all go, so one wrong choice of point shows in several lines.
TEST(PowerFireballExplode, EntryRunsItsEffectsInOrder) {
    struct Row {
        const char* name;
        bool tablet;
        bool debug;
        bool boat;
        bool contact;
        Vec e;
        bool camera;
        bool heatWave;
    };
    const Row rows[] = {
        {"physics with a contact", false, false, false, true, {1, 3, 3}, true, true},
        {"physics without contacts: where the ball is", false, false, false, false, {0, 30, 0}, true, true},
        {"tablet: no plane", true, false, false, true, {1, 3, 3}, true, false},
        {"boat game: no camera, no heat wave", false, false, true, true, {1, 3, 3}, false, false},
        {"debug mode: the aim point", false, true, false, true, {0, 0, 0}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FireballRig rig(row.tablet, row.debug, row.boat);
        // This matters in debug mode, where the launch takes its aim point from the ray; the
        // contact set below must then be ignored in favour of that point.
        rig.field.SetRayHit(rig.tower, {0, 0, 0});
        rig.Launch(1, {0, 0, 0});
        rig.field.flow.Tick();
        if (row.contact) {
            rig.field.SetContacts(rig.ball, {{{1, 2, 3}, {0, 2, 0}}});
        }
        rig.field.flow.ClearTrace();
        // Slots are traced from here on, after the launch, so the emitter calls recorded belong to
        // the explosion.
        rig.field.flow.TraceSlots(
            {Slot::object_lookAt, Slot::sfx_stopAllParticleEmitters, Slot::sfx_startAllParticleEmitters});
        rig.field.flow.Host().PostStateChange(rig.ball, kPowerFireballAI, "explode");
        rig.field.flow.Tick();
        const std::string b = rig.B();
        const std::string impact = rig.field.O(rig.parts.impact);
        const std::string e = Num(row.e.x) + ", " + Num(row.e.y) + ", " + Num(row.e.z);
        std::vector<std::string> expected;
        if (row.camera) {
            expected.push_back(
                "send o770 CameraController.onAddAmortizedCameraMovement(n:0, n:0.35, n:0, n:8, n:0.4, n:0.8)");
            expected.push_back("send o770 CameraController.onAddAmortizedRandomShake(n:0.2, n:25, n:0.5, n:0.8)");
        }
        expected.push_back("send u1 VibrationAI.onAddBlastEffect(n:0.6, n:0.6, n:0.3)");
        expected.push_back("call sfx.stopAllParticleEmitters(" + impact + ")");
        expected.push_back("call sfx.startAllParticleEmitters(" + impact + ")");
        if (row.heatWave) {
            expected.push_back("send " + rig.field.O(rig.parts.plane) + " Power_HeatWaveAI.onStartWithPosition(" + e +
                               ")");
        }
        expected.push_back("send o769 DecalManagerAI.onStartImpactDecal(n:3, " + e + ", n:0, n:-1, n:0)");
        expected.push_back("call object.lookAt(" + b + ", " + e + ", n:0, n:1)");
        // This entry stops before the sound's position, so the last traced line is cut to the same
        // length before the comparison.
        expected.push_back("send u1 SoundManagerAI.onPlaySound(s:" + PowerPlayfield::IDString(0x1000) +
                           ", n:14, b:0, ");
        // o4098 is 0x1002, the plane in the full layout. On a tablet that id belongs to the impact
        // effect, which gets no message here, so the same filter serves both.
        std::vector<std::string> lines =
            rig.field.Lines({"send o770", "send u1 VibrationAI", "call sfx.stopAllParticleEmitters(" + impact,
                             "call sfx.startAllParticleEmitters(" + impact, "send o4098", "send o769",
                             "call object.lookAt", "send u1 SoundManagerAI.onPlaySound"});
        // The assertion also guards lines.back() below, which needs at least one line; expected is
        // never empty because the vibration is always in it.
        ASSERT_EQ(lines.size(), expected.size());
        const size_t cut = expected.back().size();
        lines.back() = lines.back().substr(0, cut);
        EXPECT_EQ(lines, expected);
    }
}

// Units are hit nearer first, whatever the order of their reports. The energy of 7 covers 3 + 3 =
// 6 and leaves 1, which does not cover the unit with 8: that one is shielded and plays its
// resistance, although it stands nearest.
TEST(PowerFireballExplode, TheBlastOnTheSecondFramePaysUnitsThenTheBlock) {
    struct Row {
        const char* name;
        bool block;
        bool boat;
    };
    for (const Row row : {Row{"block reported", true, false}, Row{"no block reported", false, false},
                          Row{"boat game: no fury", true, true}}) {
        SCOPED_TRACE(row.name);
        FireballRig rig(false, false, row.boat);
        rig.Launch(0, {0, 0, 0}, 4);
        Object* far = rig.field.AddUnit(0x10, {2, 0, 0}, {3, 0, 0, 0});
        Object* near = rig.field.AddUnit(0x11, {0, 0, 1}, {3, 0, 0, 0});
        Object* strong = rig.field.AddUnit(0x12, {0, 0, 0}, {8, 0, 0, 0});
        for (Object* o : {far, near, strong}) {
            // These reports are queued and handled in the tick before the explosion is posted, so
            // the blast finds them all collected.
            rig.field.Send(rig.ball, kPowerFireballAI, "onCharacterCollision", {Arg::ObjectRef(o), Arg::Number(21)});
        }
        if (row.block) {
            rig.field.Send(rig.ball, kPowerFireballAI, "onHitBlock",
                           {Arg::Number(4), Arg::Number(1), Arg::Number(2), Arg::Number(3)});
        }
        rig.field.flow.Tick();
        rig.field.flow.Host().PostStateChange(rig.ball, kPowerFireballAI, "explode");
        rig.field.flow.Tick();
        // The tick above entered the state and ran its effects; clearing here leaves only what the
        // blast itself sends.
        rig.field.flow.ClearTrace();
        rig.field.flow.Tick();
        rig.field.flow.Tick();
        const std::string b = rig.B();
        std::vector<std::string> expected = {
            "send o17 CharacterAI.onHit(n:1, n:6, n:4, " + b + ", n:60)",
            "send o16 CharacterAI.onHit(n:1, n:6, n:4, " + b + ", n:60)",
            "send o18 CharacterAI.onProtectByShield(n:6)",
            "send o18 CharacterAI.onPlayResistAnim(n:6, b:1, n:0)",
        };
        if (row.block) {
            expected.push_back("send o768 TowerAI.onDamageBlock(n:4, n:1, n:1, n:6, n:4, " + b +
                               ", n:0, n:0, n:0, n:1, n:2, n:3)");
        }
        if (!row.boat) {
            expected.push_back("send o2304 PowerManagerAI.onIncreaseFury(n:4, n:1)");
        }
        expected.push_back("send " + rig.field.O(rig.parts.sensor) + " PowerGeneric_ImpactSensorAI.onStopImpact()");
        // The filter takes all messages to objects but none to the user, written u1, so sounds and
        // vibration do not disturb the list.
        EXPECT_EQ(rig.field.Lines({"send o"}), expected);
        // Both go back to -1 once the blast is done, so a block reported for this explosion is not
        // damaged again by a later one.
        EXPECT_EQ(rig.field.Number(rig.ball, kPowerFireballAI, "nHittedBlock"), -1.0f);
        EXPECT_EQ(rig.field.Number(rig.ball, kPowerFireballAI, "nTime"), -1.0f);

        // 0.2 s after the explosion it leaves for idle and reports its end.
        rig.field.flow.ClearTrace();
        rig.field.flow.RunFor(0.25f);
        EXPECT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "idle");
        EXPECT_EQ(rig.field.Lines({"send o1280"}),
                  (std::vector<std::string>{
                      "send o1280 PowerFireballManagerAI.onEndFireball(s:" + PowerPlayfield::IDString(0x1000) + ")"}));
    }
}

// Entering the explosion leaves a further step pending. If the reset did not cancel it, it would
// strike during the next flight and end it early.
TEST(PowerFireballExplode, AResetCancelsTheStepPostedBeforeIt) {
    FireballRig rig;
    rig.Launch(0, {0, 0, 0});
    rig.field.flow.Tick();
    rig.field.flow.Host().PostStateChange(rig.ball, kPowerFireballAI, "explode");
    rig.field.flow.Tick();
    ASSERT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "explode");
    rig.field.flow.ClearTrace();
    rig.field.SendNow(rig.ball, kPowerFireballAI, "onReset");
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "idle");
    rig.Launch(0, {0, 0, 0}, 2);
    // Half a second is longer than the 0.2 s an explosion lasts and shorter than the 3 s time-out,
    // so falling is the one right state here.
    rig.field.flow.RunFor(0.5f);
    EXPECT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "falling");
    // The single report comes from the reset; a second one would mean that the cancelled explosion
    // had still run to its end.
    EXPECT_EQ(rig.field.Lines({"send o1280"}).size(), 1u);
}

// The restart stops every sound before the powers' resets: a ball reset in
// flight by it stops no flight sound. A manager that is not reset (one
// without the flag here) still has the reset stop it.
TEST(PowerFireballFlight, AResetByTheRestartLeavesTheFlightSoundToIt) {
    for (const bool managerReset : {true, false}) {
        SCOPED_TRACE(managerReset ? "manager reset" : "manager without the flag");
        FireballRig rig;
        if (managerReset) {
            // Answers bRunning of the power manager with false, as a manager already reset would.
            // For other variables the hook returns false and gives no answer of its own.
            rig.field.answerVariable = [&rig](Object* o, const std::string& model, const std::string& variable,
                                              OVXX::AIVariable* result) {
                if (o != rig.field.powerManager || model != "PowerManagerAI" || variable != "bRunning") {
                    return false;
                }
                *result = OVXX::AIVariable::MakeBoolean(false);
                return true;
            };
        }
        rig.Launch(0, {0, 0, 0});
        rig.field.flow.Tick();
        ASSERT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "falling");
        // The launch's own onPlaySound would match the filter below, so it has to be cleared
        // first.
        rig.field.flow.ClearTrace();
        rig.field.Send(rig.ball, kPowerFireballAI, "onReset");
        rig.field.flow.Tick();
        EXPECT_EQ(rig.field.State(rig.ball, kPowerFireballAI), "idle");
        const std::string id = PowerPlayfield::IDString(0x1000);
        EXPECT_EQ(rig.field.Lines({"send u1 SoundManagerAI"}),
                  managerReset ? std::vector<std::string>{}
                               : std::vector<std::string>{"send u1 SoundManagerAI.onStopSound(s:" + id + ", n:13)"});
    }
}

}  // namespace
