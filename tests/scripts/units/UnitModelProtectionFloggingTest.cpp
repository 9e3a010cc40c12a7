// The priests' protection pose and the supervisor's way into flogging:
// the raised whip, the recoveries after the wave and the flogging entry.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitModels.h"
#include "UnitReactions.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

const std::vector<Slot> kFloggingPlayback = {Slot::animation_setCurrentClip,   Slot::animation_setPlaybackMode,
                                             Slot::animation_setPlaybackSpeed, Slot::animation_setPlaybackKeyFrame,
                                             Slot::sensor_setActiveAt,         Slot::sound_play,
                                             Slot::object_setVisible};

// Clip 2 of the body spans [first, last]; the other clips keep the bank's.
void FloggingClipRange(KindWorld& w, float first, float last) {
    const auto answer = [&w](Slot slot, float value) {
        w.flow.OverrideSlot(slot, [&w, slot, value](i32 count, const Value* arguments, Value* results) {
            if (count >= 2 && arguments[1] == 2.0f) {
                results[0] = Value::MakeNumber(value);
                return 1;
            }
            return w.flow.CallOriginal(slot, count, arguments, results);
        });
    };
    answer(Slot::animation_getClipKeyFrameRangeMin, first);
    answer(Slot::animation_getClipKeyFrameRangeMax, last);
}

}  // namespace

// toProtectAnim: speed 1, the pose (clip 5) once with the staff, then at
// its end (at least) the protecting loop (clip 6) and PriestIdle.
TEST(PriestProtectionPose, PoseThenLoop) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* staff = KindWorld::Part(unit, {0, 1});
        w.flow.TraceSlots(kFloggingPlayback);
        w.flow.ClearTrace();
        w.Enter(unit, "toProtectAnim");
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 5.0f) << type;
        EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(5)) << type;
        for (Object* part : {mesh, staff}) {
            EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", part), Texts{Speed(w, part, 60)}) << type;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", part), Texts{Clip(w, part, 5)}) << type;
            EXPECT_EQ(w.Calls("animation.setPlaybackMode", part), Texts{Mode(w, part, 0)}) << type;
        }
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(5) - 1);
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "toProtectAnim") << type;
        w.flow.ClearTrace();
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(5) + 3);
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "PriestIdle") << type;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 6.0f) << type;
        for (Object* part : {mesh, staff}) {
            EXPECT_EQ(w.Calls("animation.setCurrentClip", part), Texts{Clip(w, part, 6)}) << type;
            EXPECT_EQ(w.Calls("animation.setPlaybackMode", part), Texts{Mode(w, part, 2)}) << type;
            EXPECT_TRUE(w.Calls("animation.setPlaybackSpeed", part).empty()) << type;
        }
    }
}

// With the animations off the pose ends at its first update; onProtectAnim
// gives code 3 and the pose, except to a dying priest.
TEST(PriestProtectionPose, AnimationDisabledAndHandler) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        Object* unit = w.Make(type);
        w.flow.TraceSlots(kFloggingPlayback);
        w.flow.ClearTrace();
        w.Set(unit, "nCharacterState", Arg::Number(1));
        w.flow.SendTo(unit, w.KindOf(unit), "onProtectAnim");
        w.flow.Tick();
        EXPECT_EQ(w.Number(unit, "nCharacterState"), 3.0f) << type;
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "PriestIdle") << type;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 6.0f) << type;
        EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty()) << type;

        w.Enter(unit, "PriestWalking");
        w.Set(unit, "nCharacterState", Arg::Number(5));
        w.flow.SendTo(unit, w.KindOf(unit), "onProtectAnim");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "PriestWalking") << type;
        EXPECT_EQ(w.Number(unit, "nCharacterState"), 5.0f) << type;
    }
}

// The raised whip (clip 1) and both recoveries (clip 11): code 2, speed 1,
// the clip once with whip and strap, the whip area on, also on the way
// back to walking; without animation 60 key frames and nFlogTime 0.
TEST(UnitModelFloggingTransitions, Entries) {
    struct Case {
        const char* state;
        float clip;
    };
    const Case cases[] = {{"toFlogging", 1}, {"fromTsunamiToWalking", 11}, {"fromTsunamiToFlogging", 11}};
    for (const Case& c : cases) {
        for (const bool disabled : {false, true}) {
            const std::string what = std::string(c.state) + (disabled ? " off" : "");
            KindWorld w;
            w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", disabled);
            Object* unit = w.Make("Supervisor");
            Object* mesh = KindWorld::Part(unit, {0, 0});
            Object* whip = KindWorld::Part(unit, {1, 0});
            Object* strap = KindWorld::Part(unit, {1, 1});
            w.Set(unit, "nCharacterState", Arg::Number(3));
            w.Set(unit, "nFlogTime", Arg::Number(7));
            w.flow.TraceSlots(kFloggingPlayback);
            w.flow.ClearTrace();
            w.Enter(unit, c.state);
            EXPECT_EQ(w.Number(unit, "nCharacterState"), 2.0f) << what;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.clip) << what;
            EXPECT_EQ(w.flow.TraceTexts("call sensor.setActiveAt("),
                      Texts{"call sensor.setActiveAt(" + w.O(unit) + ", n:1, b:1)"})
                << what;
            if (disabled) {
                EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), 60.0f) << what;
                EXPECT_LT(w.Number(unit, "nFlogTime"), 0.1f) << what;
                EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty()) << what;
                continue;
            }
            EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(c.clip)) << what;
            for (Object* part : {mesh, whip, strap}) {
                EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", part), Texts{Speed(w, part, 60)}) << what;
                EXPECT_EQ(w.Calls("animation.setCurrentClip", part), Texts{Clip(w, part, c.clip)}) << what;
                EXPECT_EQ(w.Calls("animation.setPlaybackMode", part), Texts{Mode(w, part, 0)}) << what;
            }
        }
    }
}

// toFlogging leaves for flogging once the key frame reaches the clip's
// last; without animation after one second of frame time.
TEST(UnitModelFloggingTransitions, RaisedWhipThenFlogging) {
    {
        KindWorld w;
        Object* unit = w.Make("Supervisor");
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.Enter(unit, "toFlogging");
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(1) - 1);
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "toFlogging");
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(1) + 2);
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "flogging");
    }
    KindWorld w;
    w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
    Object* unit = w.Make("Supervisor");
    w.Enter(unit, "toFlogging");
    const float start = w.flow.GetTotalTime();
    float left = -1.0f;
    for (int frame = 0; frame < 120 && left < 0.0f; ++frame) {
        w.flow.Tick();
        if (w.State(unit) == "flogging") {
            left = w.flow.GetTotalTime() - start;
        }
    }
    EXPECT_NEAR(left, 1.0f, 0.04f);
}

// flogging.onEnter with a 60-key-frame clip starting at 100 and a cooldown
// of 2: 30 key frames a second, the strike at 130 with a ratio of 0.5, the
// playback from the clip's first key frame, then the whip sound.
TEST(UnitModelFloggingEntry, SpeedStrikeFrameAndWhip) {
    KindWorld w;
    Object* unit = w.Make("Supervisor");
    Object* mesh = KindWorld::Part(unit, {0, 0});
    FloggingClipRange(w, 100, 160);
    w.Set(unit, "nFlogCooldown", Arg::Number(2));
    w.Set(unit, "nAnimFlogRatio", Arg::Number(0.5f));
    w.Set(unit, "nWhipVolume", Arg::Number(0.5f));
    w.Set(unit, "bHasFlogged", Arg::Boolean(true));
    w.flow.TraceSlots(kFloggingPlayback);
    w.flow.ClearTrace();
    w.Enter(unit, "flogging");
    EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 2.0f);
    EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), 160.0f);
    EXPECT_EQ(w.Number(unit, "nAnimFrameFlogAction"), 130.0f);
    EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 2)});
    EXPECT_EQ(w.Calls("animation.setPlaybackMode", mesh), Texts{Mode(w, mesh, 2)});
    const Texts keys = w.Calls("animation.setPlaybackKeyFrame", mesh);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "call animation.setPlaybackKeyFrame(" + w.O(mesh) + ", n:0, n:100)");
    EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), Texts{Speed(w, mesh, 30)});
    EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", KindWorld::Part(unit, {1, 0})),
              Texts{Speed(w, KindWorld::Part(unit, {1, 0}), 30)});
    EXPECT_EQ(w.Var(unit, "bHasFlogged"), "b:0");
    EXPECT_EQ(w.flow.TraceTexts("call sound.play("), Texts{"call sound.play(" + w.O(unit) + ", n:0, n:0.4, b:0, n:1)"});

    // With the loop: one strike (a miss into the empty area) and one whip
    // sound per turn.
    w.flow.ClearTrace();
    const std::string whip = "call sound.play(" + w.O(unit) + ", n:0, ";
    const std::string miss = "call sound.play(" + w.O(unit) + ", n:3, ";
    for (int turn = 0; turn < 3; ++turn) {
        for (const float k : {110.0f, 129.0f, 131.0f, 145.0f, 159.0f, 102.0f}) {
            w.flow.SetPlaybackKeyFrame(mesh, k);
            w.flow.Tick();
        }
    }
    EXPECT_EQ(w.flow.TraceTexts(miss).size(), 3u);
    EXPECT_EQ(w.flow.TraceTexts(whip).size(), 3u);
}

// Without animation: nFlogTime 0 and the static effect shown.
TEST(UnitModelFloggingEntry, AnimationDisabled) {
    KindWorld w;
    w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
    KindWorld::Options o;
    o.parts.whipGroup = false;
    Object* unit = w.Make("Supervisor", o);
    Object* fx = KindWorld::Part(unit, {1});
    ASSERT_EQ(w.Var(unit, "hStaticFx"), w.O(fx));
    w.Set(unit, "nFlogTime", Arg::Number(5));
    w.flow.TraceSlots(kFloggingPlayback);
    w.flow.ClearTrace();
    w.Enter(unit, "flogging");
    EXPECT_LT(w.Number(unit, "nFlogTime"), 0.1f);
    EXPECT_TRUE(w.Visible(fx));
    EXPECT_EQ(w.Calls("object.setVisible", fx), Texts{"call object.setVisible(" + w.O(fx) + ", b:1)"});
    EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty());
    EXPECT_EQ(w.flow.TraceTexts("call sound.play(" + w.O(unit) + ", n:0, ").size(), 1u);
}

// A cooldown of 0 or less or not a finite number (a number variable keeps
// no other value) logs one error and plays the clip at normal speed; so
// does an empty clip, without an error.
TEST(UnitModelFloggingEntry, BadCooldownOrEmptyClip) {
    struct Case {
        Arg cooldown;
        float last;
        bool error;
    };
    const Case cases[] = {{Arg::Number(0), 160, true},
                          {Arg::Number(-1), 160, true},
                          {Arg::Number(std::nanf("")), 160, true},
                          {Arg::Number(INFINITY), 160, true},
                          {Arg::Number(2), 100, false}};
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make("Supervisor");
        Object* mesh = KindWorld::Part(unit, {0, 0});
        FloggingClipRange(w, 100, c.last);
        // The cooldown as the wave data gives it.
        w.flow.SendTo(unit, "CharacterSupervisorAI", "onStart", {c.cooldown, Arg::Number(1.5f)});
        w.flow.Tick();
        w.Set(unit, "nAnimFlogRatio", Arg::Number(0.5f));
        w.flow.TraceSlots(kFloggingPlayback);
        w.flow.ClearTrace();
        w.level.ClearLog();
        w.Enter(unit, "flogging");
        const std::string what = Num(c.last) + " " + Num(c.cooldown.number);
        EXPECT_EQ(w.level.Log(LogRecorder::kError).size(), c.error ? 1u : 0u) << what;
        EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), Texts{Speed(w, mesh, 60)}) << what;
        EXPECT_FALSE(std::isnan(w.Number(unit, "nAnimFrameFlogAction"))) << what;
    }
}

// A priest registered on its path's queue walks up to the stand (a path
// factor of 0.5, tied to no block): the queue stops it there at once, and
// its own model (the first on the object) takes code 3 and the pose.
TEST(PriestProtectionStand, WalkedToItsStand) {
    KindWorld w;
    Object* path = w.flow.AddSceneObject(w.level.NextId());
    w.flow.Attach("PathQueueManagerAI", path);
    w.flow.Tick();
    Object* priest = w.Make("Priest");
    const auto inScript = [&](const std::function<void(const Value& hPath)>& body) {
        w.RunAsKind(priest, [&] { body(w.flow.Host().H(AIModelManager::kHandleObject, path)); });
    };
    inScript([](const Value& hPath) {
        const auto fill = [&hPath](const char* table, float value) {
            OVXX::table.add(OVXX::object.getAIVariable(hPath, OVXX::S("PathQueueManagerAI"), OVXX::S(table)),
                            OVXX::N(value));
        };
        fill("tPriestPathFactorStandPosition", 0.5f);
        fill("tPriestBlockIndexStandPosition", -1.0f);
        fill("tPathBlocksIndex", 0.0f);
    });
    w.flow.SendTo(path, "PathQueueManagerAI", "onSetPathDistance", {Arg::Number(20)});
    w.flow.Tick();
    w.flow.SetVarOf(priest, "CharacterAI", "hCurrentPath", Arg::ObjectRef(path));
    w.flow.SetVarOf(priest, "CharacterAI", "nPathFactor", Arg::Number(0.1f));
    w.Enter(priest, "PriestWalking");
    w.Set(priest, "nCharacterState", Arg::Number(1));
    w.flow.SendTo(path, "PathQueueManagerAI", "onRegisterCharacter", {Arg::ObjectRef(priest), Arg::Number(21)});
    w.flow.Tick();
    w.flow.ClearTrace();
    const auto sent = [&](const std::string& event) { return w.flow.TraceTexts("now " + w.O(priest) + " " + event); };
    const auto frame = [&](float factor) {
        w.flow.SetVarOf(priest, "CharacterAI", "nPathFactor", Arg::Number(factor));
        inScript([](const Value&) { korvaPath::updateQueueManager(); });
        w.flow.Tick();
        w.flow.Tick();
    };
    for (const float factor : {0.2f, 0.3f, 0.45f}) {
        frame(factor);
        EXPECT_EQ(w.State(priest), "PriestWalking") << factor;
    }
    EXPECT_TRUE(sent("CharacterPriestAI.onProtectAnim(").empty());
    frame(0.52f);
    EXPECT_EQ(sent("CharacterAI.onWait("), Texts{"now " + w.O(priest) + " CharacterAI.onWait(b:0)"});
    EXPECT_EQ(sent("CharacterPriestAI.onProtectAnim("),
              Texts{"now " + w.O(priest) + " CharacterPriestAI.onProtectAnim()"});
    EXPECT_EQ(w.Number(priest, "nCharacterState"), 3.0f);
    EXPECT_EQ(w.State(priest), "toProtectAnim");
    // The path system is the plug-in's own: emptied for the next tests.
    inScript([](const Value&) { korvaPath::clearPathSystem(); });
}
