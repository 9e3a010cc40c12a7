// The siege tower model: its tables, the turn at the path's end, the
// release and its reports, playback, thrown parts, collision bits and
// sounds.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "scripts/characters/SpawnerLevel.h"
#include "scripts/characters/UnitWorld.h"
#include "support/ModelTables.h"
#include "units/CharacterWoodTowerAI.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

constexpr const char* kCharacterWoodTowerAI = "CharacterWoodTowerAI";

// A tower on the level scene carrying its model, its body (hWoodtower, as
// onInit finds it) the first child of the first child;
// in-game time is `now`, and the playback, sound, velocity and collision
// calls are traced.
struct TowerUnit {
    TowerUnit() : flow(level.flow) {
        unit = flow.AddUnit(0x500, "SiegeTower");
        mesh = UnitWorld::Part(unit, {0, 0});
        // The sound numbers the tests expect match positions in this list counted from 0: Pop is
        // 1, Hit is 3, FireHit is 4. Reordering the names breaks that match.
        flow.AddSoundBank(unit, {"Move", "Pop", "Gate", "Hit", "FireHit", "Stage", "Start"});
        flow.Attach(kCharacterWoodTowerAI, unit);
        Set("hCharacterFactory", Arg::ObjectRef(level.factory));
        // The lambda reads `now` at each call, so a test moves in-game time just by assigning it,
        // whatever Tick is given. It holds `this`, so a TowerUnit must stay where it was built and
        // not be copied.
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(now);
            return 1;
        });
        // Argument 0 is skipped and up to three numbers after it are kept. A call with fewer
        // components records a shorter vector, which ExpectNear then rejects by its size.
        flow.OverrideSlot(Slot::dynamics_setLinearVelocity, [this](i32 count, const Value* arguments, Value*) {
            std::vector<float> v;
            for (i32 i = 1; i < count && i < 4; ++i) {
                v.push_back(arguments[i].ToNumber());
            }
            velocities.push_back(v);
            return 0;
        });
        // The first frame runs before tracing is set up and the trace is cleared last, so calls
        // from start-up stay out of the exact call lists that the tests compare.
        flow.Tick();
        flow.TraceSlots({Slot::animation_setPlaybackSpeed, Slot::sound_stop, Slot::sound_play,
                         Slot::dynamics_setLinearVelocity, Slot::dynamics_setCollisionMaskBit,
                         Slot::dynamics_setCollisionCategoryBit});
        flow.ClearTrace();
    }
    bool Set(const std::string& variable, const Arg& value) {
        return flow.SetVarOf(unit, kCharacterWoodTowerAI, variable, value);
    }
    // Values come back as text with a type prefix, such as "n:2.5" or "b:0", and the expectations
    // are written in that form.
    std::string Var(const std::string& variable) { return flow.VarOf(unit, kCharacterWoodTowerAI, variable); }
    std::string State() { return flow.StateOf(unit, kCharacterWoodTowerAI); }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.SendTo(unit, kCharacterWoodTowerAI, handler, arguments);
    }
    // Runs `body` on a model built while the unit's own instance is current, so what it does, such
    // as a state change, lands on this tower. ASSERT_NE leaves only this function: if the instance
    // is not found, `body` is skipped and the test goes on.
    void RunAsTower(const std::function<void(CharacterWoodTowerAI&)>& body) {
        ScriptTestHost& host = flow.Host();
        AIModelInstance* instance = unit->GetAIController()->FindInstance(host.GetModel(kCharacterWoodTowerAI));
        ASSERT_NE(instance, nullptr);
        ScriptTestHost::Scope scope(host);
        host.RunAs(instance, [&] {
            CharacterWoodTowerAI model;
            body(model);
        });
    }
    // Makes the handle that script calls take for an object. The callers here use it within a
    // ScriptTestHost::Scope, either their own or the one RunAsTower opens.
    Value H(Object* object) { return flow.Host().H(AIModelManager::kHandleObject, object); }
    // The three angles follow the handle with the yaw second, which is why Yaw() reads index 1 of
    // the result. Both pass 0 as the last argument, so what is written and what is read back can
    // be compared.
    void SetYaw(float yaw) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::object_setRotation, {H(unit), Value::MakeNumber(0), Value::MakeNumber(yaw),
                                                    Value::MakeNumber(0), Value::MakeNumber(0)});
    }
    float Yaw() {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::object_getRotation, {H(unit), Value::MakeNumber(0)}).Numbers().at(1);
    }
    // The prefix is given without "call ", but the lines returned still carry it, so expected
    // texts must start with it.
    Texts Calls(const std::string& prefix) { return flow.TraceTexts("call " + prefix); }
    std::string O(const Object* object) const { return level.O(object); }

    // Must be declared before `flow`: members are initialised in declaration order, and `flow` is
    // bound to a member of `level`.
    SpawnerLevel level;
    FlowModelHost& flow;
    Object* unit = nullptr;
    Object* mesh = nullptr;
    float now = 0.0f;
    // One entry per setLinearVelocity call, in call order.
    std::vector<std::vector<float>> velocities;
};

// The size is asserted first because the loop indexes `expected` by the length of `actual`. The
// tolerance is needed for float trigonometry, where the cosine of 90 degrees is not exactly 0.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " component " << i;
    }
}

}  // namespace

TEST(SiegeTowerModelTables, DeclaredInOrderAndStartIdle) {
    ExpectModelTables<CharacterWoodTowerAI>({4, 21, 25});
    TowerUnit t;
    // The state is read before the sweep, since a handler sent by it may change the state.
    EXPECT_EQ(t.State(), "Idle");
    t.flow.SweepHandlers(kCharacterWoodTowerAI, CharacterWoodTowerAI::GetHandlers(), t.unit);
}

// The yaw after each frame until the gate opens; angles compared without
// wrap-around, the last step not clamped.
TEST(SiegeTowerModelTurn, TurnsTowardsTheFinalAngle) {
    // `left` is the expected bIsToTheLeft, true when the starting yaw is below the aim.
    struct Case {
        float yaw;
        float aim;
        float speed;
        bool left;
        std::vector<float> yaws;
    };
    // From 0 to 90 at 40 the turn passes 80 and stops at 120, past the aim. From 170 to -170 it
    // goes down through 0, not the 20 degrees across 180. A NaN speed must act like 0, as adding
    // it would make the yaw NaN.
    const Case cases[] = {
        {0, 90, 40, true, {40, 80, 120}},     {90, 90, 45, false, {45}},  // already there: one step lower
        {170, -170, 170, false, {0, -170}},   {-30, 60, 0, true, {60}},   // no speed: the aim at once
        {-30, 60, std::nanf(""), true, {60}},
    };
    for (const Case& c : cases) {
        TowerUnit t;
        t.SetYaw(c.yaw);
        t.Set("nFinalAngle", Arg::Number(c.aim));
        t.Set("nTurningSpeed", Arg::Number(c.speed));
        t.Set("bIsWalking", Arg::Boolean(true));
        t.Send("onEndPath");
        std::vector<float> yaws;
        // The longest case takes three steps and one more frame for the state change. The limit of
        // 6 ends the loop if the gate never opens, and the surplus yaws then fail the size check.
        for (int i = 0; i < 6 && t.State() != "openGate"; ++i) {
            // Frames of one second make nTurningSpeed the step in degrees per frame.
            t.flow.Tick(1.0f);
            yaws.push_back(t.Yaw());
        }
        // The change to openGate is delivered a frame after the last step.
        yaws.pop_back();
        ExpectNear(yaws, c.yaws, "from " + std::to_string(c.yaw));
        EXPECT_EQ(t.Var("bIsWalking"), "b:0");
        EXPECT_EQ(t.Var("bIsToTheLeft"), c.left ? "b:1" : "b:0");
        const std::string mesh = t.O(t.mesh);
        EXPECT_EQ(t.Calls("animation"), (Texts{"call animation.setPlaybackSpeed(" + mesh + ", n:0, n:0)",
                                               "call animation.setPlaybackSpeed(" + mesh + ", n:0, n:60)"}));
        // Sound 0 stopped by the end of the turn, then by the gate.
        EXPECT_EQ(t.Calls("sound.stop"),
                  (Texts{"call sound.stop(" + t.O(t.unit) + ", n:0)", "call sound.stop(" + t.O(t.unit) + ", n:0)"}));
    }
}

// One report per 5 seconds of release; a late frame does not shift the
// next ones.
TEST(SiegeTowerModelRelease, AsksForTowerWavesAndReportsEveryFiveSeconds) {
    TowerUnit t;
    t.Set("nTowerWaveDifficulty", Arg::Number(2));
    // Set before the state change because entering popCharacter stores the current time in
    // nStartPopTime.
    t.now = 100;
    t.RunAsTower([](CharacterWoodTowerAI& m) { m.SendStateChange(OVXX::S("popCharacter")); });
    t.flow.Tick();
    EXPECT_EQ(t.State(), "popCharacter");
    EXPECT_EQ(
        t.flow.TraceTexts("send " + t.O(t.level.factory)),
        Texts{"send " + t.O(t.level.factory) + " CharacterFactoryAI.onLaunchNewTowerWave(" + t.O(t.unit) + ", n:2)"});
    const Texts sounds = t.Calls("sound.play");
    ASSERT_EQ(sounds.size(), 1u);
    // rfind from position 0 tests for a prefix. The argument between the sound number and b:0 is
    // left unchecked.
    EXPECT_EQ(sounds[0].rfind("call sound.play(" + t.O(t.unit) + ", n:1, ", 0), 0u) << sounds[0];
    EXPECT_NE(sounds[0].find(", b:0, n:1)"), std::string::npos) << sounds[0];
    EXPECT_EQ(t.Var("nStartPopTime"), "n:100");

    // At 106 the report is 6 and the interval moves to 105, not 106. So 110.5 is 5.5 into it and
    // reports 10.5, where a restart at 106 would give 4.5 and no report. 115.25 reports 15.25 and
    // leaves the interval at 115, so 119 is too early.
    for (const float now : {103.0f, 106.0f, 108.0f, 110.5f, 114.0f, 115.25f, 119.0f}) {
        t.now = now;
        t.flow.Tick();
    }
    EXPECT_EQ(t.flow.TraceTexts("send u0 ChallengeAI"),
              (Texts{"send u0 ChallengeAI.onUpdateChallenge(s:siegeTowerProcrastination, n:6)",
                     "send u0 ChallengeAI.onUpdateChallenge(s:siegeTowerProcrastination, n:10.5)",
                     "send u0 ChallengeAI.onUpdateChallenge(s:siegeTowerProcrastination, n:15.25)"}));
    EXPECT_EQ(t.Var("nStartPopTimeWithinInterval"), "n:115");
}

TEST(SiegeTowerModelHandlers, PlaybackDamageAndSpeed) {
    TowerUnit t;
    const std::string mesh = t.O(t.mesh);
    // The factor scales the normal speed of 60, so 0.5 gives 30, and the reset brings back 60.
    t.Send("onSlowAnimation", {Arg::Number(0.5f)});
    t.Send("onResetAnimationSpeed");
    t.Set("nActivePower", Arg::Number(3));
    // With false the active power stays at 3; the later call with true sets it to -1.
    t.Send("onReactiveDamage", {Arg::Boolean(false)});
    t.Send("onSetWalkingSpeed", {Arg::Number(2.5f)});
    t.flow.Tick();
    EXPECT_EQ(t.Calls("animation"), (Texts{"call animation.setPlaybackSpeed(" + mesh + ", n:0, n:30)",
                                           "call animation.setPlaybackSpeed(" + mesh + ", n:0, n:60)"}));
    EXPECT_EQ(t.Var("nActivePower"), "n:3");
    EXPECT_EQ(t.Var("nWalkingSpeed"), "n:2.5");
    t.Send("onReactiveDamage", {Arg::Boolean(true)});
    for (const char* empty : {"onStartWet", "onStopWet", "onChangeMaterial"}) {
        t.Send(empty);
    }
    t.flow.ClearTrace();
    t.flow.Tick();
    EXPECT_EQ(t.Var("nActivePower"), "n:-1");
    EXPECT_EQ(t.flow.TraceTexts("call"), Texts{});
}

TEST(SiegeTowerModelHandlers, FakeJumpDrawsItsDirectionInDegrees) {
    TowerUnit t;
    Object* part = t.flow.AddSceneObject(0x600);
    // Each jump draws three numbers in this order: upward speed, sideways speed, angle. The first
    // gives (5 cos 0, 7, 5 sin 0) = (5, 7, 0), the second (6 cos 90, 9, 6 sin 90) = (0, 9, 6).
    // Taken as radians, 90 would give an x of about -2.7.
    t.flow.QueueRandom({7, 5, 0, 9, 6, 90});
    t.Send("onFakeJump", {Arg::ObjectRef(part)});
    t.Send("onFakeJump", {Arg::ObjectRef(part)});
    t.flow.Tick();
    ASSERT_EQ(t.velocities.size(), 2u);
    ExpectNear(t.velocities[0], {5, 7, 0}, "a = 0");
    ExpectNear(t.velocities[1], {0, 9, 6}, "a = 90");
}

TEST(SiegeTowerModelFunctions, CollisionBitsAndHitSounds) {
    TowerUnit t;
    Object* part = t.flow.AddSceneObject(0x600);
    t.RunAsTower([&](CharacterWoodTowerAI& m) {
        m.InitCollisionBits(t.H(part));
        for (const Value& power :
             {korvaConstants::kPowerFireball, korvaConstants::kPowerFirewall, korvaConstants::kPowerMeteors,
              korvaConstants::kPowerTornado, korvaConstants::kPowerRift}) {
            m.PlayHitSound(power);
        }
    });
    const std::string o = t.O(part);
    Texts expected;
    // All sixteen mask bits are set before the first category bit, and the two sets are
    // complementary: the mask keeps only bit 0, the category everything but bit 0.
    for (int bit = 0; bit < 16; ++bit) {
        expected.push_back("call dynamics.setCollisionMaskBit(" + o + ", n:" + std::to_string(bit) +
                           (bit == 0 ? ", b:1)" : ", b:0)"));
    }
    for (int bit = 0; bit < 16; ++bit) {
        expected.push_back("call dynamics.setCollisionCategoryBit(" + o + ", n:" + std::to_string(bit) +
                           (bit == 0 ? ", b:0)" : ", b:1)"));
    }
    EXPECT_EQ(t.Calls("dynamics.setCollision"), expected);
    Texts sounds;
    for (const std::string& line : t.Calls("sound.play")) {
        // Cuts each line after the sound number. The inner find locates that number and the offset
        // of 3 steps past it, so the outer one stops at the next numeric argument instead of at
        // the number itself.
        sounds.push_back(line.substr(0, line.find(", n:", line.find("n:") + 3)));
    }
    const std::string u = "call sound.play(" + t.O(t.unit);
    // The three fire powers give sound 4, the tornado and the rift sound 3, in the order they were
    // played.
    EXPECT_EQ(sounds, (Texts{u + ", n:4", u + ", n:4", u + ", n:4", u + ", n:3", u + ", n:3"}));
}

// The part flies from the impact raised by 2, slower the farther it is
// from the reference; no speed or a backward one at nDistanceMax or past.
TEST(SiegeTowerModelFunctions, ProjectedPartsSlowWithDistance) {
    struct Case {
        float distanceMax;
        float reference;  // z of the reference; the part is at z = 10
        std::vector<float> randoms;
        bool force;
        std::vector<float> velocity;
    };
    // The velocity is (unit direction + randoms) x k x force, with k = 1 - distance /
    // nDistanceMax. In the first case k = 1 - 10 / 20 = 0.5, so (0.1, -0.1, 1) x 0.5 x 4 = (0.2,
    // -0.2, 2). At distance 30, k is -0.5 and the part flies backwards. A maximum of 0 must give
    // no speed instead of a division by zero.
    const Case cases[] = {
        {20, 0, {0.1f, -0.1f, 0}, true, {0.2f, -0.2f, 2}},  // k = 0.5, force 4
        {20, 0, {0, 0, 0}, false, {0, 0, 0.5f}},            // force nil is 1
        {20, -10, {0.1f, 0.1f, 0.1f}, true, {0, 0, 0}},     // at the maximum
        {20, -20, {0, 0, 0}, false, {0, 0, -0.5f}},         // past it
        {0, 0, {0, 0, 0}, false, {0, 0, 0}},                // no maximum
    };
    for (const Case& c : cases) {
        TowerUnit t;
        Object* part = t.flow.AddSceneObject(0x600);
        Object* reference = t.flow.AddSceneObject(0x610);
        t.flow.PlaceObject(part, 0, 0, 10);
        t.flow.PlaceObject(reference, 0, 0, c.reference);
        t.Set("nDistanceMax", Arg::Number(c.distanceMax));
        t.flow.QueueRandom(c.randoms);
        t.RunAsTower([&](CharacterWoodTowerAI& m) {
            // The impact's y of 2 cancels the raise, so the direction is exactly along z and the
            // expected numbers stay simple.
            m.ProjectPart(t.H(part), t.H(reference), OVXX::N(0), OVXX::N(2), OVXX::N(0),
                          c.force ? OVXX::N(4) : OVXX::kNil);
        });
        // One call is expected even when the speed is zero, and the assert guards the index on the
        // next line.
        ASSERT_EQ(t.velocities.size(), 1u);
        ExpectNear(t.velocities[0], c.velocity, "reference at " + std::to_string(c.reference));
    }
}
