// The supervisor's whip area, the purge of its flog zone, the stroke and
// the flogging loop with and without animation.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitModels.h"
#include "UnitReactions.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

constexpr float kWhipArea = 29.0f;
constexpr float kWorkerSensor = 20.0f;

// A supervisor flogging (code 2), with its whip or (staticFx) the static
// effect and the comic hit effect in its place, and plain objects standing
// for units.
KindWorld::Options WhipParts(bool staticFx) {
    KindWorld::Options o;
    o.parts.whipGroup = !staticFx;
    return o;
}

struct FlogWorld {
    KindWorld w;
    Object* boss;

    explicit FlogWorld(bool staticFx = false) : boss(w.Make("Supervisor", WhipParts(staticFx))) {
        w.Set(boss, "nCharacterState", Arg::Number(2));
        w.flow.TraceSlots({Slot::sound_play, Slot::sfx_stopAllParticleEmitters, Slot::sfx_startAllParticleEmitters,
                           Slot::sensor_setActiveAt, Slot::object_setVisible});
    }
    Object* Unit(bool construct = false, bool berserk = false) {
        Object* unit = w.flow.AddSceneObject(w.level.NextId());
        w.flow.AnswerVariable("CharacterAI", "bConstruct", Arg::Boolean(construct), unit);
        w.flow.AnswerVariable("CharacterAI", "bBerserkerMode", Arg::Boolean(berserk), unit);
        return unit;
    }
    void Contact(const char* handler, Object* unit, float sensor = kWhipArea, float target = kWorkerSensor) {
        w.flow.SendTo(boss, "CharacterSupervisorAI", handler,
                      {Arg::Number(sensor), Arg::ObjectRef(unit), Arg::Number(target)});
        w.flow.Tick();
    }
    void Enter(Object* unit) { Contact("onSensorCollisionBegin", unit); }
    size_t ZoneSize() {
        float n = -1.0f;
        w.RunAsKind(boss, [&] {
            OVXX::AIModel m;
            n = OVXX::hashtable.getSize(m.GetVariable(OVXX::S("htCharactersInFlogZone"))).ToNumber();
        });
        return static_cast<size_t>(n);
    }
    bool InZone(Object* unit) {
        bool in = false;
        w.RunAsKind(boss, [&] {
            OVXX::AIModel m;
            const OVXX::AIVariable key = OVXX::object.getIDString(w.flow.Host().H(AIModelManager::kHandleObject, unit));
            in = OVXX::hashtable.contains(m.GetVariable(OVXX::S("htCharactersInFlogZone")), key).IsTrue();
        });
        return in;
    }
    void Flog() {
        WithKind(w, boss, [](auto& m) {
            if constexpr (requires { m.Flog(); }) {
                m.Flog();
            }
        });
        w.flow.Tick();
    }
    size_t Sounds(int sound) {
        return w.flow.TraceTexts("call sound.play(" + w.O(boss) + ", n:" + std::to_string(sound) + ", ").size();
    }
    size_t Berserk(Object* unit) {
        return w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onBerserkerMode(n:1.5)").size();
    }
};

}  // namespace

// The zone changes only while flogging, for the whip area against a
// worker's sensor: a begin adds once, an end removes.
TEST(SupervisorFlogZone, BeginAndEnd) {
    FlogWorld f;
    Object* a = f.Unit();
    f.Enter(a);
    f.Enter(a);
    EXPECT_EQ(f.ZoneSize(), 1u);
    EXPECT_TRUE(f.InZone(a));
    // Other sensors on either side are ignored.
    Object* b = f.Unit();
    f.Contact("onSensorCollisionBegin", b, 0.0f, kWorkerSensor);
    f.Contact("onSensorCollisionBegin", b, kWhipArea, 21.0f);
    f.Contact("onSensorCollisionBegin", b, kWhipArea, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(f.ZoneSize(), 1u);
    // Not flogging: no entry is recorded and none removed.
    f.w.Set(f.boss, "nCharacterState", Arg::Number(1));
    f.Enter(b);
    f.Contact("onSensorCollisionEnd", a);
    EXPECT_EQ(f.ZoneSize(), 1u);
    EXPECT_TRUE(f.InZone(a));
    f.w.Set(f.boss, "nCharacterState", Arg::Number(2));
    f.Contact("onSensorCollisionEnd", a);
    f.Contact("onSensorCollisionEnd", a);
    EXPECT_EQ(f.ZoneSize(), 0u);
}

// A stroke: into an empty zone sound 3 only; otherwise the builders and
// berserk units are purged first, the hit effects restart, the unit picked
// (one left: index 0) is driven berserk and leaves the zone, sound 1.
TEST(SupervisorFlogStroke, PurgePickAndSounds) {
    FlogWorld f;
    f.w.Set(f.boss, "nSpeedIncreaseRatio", Arg::Number(1.5f));
    f.w.flow.ClearTrace();
    f.Flog();
    EXPECT_EQ(f.Sounds(3), 1u);
    EXPECT_EQ(f.Sounds(1), 0u);
    EXPECT_TRUE(f.w.flow.TraceTexts("call sfx.").empty());

    // Builders and berserk units side by side, the purge keeping its
    // position after each removal.
    Object* builder = f.Unit(true, false);
    Object* berserk = f.Unit(false, true);
    Object* second = f.Unit(true, true);
    Object* worker = f.Unit();
    for (Object* u : {builder, berserk, second, worker}) {
        f.Enter(u);
    }
    ASSERT_EQ(f.ZoneSize(), 4u);
    f.w.flow.ClearTrace();
    f.Flog();
    EXPECT_EQ(f.ZoneSize(), 0u);
    EXPECT_EQ(f.Berserk(worker), 1u);
    for (Object* u : {builder, berserk, second}) {
        EXPECT_EQ(f.Berserk(u), 0u);
    }
    EXPECT_EQ(f.Sounds(1), 1u);
    EXPECT_EQ(f.Sounds(3), 0u);
    ASSERT_EQ(f.w.Var(f.boss, "hComicHitFx"), "nil");
    for (const char* fx : {"hFlogFx"}) {
        const std::string o = f.w.Var(f.boss, fx);
        EXPECT_EQ(f.w.flow.TraceTexts("call sfx.stopAllParticleEmitters(" + o + ")").size(), 1u) << fx;
        EXPECT_EQ(f.w.flow.TraceTexts("call sfx.startAllParticleEmitters(" + o + ")").size(), 1u) << fx;
    }
}

// Three units: the draw picks one unit at floor(random); the comic hit
// effect restarts with the flog effect when the supervisor has one.
TEST(SupervisorFlogStroke, DrawAndComicEffect) {
    FlogWorld f(true);
    f.w.Set(f.boss, "nSpeedIncreaseRatio", Arg::Number(1.5f));
    ASSERT_NE(f.w.Var(f.boss, "hComicHitFx"), "nil");
    Object* three[3] = {f.Unit(), f.Unit(), f.Unit()};
    for (Object* u : three) {
        f.Enter(u);
    }
    f.w.flow.QueueRandom({2.99f});
    f.w.flow.ClearTrace();
    f.Flog();
    EXPECT_EQ(f.ZoneSize(), 2u);
    size_t struck = 0;
    for (Object* u : three) {
        struck += f.Berserk(u);
        EXPECT_EQ(f.InZone(u), f.Berserk(u) == 0) << f.w.O(u);
    }
    EXPECT_EQ(struck, 1u);
    for (const char* fx : {"hFlogFx", "hComicHitFx"}) {
        const std::string o = f.w.Var(f.boss, fx);
        EXPECT_EQ(f.w.flow.TraceTexts("call sfx.stopAllParticleEmitters(" + o + ")").size(), 1u) << fx;
        EXPECT_EQ(f.w.flow.TraceTexts("call sfx.startAllParticleEmitters(" + o + ")").size(), 1u) << fx;
    }
}

// The animated loop: a stroke once the keyframe passes
// nAnimFrameFlogAction, the whip sound at nWhipVolume once the clip starts
// again; leaving switches the whip area off.
TEST(SupervisorFlogLoop, Animated) {
    FlogWorld f;
    Object* mesh = KindWorld::Part(f.boss, {0, 0});
    f.w.Enter(f.boss, "flogging");
    f.w.Set(f.boss, "nAnimFrameFlogAction", Arg::Number(10));
    f.w.Set(f.boss, "nWhipVolume", Arg::Number(0.5f));
    f.w.Set(f.boss, "bHasFlogged", Arg::Boolean(false));
    f.w.flow.ClearTrace();
    const std::string whip = "call sound.play(" + f.w.O(f.boss) + ", n:0, n:0.4, b:0, n:1)";
    for (const float k : {5.0f, 10.0f}) {
        f.w.flow.SetPlaybackKeyFrame(mesh, k);
        f.w.flow.Tick();
    }
    EXPECT_EQ(f.Sounds(3), 0u);
    f.w.flow.SetPlaybackKeyFrame(mesh, 11);
    f.w.flow.Tick();
    f.w.flow.Tick();
    EXPECT_EQ(f.Sounds(3), 1u);
    EXPECT_EQ(f.w.Var(f.boss, "bHasFlogged"), "b:1");
    EXPECT_TRUE(f.w.flow.TraceTexts(whip).empty());
    f.w.flow.SetPlaybackKeyFrame(mesh, 3);
    f.w.flow.Tick();
    f.w.flow.Tick();
    EXPECT_EQ(f.w.flow.TraceTexts(whip).size(), 1u);
    EXPECT_EQ(f.w.Var(f.boss, "bHasFlogged"), "b:0");
    EXPECT_EQ(f.Sounds(3), 1u);

    f.w.flow.ClearTrace();
    f.w.Enter(f.boss, "supervisorWalking");
    EXPECT_EQ(f.w.flow.TraceTexts("call sensor.setActiveAt(" + f.w.O(f.boss) + ", n:1, b:0)").size(), 1u);
    EXPECT_TRUE(f.w.Calls("object.setVisible", KindWorld::Part(f.boss, {1})).empty());
}

// Animation disabled: two strokes at nFlogCooldown x nAnimFlogRatio into
// each cycle, the whip sound as it wraps; a cooldown that is not a positive
// finite number counts as 0.1 s; leaving hides the static effect too.
TEST(SupervisorFlogLoop, AnimationDisabled) {
    struct Case {
        Arg cooldown;
        float cycle;
    };
    const Case cases[] = {{Arg::Number(1), 1.0f},
                          {Arg::Number(0), 0.1f},
                          {Arg::Number(-2), 0.1f},
                          {Arg::Number(std::numeric_limits<float>::infinity()), 0.1f}};
    for (const Case& c : cases) {
        FlogWorld f;
        f.w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        f.w.Enter(f.boss, "flogging");
        f.w.Set(f.boss, "nFlogCooldown", c.cooldown);
        f.w.Set(f.boss, "nAnimFlogRatio", Arg::Number(0.5f));
        f.w.Set(f.boss, "nFlogTime", Arg::Number(0));
        f.w.Set(f.boss, "bHasFlogged", Arg::Boolean(false));
        f.w.flow.ClearTrace();
        std::vector<float> strokes;
        std::vector<float> whips;
        const float t0 = f.w.flow.GetTotalTime();
        for (int i = 0; i < 150; ++i) {
            const size_t s = f.Sounds(3);
            const size_t p = f.Sounds(0);
            f.w.flow.Tick();
            for (size_t j = s; j < f.Sounds(3); ++j) {
                strokes.push_back(f.w.flow.GetTotalTime() - t0);
            }
            if (f.Sounds(0) > p) {
                whips.push_back(f.w.flow.GetTotalTime() - t0);
            }
        }
        const std::string what = std::to_string(c.cycle);
        const size_t cycles = static_cast<size_t>(2.5f / c.cycle);
        ASSERT_GE(strokes.size(), 4u) << what;
        EXPECT_NEAR(static_cast<float>(strokes.size()), 2.0f * static_cast<float>(cycles), 2.0f) << what;
        // Two at once, at half the cycle.
        EXPECT_EQ(strokes[0], strokes[1]) << what;
        EXPECT_NEAR(strokes[0], 0.5f * c.cycle, 0.04f) << what;
        ASSERT_FALSE(whips.empty()) << what;
        EXPECT_NEAR(whips[0], c.cycle, 0.04f) << what;
    }
    FlogWorld f(true);
    f.w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
    f.w.Enter(f.boss, "flogging");
    f.w.flow.ClearTrace();
    f.w.Enter(f.boss, "supervisorWalking");
    Object* fx = KindWorld::Part(f.boss, {1});
    ASSERT_EQ(f.w.Var(f.boss, "hStaticFx"), f.w.O(fx));
    EXPECT_EQ(f.w.Calls("object.setVisible", fx), Texts{"call object.setVisible(" + f.w.O(fx) + ", b:0)"});
}
