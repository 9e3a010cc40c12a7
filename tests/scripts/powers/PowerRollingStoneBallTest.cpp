// The iron ball itself: set-up, the fall, the crash, the roll down its
// path, the units it judges and kills, siege towers and the quick-time
// ratio. The launcher, camera, path and units are objects without a model:
// what the ball tells them lands in the trace.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "PowerTraceValues.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kPowerRollingStoneStoneAI = "PowerRollingStone_StoneAI";

// What the engine and the path report to the ball. The overrides read both values at the moment of
// the call.
struct BallOptions {
    bool body = true;
    // Sets how fast the path factor drops, speed / length per second: at speed 10 a length of 20
    // uses up 0.5 in one second. It does not move the curve, which runs x = 10 t whatever the
    // length.
    float pathLength = 20.0f;
};

// A ball for player 1 (earth, energies 400 to 800) with the pack's
// settings: radius 0.5, falls of 30 from speed 10 to 40 (acceleration 30),
// rolls up to 10 (ratio 0) or 20 (ratio 1) accelerating by 4 or 8, fades at
// 1 per second, a landing clip ending on key frame 30 and a rumble of 4 s
// fading over the last 1 s. Its path runs x = 10 t, y = 0, z = 0.
class BallRig {
public:
    // Makes the objects and the engine answers first, then attaches the model, so that its set-up
    // is already answered and traced. The overrides capture this, so a rig must not be copied or
    // moved. Ids come from NextId; tests name objects through O.
    explicit BallRig(const BallOptions& o = {}) : options(o) {
        launcher = field.Make(field.NextId());
        camera = field.Make(field.NextId());
        path = field.Make(field.NextId());
        stone = field.Make(field.NextId());
        ball = field.Make(field.NextId());
        trail = field.Make(field.NextId());
        // The ball comes first and the trail second; the set-up test checks that each lands in its
        // own handle.
        field.SetSubObjects(stone, {ball, trail});
        field.flow.OverrideSlot(Slot::object_hasController, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(options.body);
            return 1;
        });
        // The ball's own mass. The model stores it before it sets the huge one, and the siege
        // tower test expects this 7 back when the ball is thrown.
        field.flow.OverrideSlot(Slot::dynamics_getMass, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(7);
            return 1;
        });
        field.flow.OverrideSlot(Slot::animation_getPlaybackKeyFrameEnd, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(30);
            return 1;
        });
        // The landing clip stands still until a test sets keyFrame. At 30, the end given above,
        // the clip counts as finished, so a test decides when the landing is over.
        field.flow.OverrideSlot(Slot::animation_getPlaybackKeyFrame, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(keyFrame);
            return 1;
        });
        // The third argument is the path factor. All seven results are zeroed first and x is then
        // set, so factor 0.9 gives (9, 0, 0) and factor 0, the end of the roll, gives the origin.
        field.flow.OverrideSlot(Slot::shape_evaluateCurve, [](i32 count, const Value* a, Value* r) {
            const float t = count > 2 ? a[2].ToNumber() : 0.0f;
            for (int i = 0; i < 7; ++i) {
                r[i] = Value::MakeNumber(0);
            }
            r[0] = Value::MakeNumber(10.0f * t);
            return 7;
        });
        field.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(field.flow.GetTotalTime());
            return 1;
        });
        // The units' doom flag lives here.
        field.flow.OverrideSlot(Slot::object_setAIVariable, [this](i32 count, const Value* a, Value* r) {
            // The arguments are object, model, variable and value. The name is tested for null
            // before a string is built from it, because building a std::string from a null pointer
            // is undefined.
            if (count >= 4 && a[2].ToString() != nullptr &&
                std::string(a[2].ToString()) == "bWillBeHitByRollingStone") {
                // Kept under the unit's printed name. A value that is not a boolean is stored as
                // false.
                doomed[Id(a[0])] = a[3].type == Value::kTypeBoolean && a[3].GetBoolean();
                r[0] = Value::MakeBoolean(true);
                return 1;
            }
            // Writes to other variables take the normal way.
            return AIAPI::object::setAIVariable(count, a, r);
        });
        // The reading side of the override above, along with the path's length and the tower's
        // state. A unit that was never judged answers nil and not false, so a test can tell "not
        // judged" from "spared".
        field.answerVariable = [this](Object* object, const std::string& model, const std::string& variable,
                                      Value* result) {
            if (object == path && model == "PathAI" && variable == "nLength") {
                *result = Value::MakeNumber(options.pathLength);
                return true;
            }
            if (model == "CharacterWoodTowerAI" && variable == "nDestructionState") {
                *result = Value::MakeNumber(destruction);
                return true;
            }
            if (model == "CharacterAI" && variable == "bWillBeHitByRollingStone") {
                const auto found = object == nullptr ? doomed.end() : doomed.find(field.O(object));
                *result = found == doomed.end() ? Value::MakeNil() : Value::MakeBoolean(found->second);
                return true;
            }
            return false;
        };
        // Tests that count or compare call lines see just these slots. Positions and opacities are
        // not among them and are read from the objects.
        field.flow.TraceSlots(
            {Slot::sensor_setMaskBitAt, Slot::sensor_setCategoryBitAt, Slot::dynamics_setCollisionMaskBit,
             Slot::dynamics_setCollisionCategoryBit, Slot::dynamics_setMass, Slot::sensor_setIDAt,
             Slot::animation_setObjectChannel, Slot::sensor_setActiveAt, Slot::sensor_setAllActive,
             Slot::dynamics_setEnabled, Slot::dynamics_setGravityEnabled, Slot::dynamics_setLinearVelocity,
             Slot::sensor_setSphereCenterAt, Slot::object_rotate, Slot::animation_setCurrentClip,
             Slot::animation_setPlaybackMode, Slot::animation_setPlaybackSpeed, Slot::animation_setPlaybackKeyFrame});
        field.flow.TracePackage("peltoEventManager");
        field.flow.TracePackage("peltoTools", "createUniformGuardBox");
        field.AttachModel(stone, kPowerRollingStoneStoneAI);
        // The launcher must be known before the first frame, in which the model sets itself up.
        field.SetVar(stone, kPowerRollingStoneStoneAI, "hPower", Arg::ObjectRef(launcher));
        field.flow.Tick();
        // Taken between the first frame and onInitStone, so it holds the model's own set-up and
        // nothing of the player or energy data.
        initTrace = field.flow.TraceTexts();
        field.SendNow(
            stone, kPowerRollingStoneStoneAI, "onInitStone",
            {Arg::Number(1), Arg::Number(2), Arg::ObjectRef(field.powerManager), Arg::Number(400), Arg::Number(800)});
        field.flow.ClearTrace();
        field.ClearLog();
    }

    // "o<id>" of a handle, as PowerPlayfield::O names objects.
    static std::string Id(const Value& handle) {
        // The engine gives the id as hexadecimal text, while the traces print it in decimal: 910
        // becomes o2320. A handle that yields no text gives an empty name.
        Value id;
        AIAPI::object::getIDString(1, &handle, &id);
        return id.type == Value::kTypeString ? "o" + std::to_string(std::strtoul(id.ToString(), nullptr, 16)) : "";
    }

    // A crash launch at (1, 0, 2) falling straight down.
    void Crash() {
        // The second argument chooses a crash. It is followed by the impact point and the
        // direction of the fall; path, start factor and ground factor are nil because a crash uses
        // none of them.
        field.SendNow(
            stone, kPowerRollingStoneStoneAI, "onLaunch",
            {Arg::Number(1), Arg::Boolean(true), Arg::Number(1), Arg::Number(0), Arg::Number(2), Arg::Number(0),
             Arg::Number(-1), Arg::Number(0), Arg::Nil(), Arg::Nil(), Arg::Nil(), Arg::ObjectRef(camera)});
        // Carries out the pending state change without running a frame, so the ball is falling at
        // its start height when Crash returns.
        field.flow.Flush();
    }

    // A path launch at factor, straight down.
    void Roll(float factor, float ground) {
        // The same message with the crash flag off. The factor is where on the path the ball
        // starts, and it runs down from there to 0; below the ground factor the ball counts as on
        // the ground.
        field.SendNow(stone, kPowerRollingStoneStoneAI, "onLaunch",
                      {Arg::Number(1), Arg::Boolean(false), Arg::Number(0), Arg::Number(0), Arg::Number(0),
                       Arg::Number(0), Arg::Number(-1), Arg::Number(0), Arg::ObjectRef(path), Arg::Number(factor),
                       Arg::Number(ground), Arg::ObjectRef(camera)});
        field.flow.Flush();
    }

    // Frames until the state is reached (at most frames of them).
    bool RunUntil(const std::string& state, int frames = 600) {
        // The state is tested before each frame and once more after the last, so a state already
        // reached costs no time. The default 600 frames are 10 s at 60 frames per second.
        for (int i = 0; i < frames; ++i) {
            if (State() == state) {
                return true;
            }
            field.flow.Tick();
        }
        return State() == state;
    }

    // The first number tells which of the ball's sensors was touched: 4 is the contact sensor that
    // kills, 200 the look-ahead that judges, and 201 the one used for siege towers. The last is
    // the sensor on the other side: 20 counts as a unit, 19 does not.
    void Touch(float own, Object* unit, float unitSensor = 20) {
        field.SendNow(stone, kPowerRollingStoneStoneAI, "onSensorCollisionBegin",
                      {Arg::Number(own), Arg::ObjectRef(unit), Arg::Number(unitSensor)});
    }

    std::string State() { return field.State(stone, kPowerRollingStoneStoneAI); }
    float Var(const std::string& variable) { return field.Number(stone, kPowerRollingStoneStoneAI, variable); }
    // Finds lines by a piece of their text among messages, engine calls and package calls. Unlike
    // Count it returns the lines, so their order and numbers can be checked.
    std::vector<std::string> Lines(const std::string& holding) const {
        return field.Lines({"send ", "post ", "call ", "pkg "}, holding);
    }

    BallOptions options;
    PowerPlayfield field;
    Object* launcher = nullptr;
    Object* camera = nullptr;
    Object* path = nullptr;
    Object* stone = nullptr;
    Object* ball = nullptr;
    Object* trail = nullptr;
    // The trace of the first frame, saved before the constructor empties the trace.
    std::vector<std::string> initTrace;
    float keyFrame = 0.0f;
    float destruction = 0.0f;
    // The doom flag by printed unit name. Reading it with square brackets adds a false entry for a
    // missing unit, which changes that unit's later answer from nil to false, so use count to ask
    // whether a unit was judged at all.
    std::map<std::string, bool> doomed;
};

// Counts lines that hold the text, not how often it occurs: a line with two matches adds 1.
size_t Count(const std::vector<std::string>& lines, const std::string& holding) {
    size_t n = 0;
    for (const std::string& line : lines) {
        n += line.find(holding) != std::string::npos ? 1 : 0;
    }
    return n;
}

// Set-up clears or sets each bit explicitly. 16 bits for each of the three sensors make 48 mask
// calls and 48 category calls; a body adds 16 of each. Without a body the dynamics calls must be
// missing altogether.
TEST(PowerRollingStoneBallInit, InitSetsTheSensorsTheBodyAndAHugeMass) {
    for (const bool body : {true, false}) {
        SCOPED_TRACE(body ? "with a body" : "without a body");
        BallRig rig({body, 20});
        const std::vector<std::string>& init = rig.initTrace;
        const std::string o = rig.field.O(rig.stone);
        const std::string b = rig.field.O(rig.ball);
        EXPECT_EQ(Count(init, "call sensor.setMaskBitAt(" + o), 48u);
        EXPECT_EQ(Count(init, "call sensor.setCategoryBitAt(" + o), 48u);
        EXPECT_EQ(Count(init, "call sensor.setMaskBitAt(" + o + ", n:2, n:0, b:1)"), 1u);
        EXPECT_EQ(Count(init, "call sensor.setCategoryBitAt(" + o + ", n:1, n:3, b:1)"), 1u);
        EXPECT_EQ(Count(init, "call dynamics.setCollisionMaskBit(" + b), body ? 16u : 0u);
        EXPECT_EQ(Count(init, "call dynamics.setCollisionCategoryBit(" + b), body ? 16u : 0u);
        if (body) {
            EXPECT_EQ(Count(init, "call dynamics.setCollisionMaskBit(" + b + ", n:1, b:1)"), 1u);
            EXPECT_EQ(Count(init, "call dynamics.setCollisionCategoryBit(" + b + ", n:0, b:1)"), 1u);
        }
        // The largest float, as the trace prints it. The ball keeps this mass while the script
        // moves it, and its real mass is remembered in nMass for the moment it is handed to the
        // physics.
        EXPECT_EQ(Count(init, "call dynamics.setMass(" + b + ", n:3.40282e+38)"), body ? 1u : 0u);
        EXPECT_EQ(rig.Var("nMass"), body ? 7.0f : 0.0f);
        // Sensor 0 gets ID 4, the contact sensor in the Touch calls of these tests.
        EXPECT_EQ(Count(init, "call sensor.setIDAt(" + o + ", n:0, n:4)"), 1u);
        EXPECT_EQ(Count(init, "pkg peltoTools.createUniformGuardBox(" + o + ")"), 1u);
        EXPECT_EQ(Count(init, "call animation.setObjectChannel(" + b + ", s:none)"), 1u);
        // A variable prints a handle as o: and the number, while O gives o and the number, so the
        // first letter is cut off before the two are compared.
        EXPECT_EQ(rig.field.Var(rig.stone, kPowerRollingStoneStoneAI, "hStoneObject"), "o:" + b.substr(1));
        EXPECT_EQ(rig.field.Var(rig.stone, kPowerRollingStoneStoneAI, "hFXTrail"),
                  "o:" + rig.field.O(rig.trail).substr(1));
        EXPECT_EQ(rig.State(), "free");
        EXPECT_EQ(rig.field.Items(rig.stone, kPowerRollingStoneStoneAI, "tRangeEnergy"),
                  (std::vector<std::string>{"n:400", "n:800"}));
    }
}

// Follows a crash from state to state: falling, hitGround, fadeout, free. Each step has its own
// sounds and messages, and the launcher must hear of the end exactly once.
TEST(PowerRollingStoneBall, ACrashFallsLandsPlaysItsClipAndFadesOut) {
    BallRig rig;
    PowerPlayfield& field = rig.field;
    rig.Crash();
    EXPECT_EQ(rig.State(), "falling");
    // The fall starts 30 back along its direction from the impact point (1, 0, 2), here straight
    // above it.
    const PowerPlayfield::Vec start = field.Position(rig.stone);
    ExpectNear({start.x, start.y, start.z}, {1, 30, 2}, 1e-4f);
    ExpectNear({rig.Var("nCurrentVelocity")}, {10}, 1e-4f);
    const std::vector<std::string> speeds = field.Items(rig.stone, kPowerRollingStoneStoneAI, "vFallingAngularSpeed");
    ASSERT_EQ(speeds.size(), 3u);
    // The three spin speeds are drawn at random, so the range is all that can be checked.
    for (const std::string& s : speeds) {
        const float w = Numbers(s)[0];
        EXPECT_LE(w, 180.0f);
        EXPECT_GE(w, -180.0f);
    }
    // From speed 10 with acceleration 30 the ball reaches the limit of 40 after 1 s and 25 units;
    // the rest takes about 0.11 s. 120 frames, 2 s, leave ample room.
    ASSERT_TRUE(rig.RunUntil("hitGround", 120));
    EXPECT_LE(rig.Var("nCurrentVelocity"), 40.0f);
    const PowerPlayfield::Vec landed = field.Position(rig.stone);
    // The centre comes to rest one radius, 0.5, above the impact point.
    ExpectNear({landed.x, landed.y, landed.z}, {1, 0.5f, 2}, 1e-4f);
    const std::string o = field.O(rig.stone);
    EXPECT_EQ(rig.Lines("PowerRollingStoneAI.onImpact"),
              (std::vector<std::string>{"send " + field.O(rig.launcher) + " PowerRollingStoneAI.onImpact(" + o +
                                        ", n:0, n:-1, n:0)"}));
    const std::vector<std::string> blast = rig.Lines("VibrationAI.onAddBlastEffect");
    ASSERT_EQ(blast.size(), 1u);
    ExpectNear(Numbers(blast[0]), {0.4f, 0.4f, 0.3f}, 1e-4f);
    // Sounds 9 and 10 belong to the crash, in this order, 12 to its end, and 11, the one with the
    // last flag set, to the roll.
    const std::vector<std::string> sounds = rig.Lines("SoundManagerAI.onPlaySound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NE(sounds[0].find(", n:9, b:0"), std::string::npos) << sounds[0];
    EXPECT_NE(sounds[1].find(", n:10, b:0"), std::string::npos) << sounds[1];
    const std::string b = field.O(rig.ball);
    EXPECT_EQ(rig.Lines("call animation.setCurrentClip"),
              (std::vector<std::string>{"call animation.setCurrentClip(" + b + ", n:0, n:0)"}));
    EXPECT_EQ(rig.Lines("call animation.setPlaybackSpeed"),
              (std::vector<std::string>{"call animation.setPlaybackSpeed(" + b + ", n:0, n:60)"}));
    // Half a second passes and the key frame has not moved, so the ball must stay: the clip ends
    // the landing, not the time.
    field.flow.RunFor(0.5f);
    EXPECT_EQ(rig.State(), "hitGround");
    rig.keyFrame = 30;
    ASSERT_TRUE(rig.RunUntil("fadeout", 3));
    // A fade of 1 per second needs about 60 frames; 90 leave a margin.
    ASSERT_TRUE(rig.RunUntil("free", 90));
    EXPECT_LT(field.Opacity(rig.ball), 0.05f);
    EXPECT_EQ(rig.Lines("onStopRollingStone").size(), 1u);
    EXPECT_EQ(rig.Lines("SoundManagerAI.onStopSound").size(), 1u);
    EXPECT_NE(rig.Lines("SoundManagerAI.onPlaySound").back().find(", n:12, b:0"), std::string::npos);
    // Only the obstacle sensor was ever switched on.
    for (const std::string& line : rig.Lines("call sensor.setActiveAt")) {
        EXPECT_EQ(line, "call sensor.setActiveAt(" + o + ", n:2, b:1)");
    }
    // The end parks the group 1000 higher and 500 farther along z.
    const PowerPlayfield::Vec parked = field.Position(rig.stone);
    // Height 0.5 + 1000 and z 2 + 500.
    ExpectNear({parked.x, parked.y, parked.z}, {1, 1000.5f, 502}, 1e-4f);
    // Another second at rest must not report the end again.
    field.flow.RunFor(1);
    EXPECT_EQ(rig.Lines("onStopRollingStone").size(), 1u);
}

// Walks through a whole roll on a path of length 40: what is switched on at its start, one frame
// computed by hand, the state at top speed, and the end.
TEST(PowerRollingStoneBall, TheRollSpeedsUpJudgesAheadShakesSpinsAndEndsOnTheGround) {
    BallRig rig({true, 40});
    PowerPlayfield& field = rig.field;
    rig.Roll(0.9f, 0.2f);
    ASSERT_TRUE(rig.RunUntil("running", 120));
    const std::string o = field.O(rig.stone);
    const std::string b = field.O(rig.ball);
    EXPECT_EQ(rig.Lines("call animation.setObjectChannel"),
              (std::vector<std::string>{"call animation.setObjectChannel(" + b + ", s:Dummy01)"}));
    // Sensor 2 is on since the launch; 0 and 1, contact and look-ahead, follow when the roll
    // begins, so that nothing is judged or killed during the fall.
    EXPECT_EQ(rig.Lines("call sensor.setActiveAt"),
              (std::vector<std::string>{"call sensor.setActiveAt(" + o + ", n:2, b:1)",
                                        "call sensor.setActiveAt(" + o + ", n:0, b:1)",
                                        "call sensor.setActiveAt(" + o + ", n:1, b:1)"}));
    EXPECT_NE(rig.Lines("SoundManagerAI.onPlaySound").back().find(", n:11, b:1"), std::string::npos);
    const std::vector<std::string> rumble = rig.Lines("VibrationAI.onAddConstantEffect");
    ASSERT_EQ(rumble.size(), 1u);
    EXPECT_NE(rumble[0].find("(s:IronBouboule1, n:0.2, n:0.2)"), std::string::npos) << rumble[0];
    // One frame: speed 4 dt, the factor down by speed / 20 dt.
    field.flow.ClearTrace();
    // The speed is raised first and the new speed moves the ball. On this path of 40 the factor
    // drops by v / 40 per second; at speed 10 that is 0.25 per second, about 0.0042 in a frame.
    const float before = rig.Var("nPathFactor");
    const float dt = 1.0f / 60.0f;
    const float v = rig.Var("nCurrentVelocity") + 4.0f * dt;
    field.flow.Tick();
    EXPECT_NEAR(rig.Var("nCurrentVelocity"), v, 1e-5f);
    EXPECT_NEAR(rig.Var("nPathFactor"), before - v / 40.0f * dt, 1e-6f);
    const std::vector<std::string> shake = rig.Lines("CameraController.onRandomShake(");
    ASSERT_EQ(shake.size(), 1u);
    // The share of the top speed blends the shake between (0.05, 10) at rest and (0.2, 25) at full
    // speed. At speed 5 it would be (0.125, 17.5).
    const float k = v / 10.0f;
    ExpectNear(Numbers(shake[0]), {k * 0.2f + (1 - k) * 0.05f, k * 25 + (1 - k) * 10}, 1e-4f);
    const std::vector<std::string> spin = rig.Lines("call object.rotate(" + b);
    ASSERT_EQ(spin.size(), 1u);
    // Speed times radius, turned from radians into degrees, times the frame time: speed 10 gives
    // about 286 degrees per second or 4.8 in a frame, negative to roll forwards.
    ExpectNear(Numbers(spin[0]), {-(v * 0.5f * 180.0f / 3.1415927f) * dt, 0, 0, 2}, 1e-6f);
    // The body waits for the end of the landing clip.
    EXPECT_TRUE(rig.Lines("call dynamics.setEnabled(" + b + ", b:1)").empty());
    // Until now the clip has stood at key frame 0. With its end reached, the next frame must
    // switch on the body, once.
    rig.keyFrame = 30;
    field.flow.Tick();
    EXPECT_EQ(rig.Lines("call dynamics.setEnabled(" + b + ", b:1)").size(), 1u);
    // At top speed (10 of 20): the look-ahead 0.06 ahead, raised by r, and
    // the shake full.
    field.flow.RunFor(2.6f);
    // Reaching 10 at 4 per second takes 2.5 s even from rest and covers 12.5 units, less than a
    // third of this path. So the ball is at top speed and still well above the ground factor 0.2.
    ASSERT_EQ(rig.State(), "running");
    ASSERT_FALSE(field.Var(rig.stone, kPowerRollingStoneStoneAI, "bOnTheGround") == "b:1");
    EXPECT_FLOAT_EQ(rig.Var("nCurrentVelocity"), 10.0f);
    field.flow.ClearTrace();
    field.flow.Tick();
    // Read after the frame, since the sensor is placed with the new factor. The path runs x = 10
    // t: at factor 0.5 the sensor lies at x = 10 * 0.44 = 4.4. The factor falls while the ball
    // rolls, so ahead means a smaller one.
    const float f = rig.Var("nPathFactor");
    const std::vector<std::string> center = rig.Lines("call sensor.setSphereCenterAt");
    ASSERT_EQ(center.size(), 1u);
    ExpectNear(Numbers(center[0]), {1, 10.0f * (f - 0.06f), 0.5f, 0, 0}, 1e-4f);
    ExpectNear(Numbers(rig.Lines("CameraController.onRandomShake(")[0]), {0.2f, 25}, 1e-4f);
    // Past the ground factor it fades out and ends at factor 0.
    ASSERT_TRUE(rig.RunUntil("free", 400));
    EXPECT_EQ(rig.Lines("onStopRollingStone").size(), 1u);
    EXPECT_EQ(rig.Lines("SoundManagerAI.onStopSound").size(), 1u);
    const PowerPlayfield::Vec at = field.Position(rig.stone);
    // The place expected is the path's point at factor 0, without the parking offset that the
    // crash test checks.
    ExpectNear({at.x, at.y, at.z}, {0, 0, 0}, 1e-4f);
    EXPECT_EQ(field.Var(rig.stone, kPowerRollingStoneStoneAI, "nPathFactor"), "n:0");
    EXPECT_FALSE(rig.Lines("CameraController.onRandomShakeFinish").empty());
}

// With a start at 0.1 and the ground at 0.2 the factor never crosses the limit. The flag must
// therefore come from comparing the two in each frame and not from a crossing.
TEST(PowerRollingStoneBall, AStartBelowTheGroundFactorIsOnTheGroundAfterOneFrame) {
    BallRig rig;
    rig.Roll(0.1f, 0.2f);
    ASSERT_TRUE(rig.RunUntil("running", 120));
    rig.field.flow.Tick();
    EXPECT_EQ(rig.field.Var(rig.stone, kPowerRollingStoneStoneAI, "bOnTheGround"), "b:1");
}

// The path of 2000 is so long that the roll cannot end first: four seconds at up to 10 use 2
// percent of it at most.
TEST(PowerRollingStoneBall, TheRumbleHoldsThenFadesAndStops) {
    BallRig rig({true, 2000});
    PowerPlayfield& field = rig.field;
    rig.Roll(0.9f, 0.2f);
    ASSERT_TRUE(rig.RunUntil("running", 120));
    field.flow.ClearTrace();
    // The rumble lasts 4 s and fades over the last one, so its force must not change before 3 s.
    field.flow.RunFor(2.9f);
    EXPECT_TRUE(rig.Lines("VibrationAI.onChangeConstantEffectForce").empty());
    // Now at about 3.5 s, in the middle of the fade: the force is sent again and again, each time
    // weaker, but not yet stopped.
    field.flow.RunFor(0.6f);
    const std::vector<std::string> fading = rig.Lines("VibrationAI.onChangeConstantEffectForce");
    ASSERT_GE(fading.size(), 2u);
    EXPECT_LT(Numbers(fading.back())[1], Numbers(fading.front())[1]);
    EXPECT_TRUE(rig.Lines("VibrationAI.onStopConstantEffect").empty());
    // Now at about 4.1 s, past the end.
    field.flow.RunFor(0.6f);
    EXPECT_EQ(rig.Lines("VibrationAI.onStopConstantEffect").size(), 1u);
    EXPECT_EQ(field.Var(rig.stone, kPowerRollingStoneStoneAI, "bVibrationOn"), "b:0");
}

// Two sensors share the work. The look-ahead compares resistance with energy, pays and writes the
// doom flag; the contact sensor later reads the flag and kills without looking at the energy.
TEST(PowerRollingStoneBall, TheLookAheadJudgesAndTheContactSensorKills) {
    BallRig rig;
    PowerPlayfield& field = rig.field;
    Object* cheap = field.AddUnit(0x900, {}, {0, 0, 100, 0});
    Object* stubborn = field.AddUnit(0x901, {}, {0, 0, 501, 0});
    Object* sturdy = field.AddUnit(0x902, {}, {0, 0, 500, 0});
    Object* urn = field.AddUnit(0x903, {}, {0, 0, 50, 0}, "CharacterUrn");
    Object* unjudged = field.AddUnit(0x904, {}, {0, 0, 10, 0});
    Object* building = field.AddUnit(0x905, {}, {0, 0, 10, 0});
    rig.Roll(0.9f, 0.2f);
    ASSERT_TRUE(rig.RunUntil("running", 120));
    field.flow.ClearTrace();
    rig.Touch(200, cheap);
    // 400 - 100. At ratio 0 the ball has the lower end of its energy range.
    EXPECT_FLOAT_EQ(rig.Var("nCurrentEnergy"), 300.0f);
    EXPECT_TRUE(rig.doomed[field.O(cheap)]);
    // Met again: paid again.
    rig.Touch(200, cheap);
    EXPECT_FLOAT_EQ(rig.Var("nCurrentEnergy"), 200.0f);
    EXPECT_FLOAT_EQ(rig.Var("nEnergySpent"), 200.0f);
    rig.Touch(200, stubborn);
    rig.Touch(200, sturdy);
    // 200 are left, so neither 501 nor 500 can be paid: both units are spared and nothing is
    // deducted. Only a resistance above 500 gives the notice.
    EXPECT_FALSE(rig.doomed[field.O(stubborn)]);
    EXPECT_FALSE(rig.doomed[field.O(sturdy)]);
    EXPECT_EQ(rig.Lines("onResistToArcane").size(), 1u) << "501 notices, 500 does not";
    EXPECT_EQ(rig.Lines("CharacterAI.onPlayResistAnim(n:4, b:1, n:2)").size(), 2u);
    rig.Touch(200, urn);
    rig.Touch(200, building, 19);
    // The urn costs 50 of the 200. The building has a resistance of 10 but was met with sensor 19,
    // so it is neither charged nor marked.
    EXPECT_FLOAT_EQ(rig.Var("nCurrentEnergy"), 150.0f);
    EXPECT_EQ(rig.doomed.count(field.O(building)), 0u) << "not a unit sensor";
    // The look-ahead never kills.
    EXPECT_TRUE(rig.Lines("CharacterAI.onHit").empty());
    field.flow.ClearTrace();
    // Of these four, two are doomed. The stubborn one carries false and the unjudged one has no
    // flag at all; both are passed without a message.
    for (Object* unit : {cheap, stubborn, urn, unjudged}) {
        rig.Touch(4, unit);
    }
    const std::string o = field.O(rig.stone);
    const std::string l = field.O(rig.launcher);
    // For each kill the launcher is told first and the unit after it. An urn adds a third message,
    // at the end.
    EXPECT_EQ(field.Lines({"send o"}),
              (std::vector<std::string>{"send " + l + " PowerRollingStoneAI.onAddCharacterKilled(n:1)",
                                        "send " + field.O(cheap) + " CharacterAI.onHit(n:1, n:4, n:1, " + o + ")",
                                        "send " + l + " PowerRollingStoneAI.onAddCharacterKilled(n:1)",
                                        "send " + field.O(urn) + " CharacterAI.onHit(n:1, n:4, n:1, " + o + ")",
                                        "send " + l + " PowerRollingStoneAI.onKillAnUrn()"}));
}

// A tower is hit in all four cases. Whether the ball then leaves its path for the physics depends
// on having a body and on physics being enabled; the tower's destruction state chooses the speed
// it is thrown with.
TEST(PowerRollingStoneBall, ASiegeTowerThrowsTheBallIntoThePhysicsOrIsRolledThrough) {
    struct Row {
        const char* name;
        float destruction;
        bool body;
        bool physicsOff;
        bool thrown;
        std::vector<float> velocity;
    };
    // At speed 10 falling straight down, a tower in state 1 leaves the ball 0.6 of its speed, -6
    // on y. In another state 0.05 is left, -0.5 on y.
    const Row rows[] = {
        {"destruction state 1: through", 1, true, false, true, {0, -0.6f * 10, 0}},
        {"another state: a weak bounce", 2, true, false, true, {0, 0.05f * -10, 0}},
        {"physics disabled: hit, rolls on", 1, true, true, false, {}},
        {"no body: hit, rolls on", 1, false, false, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BallRig rig({row.body, 20});
        PowerPlayfield& field = rig.field;
        field.SetSessionBool("DebugConfiguration", "bPhysicsDisable", row.physicsOff);
        rig.destruction = row.destruction;
        Object* tower = field.AddUnit(0x910, {}, {0, 0, 10, 0}, "CharacterWoodTowerAI");
        rig.Roll(0.9f, 0.2f);
        ASSERT_TRUE(rig.RunUntil("running", 120));
        // The roll has only just begun and the speed would depend on the frame count. A fixed 10
        // makes the expected velocities exact.
        field.SetVar(rig.stone, kPowerRollingStoneStoneAI, "nCurrentVelocity", Arg::Number(10));
        field.flow.ClearTrace();
        rig.Touch(201, tower, 24);
        field.flow.Flush();
        EXPECT_EQ(rig.Lines("CharacterAI.onHit").size(), 1u);
        // The flag follows the tower's state even where the ball is not thrown.
        EXPECT_EQ(field.Var(rig.stone, kPowerRollingStoneStoneAI, "bPathThrough"),
                  row.destruction == 1 ? "b:1" : "b:0");
        EXPECT_EQ(rig.State(), row.thrown ? "dynamicCollision" : "running");
        if (!row.thrown) {
            continue;
        }
        const std::string b = field.O(rig.ball);
        const std::vector<std::string> velocity = rig.Lines("call dynamics.setLinearVelocity");
        ASSERT_EQ(velocity.size(), 1u);
        std::vector<float> want = row.velocity;
        // The traced call carries one more number after the three of the velocity, a 0.
        want.push_back(0);
        ExpectNear(Numbers(velocity[0]), want, 1e-4f);
        // The physics needs the real mass of 7, remembered at set-up, and gravity; the sensors are
        // switched as a whole in a single call.
        EXPECT_EQ(rig.Lines("call dynamics.setMass(" + b + ", n:7)").size(), 1u);
        EXPECT_EQ(rig.Lines("call dynamics.setGravityEnabled(" + b + ", b:1)").size(), 1u);
        EXPECT_EQ(rig.Lines("call sensor.setAllActive").size(), 1u);
        // Three seconds later it fades out; leaving restores the huge mass.
        field.flow.RunFor(2.9f);
        EXPECT_EQ(rig.State(), "dynamicCollision");
        // 3.1 s after the throw.
        field.flow.RunFor(0.2f);
        EXPECT_EQ(rig.State(), "fadeout");
        EXPECT_EQ(rig.Lines("call dynamics.setGravityEnabled(" + b + ", b:0)").size(), 1u);
        EXPECT_EQ(rig.Lines("call dynamics.setMass(" + b + ", n:3.40282e+38)").size(), 1u);
        ASSERT_TRUE(rig.RunUntil("free", 90));
        EXPECT_EQ(rig.Lines("onStopRollingStone").size(), 1u);
        EXPECT_EQ(rig.Lines("SoundManagerAI.onStopSound").size(), 1u);
    }
}

// A new ratio sets the energy anew from the range 400 to 800, but what was already paid must stay
// paid: at ratio 1 that is 800 - 6 = 794. Top speed and acceleration move to the upper ends of
// their ranges, 20 and 8.
TEST(PowerRollingStoneBall, ARatioAfterPayingKeepsWhatWasSpentAndTheRumbleFollows) {
    BallRig rig;
    PowerPlayfield& field = rig.field;
    Object* unit = field.AddUnit(0x920, {}, {0, 0, 6, 0});
    rig.Roll(0.9f, 0.2f);
    field.SendNow(rig.stone, kPowerRollingStoneStoneAI, "onSetPowerRatio", {Arg::Number(0.5f)});
    // The rumble starts with the roll, so a ratio that arrives during the fall has no force to
    // change.
    EXPECT_TRUE(rig.Lines("onChangeConstantEffectForce").empty()) << "not running yet";
    ASSERT_TRUE(rig.RunUntil("running", 120));
    rig.Touch(200, unit);
    field.flow.ClearTrace();
    field.SendNow(rig.stone, kPowerRollingStoneStoneAI, "onSetPowerRatio", {Arg::Number(1)});
    EXPECT_FLOAT_EQ(rig.Var("nCurrentEnergy"), 800.0f - 6.0f);
    EXPECT_FLOAT_EQ(rig.Var("nCurrentRunningVelocity"), 20.0f);
    EXPECT_FLOAT_EQ(rig.Var("nCurrentAcceleration"), 8.0f);
    const std::vector<std::string> force = rig.Lines("onChangeConstantEffectForce");
    ASSERT_EQ(force.size(), 1u);
    // Twice the 0.2 with which the rumble starts at ratio 0.
    EXPECT_NE(force[0].find("(s:IronBouboule1, n:0.4, n:0.4)"), std::string::npos) << force[0];
}

// A reset leaves out the message to the launcher that a normal end sends, but still has to stop
// what runs on by itself: the roll sound and the rumble.
TEST(PowerRollingStoneBall, AResetParksTheBallSilentlyAndStopsTheRollSound) {
    BallRig rig;
    PowerPlayfield& field = rig.field;
    rig.Roll(0.9f, 0.2f);
    ASSERT_TRUE(rig.RunUntil("running", 120));
    const PowerPlayfield::Vec before = field.Position(rig.stone);
    field.flow.ClearTrace();
    field.SendNow(rig.stone, kPowerRollingStoneStoneAI, "onReset");
    field.flow.Flush();
    EXPECT_EQ(rig.State(), "free");
    EXPECT_TRUE(rig.Lines("onStopRollingStone").empty());
    const std::vector<std::string> stops = rig.Lines("SoundManagerAI.onStopSound");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NE(stops[0].find(", n:11)"), std::string::npos) << stops[0];
    EXPECT_EQ(rig.Lines("VibrationAI.onStopConstantEffect").size(), 1u);
    const PowerPlayfield::Vec after = field.Position(rig.stone);
    // The parking offset is added to where the ball was at the reset, not to a fixed place.
    ExpectNear({after.x, after.y, after.z}, {before.x, before.y + 1000, before.z + 500}, 1e-4f);
    // A reset at rest stops nothing.
    field.flow.ClearTrace();
    // The ball is already free, so no sound of its own is playing.
    field.SendNow(rig.stone, kPowerRollingStoneStoneAI, "onReset");
    EXPECT_TRUE(rig.Lines("SoundManagerAI.onStopSound").empty());
}

// The roll divides by both values: the factor drops by speed / length and the shake uses speed /
// top speed. With a 0 in either the roll must end by itself instead of running on with infinite or
// undefined numbers.
TEST(PowerRollingStoneBall, APathLengthOrTopSpeedNotAbove0EndsTheRollWithAWarning) {
    for (const bool zeroSpeed : {false, true}) {
        SCOPED_TRACE(zeroSpeed ? "top speed 0" : "path length 0");
        BallRig rig({true, zeroSpeed ? 20.0f : 0.0f});
        if (zeroSpeed) {
            // Both ends of the range are 0, so the top speed is 0 whatever the ratio.
            rig.field.SetTable(rig.stone, kPowerRollingStoneStoneAI, "tRangeMaxRollingVelocity", {0, 0});
        }
        rig.Roll(0.9f, 0.2f);
        ASSERT_TRUE(rig.RunUntil("free", 200));
        // One warning and not one for each frame; the launcher is still told of the end, so it
        // does not wait for a ball that never arrives.
        EXPECT_EQ(rig.field.Log(1).size(), 1u);
        EXPECT_EQ(rig.Lines("onStopRollingStone").size(), 1u);
    }
}

}  // namespace
