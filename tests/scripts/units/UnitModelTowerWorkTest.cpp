// The workers' tower work: the entry into building, the end of a super
// worker's building, the jump out of a siege tower, the berserker run,
// the worker's stone shown or hidden and the history dump.

#include <gtest/gtest.h>

#include <cmath>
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

// The clock with mini-games and cut-scenes reads 100 s ahead of the one
// without them.
constexpr float kPausedTime = 100.0f;

void SplitClocks(KindWorld& w) {
    w.flow.OverridePackage("korvaGame", "getElapsedInGameTime",
                           [&w](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                               const bool with = count >= 1 && arguments[0].IsTrue();
                               results[0] =
                                   OVXX::AIVariable::MakeNumber(w.flow.GetTotalTime() + (with ? kPausedTime : 0.0f));
                               return 1;
                           });
}

void Place(KindWorld& w, Object* unit, float x, float y, float z) {
    w.RunAsKind(unit, [&] {
        OVXX::object.setTranslation(w.flow.Host().H(AIModelManager::kHandleObject, unit), OVXX::N(x), OVXX::N(y),
                                    OVXX::N(z), 0);
    });
}

bool Walks(const std::string& state) {
    return state == "toWalking" || state == "workerWalking";
}

}  // namespace

// The worker sinks into the block: the un-pop effect at its position with
// the block's flag, CharacterAI.onIdle without argument, clip 18 looping
// with its stone, every sensor off, the fade started on the clock with
// mini-games and cut-scenes and Idle posted after nTimeToFade; the unit is
// handed back once although the fade and the post both ask for Idle.
TEST(UnitModelTowerWorkBuilding, WorkerEntryAndHandBack) {
    KindWorld w;
    SplitClocks(w);
    Object* unit = w.Make("Worker");
    Object* mesh = KindWorld::Part(unit, {0, 0});
    Object* stone = KindWorld::Part(unit, {0, 1});
    Place(w, unit, 3, 4, 5);
    w.Set(unit, "bBlockWithAddionalWorker", Arg::Boolean(true));
    w.Set(unit, "nTimeToFade", Arg::Number(0.5f));
    w.flow.TraceSlots({Slot::sensor_setAllActive, Slot::animation_setCurrentClip, Slot::animation_setPlaybackMode});
    w.flow.ClearTrace();
    w.Enter(unit, "Building");
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(w.level.factory) + " CharacterFxManager.onTriggerUnPopFx("),
              Texts{"send " + w.O(w.level.factory) + " CharacterFxManager.onTriggerUnPopFx(n:3, n:4, n:5, n:1, b:1)"});
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onIdle("),
              Texts{"send " + w.O(unit) + " CharacterAI.onIdle()"});
    EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 18)});
    EXPECT_EQ(w.Calls("animation.setCurrentClip", stone), Texts{Clip(w, stone, 18)});
    EXPECT_EQ(w.Calls("animation.setPlaybackMode", mesh),
              Texts{"call animation.setPlaybackMode(" + w.O(mesh) + ", n:0, n:2)"});
    EXPECT_EQ(w.flow.TraceTexts("call sensor.setAllActive("),
              Texts{"call sensor.setAllActive(" + w.O(unit) + ", b:0)"});
    EXPECT_NEAR(w.Number(unit, "nStartFadingTime"), w.flow.GetTotalTime() + kPausedTime, 0.02f);
    w.flow.RunFor(0.6f);
    w.flow.Tick();
    EXPECT_EQ(w.State(unit), "Idle");
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onDestroy()").size(), 1u);
}

// The posted Idle alone ends the building on time even where the fade
// reads a clock that stands still (a mini-game or a cut-scene).
TEST(UnitModelTowerWorkBuilding, WorkerPostedIdle) {
    KindWorld w;
    Object* unit = w.Make("Worker");
    w.flow.OverridePackage("korvaGame", "getElapsedInGameTime",
                           [](i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
                               results[0] = OVXX::AIVariable::MakeNumber(1.0f);
                               return 1;
                           });
    w.Set(unit, "nTimeToFade", Arg::Number(0.5f));
    w.Enter(unit, "Building");
    w.flow.RunFor(0.4f);
    EXPECT_EQ(w.State(unit), "Building");
    w.flow.RunFor(0.2f);
    EXPECT_EQ(w.State(unit), "Idle");
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onDestroy()").size(), 1u);
}

// The super worker leaves its queue at once (a building ended in the same
// frame registers again at once), stops, swaps stone for hammer (which
// plays clip 18 with the body), strikes first after nBuildCooldown on the
// clock without mini-games and cut-scenes, takes code 5 and tells
// CharacterAI it builds.
TEST(UnitModelTowerWorkBuilding, SuperWorkerEntry) {
    KindWorld w;
    SplitClocks(w);
    Object* unit = w.Make("SuperWorker");
    Object* mesh = KindWorld::Part(unit, {0, 0});
    Object* stone = KindWorld::Part(unit, {0, 1});
    Object* hammer = KindWorld::Part(unit, {0, 3});
    Object* path = w.flow.AddSceneObject(w.level.NextId());
    w.flow.SetVarOf(unit, "CharacterAI", "hCurrentPath", Arg::ObjectRef(path));
    w.Set(unit, "nBuildCooldown", Arg::Number(0.75f));
    w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackSpeed});
    w.flow.ClearTrace();
    w.Enter(unit, "Building");
    EXPECT_EQ(w.flow.TraceTexts("now " + w.O(path) + " PathQueueManagerAI.onUnregisterCharacter(").size(), 1u);
    EXPECT_TRUE(w.flow.TraceTexts("send " + w.O(path) + " PathQueueManagerAI.onUnregisterCharacter(").empty());
    EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onIdle("),
              Texts{"send " + w.O(unit) + " CharacterAI.onIdle(b:1)"});
    EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh),
              Texts{"call animation.setPlaybackSpeed(" + w.O(mesh) + ", n:0, n:60)"});
    EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 18)});
    EXPECT_EQ(w.Calls("animation.setCurrentClip", hammer), Texts{Clip(w, hammer, 18)});
    EXPECT_TRUE(w.Calls("animation.setCurrentClip", stone).empty());
    EXPECT_NEAR(w.Number(unit, "nNextBuildingTime"), w.flow.GetTotalTime() + 0.75f, 0.02f);
    EXPECT_FALSE(w.Visible(stone));
    EXPECT_TRUE(w.Visible(hammer));
    EXPECT_EQ(w.Number(unit, "nCharacterState"), 5.0f);
    EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bConstruct"), "b:1");
}

// Without a path or a factory the events are dropped and the rest is done.
TEST(UnitModelTowerWorkBuilding, NoPathNoFactory) {
    for (const char* type : {"Worker", "SuperWorker"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.flow.SetVarOf(unit, "CharacterAI", "hCurrentPath", Arg::Nil());
        w.flow.SetVarOf(unit, "CharacterAI", "hCharacterFactory", Arg::Nil());
        w.Set(unit, "nTimeToFade", Arg::Number(1));
        w.flow.TraceSlots({Slot::sensor_setAllActive});
        w.Enter(unit, "Building");
        EXPECT_EQ(w.State(unit), "Building") << type;
        EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onIdle(").size(), 1u) << type;
        if (std::string(type) == "SuperWorker") {
            EXPECT_EQ(w.Number(unit, "nCharacterState"), 5.0f);
            w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onCutScene", {Arg::Boolean(false)});
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), "Building");
        } else {
            EXPECT_EQ(w.flow.TraceTexts("call sensor.setAllActive(").size(), 1u);
        }
    }
}

// onCancelBuilding walks the unit at once, or, in the flood wave, when the
// wave lets it go.
TEST(UnitModelTowerWorkBuilding, SuperWorkerCancel) {
    for (const bool inWave : {false, true}) {
        KindWorld w;
        Object* unit = w.Make("SuperWorker");
        w.Enter(unit, "Building");
        if (inWave) {
            w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onEnterTsunami");
            w.flow.Tick();
            ASSERT_EQ(w.Number(unit, "nCharacterState"), 3.0f);
            ASSERT_EQ(w.Number(unit, "nPreviousStateInTsunami"), 5.0f);
        }
        const std::string before = w.State(unit);
        w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onCancelBuilding");
        w.flow.Tick();
        if (!inWave) {
            EXPECT_TRUE(Walks(w.State(unit))) << w.State(unit);
            continue;
        }
        EXPECT_EQ(w.State(unit), before);
        EXPECT_EQ(w.Number(unit, "nPreviousStateInTsunami"), 1.0f);
        w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onExitTsunami");
        w.flow.Tick();
        EXPECT_TRUE(Walks(w.State(unit))) << w.State(unit);
    }
}

// The jump's height by key frame: the tower height until K0, the spawn
// height at K1 and after, interpolated between; [40, 68] when the unit
// jumps down, [20, 45] when its spawn point is at the tower height or
// above. The horizontal place stays (worker).
TEST(UnitModelTowerWorkJump, HeightByKeyFrame) {
    struct Case {
        float spawn;
        float k;
        float t;  // share of the way down
    };
    const Case cases[] = {{2, 0, 0},   {2, 40, 0},        {2, 54, 0.5f}, {2, 68, 1},  {2, 90, 1},      {10, 0, 0},
                          {10, 20, 0}, {10, 32.5f, 0.5f}, {10, 45, 1},   {10, 60, 1}, {8.1f, 30, 0.4f}};
    const float top = 8.1f;
    for (const char* type : {"Worker", "SuperWorker"}) {
        for (const Case& c : cases) {
            const std::string what = std::string(type) + " " + Num(c.spawn) + " " + Num(c.k);
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            Place(w, unit, 3, c.spawn, 5);
            w.flow.SendTo(unit, w.KindOf(unit), "onStart", {Arg::Boolean(true), Arg::Number(0)});
            w.flow.Tick();
            ASSERT_EQ(w.State(unit), "jumpOutOfTower") << what;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 17.0f) << what;
            EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(17)) << what;
            EXPECT_EQ(w.Number(unit, "nCharacterState"), 0.0f) << what;
            w.flow.SetPlaybackKeyFrame(mesh, c.k);
            w.flow.Tick();
            const std::array<float, 3> at = w.flow.PositionOf(unit);
            EXPECT_NEAR(at[1], top + (c.spawn - top) * c.t, 1e-4f) << what;
            if (std::string(type) == "Worker") {
                EXPECT_NEAR(at[0], 3.0f, 1e-4f) << what;
                EXPECT_NEAR(at[2], 5.0f, 1e-4f) << what;
            }
            EXPECT_EQ(w.State(unit), "jumpOutOfTower") << what;
        }
    }
}

// The super worker comes in along its Z axis from the pushed-out start to
// its spawn point over the whole clip; both kinds land once the key frame
// reaches the clip's last, tell CharacterAI and walk.
TEST(UnitModelTowerWorkJump, SuperWorkerPathAndLanding) {
    const float first = 1700.0f;
    const float last = LastKeyFrame(17);
    for (const float share : {0.0f, 0.5f, 1.0f}) {
        KindWorld w;
        Object* unit = w.Make("SuperWorker");
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.Set(unit, "nSiegeTowerHorizontalDisaplacement", Arg::Number(4));
        Place(w, unit, 3, 1, 5);
        w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onStart", {Arg::Boolean(true), Arg::Number(0)});
        w.flow.Tick();
        w.flow.ClearTrace();
        w.flow.SetPlaybackKeyFrame(mesh, first + (last - first) * share);
        w.flow.Tick();
        const std::array<float, 3> at = w.flow.PositionOf(unit);
        EXPECT_NEAR(at[0], 3.0f, 1e-3f) << share;
        EXPECT_NEAR(at[2], 5.0f + 4.0f * (1.0f - share), 1e-3f) << share;
        const bool landed = share == 1.0f;
        EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onStartWalkingAfterJump()").size(),
                  landed ? 1u : 0u)
            << share;
        w.flow.Tick();
        EXPECT_EQ(Walks(w.State(unit)), landed) << share << w.State(unit);
    }
    // Past the last frame the worker lands too.
    KindWorld w;
    Object* unit = w.Make("Worker");
    w.flow.SendTo(unit, "CharacterWorkerAI", "onStart", {Arg::Boolean(true), Arg::Number(0)});
    w.flow.Tick();
    w.flow.SetPlaybackKeyFrame(KindWorld::Part(unit, {0, 0}), last + 3);
    w.flow.Tick();
    w.flow.Tick();
    EXPECT_TRUE(Walks(w.State(unit))) << w.State(unit);
}

// Without animation the jump is timed on the clock with mini-games and
// cut-scenes: 90 key frames, 1.5 s, for both kinds (the super worker too
// lands on "at least").
TEST(UnitModelTowerWorkJump, AnimationDisabledLastsOneAndAHalfSeconds) {
    for (const char* type : {"Worker", "SuperWorker"}) {
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        Object* unit = w.Make(type);
        Place(w, unit, 0, 2, 0);
        w.flow.SendTo(unit, w.KindOf(unit), "onStart", {Arg::Boolean(true), Arg::Number(0)});
        w.flow.Tick();
        ASSERT_EQ(w.State(unit), "jumpOutOfTower") << type;
        EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), 90.0f) << type;
        const float start = w.Number(unit, "nStartFadingTime");
        EXPECT_NEAR(start, w.flow.GetTotalTime(), 0.02f) << type;
        float landedAt = -1.0f;
        for (int frame = 0; frame < 200 && landedAt < 0.0f; ++frame) {
            w.flow.Tick();
            if (!w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onStartWalkingAfterJump()").empty()) {
                landedAt = w.flow.GetTotalTime() - start;
            }
        }
        EXPECT_NEAR(landedAt, 1.5f, 0.04f) << type;
        EXPECT_NEAR(w.flow.PositionOf(unit)[1], 2.0f, 1e-4f) << type;
    }
}

// A jump clip missing from the bank (its range empty) counts as played
// through: the super worker stands on its spawn point, never at NaN.
TEST(UnitModelTowerWorkJump, MissingClipCountsAsOver) {
    KindWorld w;
    KindWorld::Options o;
    o.clips = false;
    Object* unit = w.Make("SuperWorker", o);
    w.Set(unit, "nSiegeTowerHorizontalDisaplacement", Arg::Number(4));
    Place(w, unit, 3, 1, 5);
    w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onStart", {Arg::Boolean(true), Arg::Number(0)});
    w.flow.Tick();
    w.flow.Tick();
    const std::array<float, 3> at = w.flow.PositionOf(unit);
    EXPECT_NEAR(at[0], 3.0f, 1e-4f);
    EXPECT_NEAR(at[2], 5.0f, 1e-4f);
    EXPECT_FALSE(std::isnan(at[1]));
}

// onBerserkerMode: clip 34 looping, Idle; a later walk plays 34 again.
TEST(UnitModelTowerWorkBerserker, RunClipForTheRestOfTheLife) {
    for (const char* type : {"Worker", "SuperWorker"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.Enter(unit, "workerWalking");
        w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackMode});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onBerserkerMode");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "Idle") << type;
        EXPECT_EQ(w.Number(unit, "nCurrentWalkingClipIndex"), 34.0f) << type;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 34)}) << type;
        EXPECT_EQ(w.Calls("animation.setPlaybackMode", mesh),
                  Texts{"call animation.setPlaybackMode(" + w.O(mesh) + ", n:0, n:2)"})
            << type;
        w.flow.ClearTrace();
        w.Enter(unit, "workerWalking");
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 34)}) << type;
    }
}

// onShowSecondaryObject: no stone, nothing; hidden, its animation off
// unless the animations are; shown, it takes up the body's clip, key
// frame and playback mode.
TEST(UnitModelTowerWorkStone, ShowAndHide) {
    struct Case {
        bool stone;
        bool show;
        bool disabled;
    };
    const Case cases[] = {{false, true, false}, {false, false, false}, {true, false, false},
                          {true, false, true},  {true, true, false},   {true, true, true}};
    for (const Case& c : cases) {
        const std::string what =
            std::string(c.stone ? "stone" : "none") + (c.show ? " show" : " hide") + (c.disabled ? " off" : "");
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", c.disabled);
        KindWorld::Options o;
        o.parts.carried = c.stone;
        Object* unit = w.Make("Worker", o);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* stone = KindWorld::Part(unit, {0, 1});
        w.Set(unit, "bSecondaryObjectDisable", Arg::Boolean(c.show));
        w.Set(unit, "nCurrentClipIndex", Arg::Number(3));
        w.flow.SetPlaybackKeyFrame(mesh, 7);
        w.flow.TraceSlots({Slot::object_setVisible, Slot::animation_setEnabled, Slot::animation_setPlaybackMode,
                           Slot::animation_setCurrentClip, Slot::animation_setPlaybackKeyFrame});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, "CharacterWorkerAI", "onShowSecondaryObject", {Arg::Boolean(c.show)});
        w.flow.Tick();
        if (!c.stone) {
            EXPECT_EQ(w.Var(unit, "bSecondaryObjectDisable"), c.show ? "b:1" : "b:0") << what;
            EXPECT_TRUE(w.flow.TraceTexts("call ").empty()) << what;
            continue;
        }
        const std::string s = w.O(stone);
        EXPECT_EQ(w.Var(unit, "bSecondaryObjectDisable"), c.show ? "b:0" : "b:1") << what;
        EXPECT_EQ(w.Visible(stone), c.show) << what;
        Texts expected;
        if (!c.disabled) {
            expected.push_back("call animation.setEnabled(" + s + ", " + (c.show ? "b:1" : "b:0") + ")");
            if (c.show) {
                // The mode the body's controller reports.
                const Texts mode = w.Calls("animation.setPlaybackMode", stone);
                ASSERT_EQ(mode.size(), 1u) << what;
                expected.push_back(mode[0]);
                expected.push_back(Clip(w, stone, 3));
                expected.push_back("call animation.setPlaybackKeyFrame(" + s + ", n:0, n:7)");
            }
        }
        Texts animated;
        for (const std::string& line : w.flow.TraceTexts("call animation.")) {
            if (line.find("(" + s) != std::string::npos) {
                animated.push_back(line);
            }
        }
        EXPECT_EQ(animated, expected) << what;
    }
}

// onLogHistory: the header with the unit's id, then one line per item;
// an empty history logs the header only. The super worker's handler is
// reached by its own name.
TEST(UnitModelTowerWorkHistory, HeaderThenItems) {
    for (const char* type : {"Worker", "SuperWorker"}) {
        for (const bool empty : {true, false}) {
            KindWorld w;
            Object* unit = w.Make(type);
            if (!empty) {
                w.RunAsKind(unit, [] {
                    OVXX::AIModel m;
                    const OVXX::AIVariable t = m.GetVariable(OVXX::S("tCharacterHistory"));
                    OVXX::table.add(t, OVXX::S("spawned"));
                    OVXX::table.add(t, OVXX::S("walked"));
                });
            }
            w.level.ClearLog();
            w.flow.SendTo(unit, w.KindOf(unit), "onLogHistory");
            w.flow.Tick();
            Texts expected = {"Character " + FlowModelHost::IDString(unit->GetID()) + " history: "};
            if (!empty) {
                expected.push_back("spawned");
                expected.push_back("walked");
            }
            Texts logged = w.level.Log(LogRecorder::kMessage);
            while (!logged.empty() && logged.front().rfind("Character ", 0) != 0) {
                logged.erase(logged.begin());
            }
            EXPECT_EQ(logged, expected) << type << empty;
        }
    }
}
