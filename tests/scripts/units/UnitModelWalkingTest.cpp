// The kind models' walking: the transition into walking, the walking
// states, the priests' variation and resist walk, the walking speed and the
// request to walk again.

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

const std::vector<Slot> kPlaybackSlots = {Slot::animation_setPlaybackSpeed, Slot::animation_setPlaybackMode,
                                          Slot::animation_setCurrentClip};

}  // namespace

// toWalking.onEnter: by code and last clip, a transition clip played once
// or straight to walking with CharacterAI told.
TEST(UnitModelWalkingTransition, ClipPerCodeAndLastClip) {
    struct Row {
        float code;
        float last;
        float worker;  // clip played; -1 straight to walking
        float super;
        float urn;
    };
    // Code 5 (building) chooses like 0 and 1 for the super worker only; the
    // others keep the clip that plays, as for code 4.
    const Row rows[] = {
        {0, 0, -1, -1, -1},  {1, 0, -1, -1, -1},  {0, 21, 28, 28, -1}, {1, 27, 28, 28, -1}, {0, 25, 30, 30, -1},
        {1, 29, 30, 30, -1}, {0, 31, 33, 33, 32}, {1, 32, 33, 33, -1}, {1, 26, -1, -1, 27}, {0, 20, -1, -1, 27},
        {1, 24, -1, -1, 29}, {0, 28, -1, -1, 29}, {1, 30, -1, -1, 32}, {1, 9, -1, -1, -1},  {2, 9, 14, 14, 14},
        {3, 9, 7, 7, 7},     {5, 27, 27, 28, 27}, {5, 0, 0, -1, 0},    {4, 9, 9, 9, 9},
    };
    for (const char* type : {"Worker", "SuperWorker", "Urn"}) {
        for (const Row& row : rows) {
            const float clip = type == std::string("Urn")      ? row.urn
                               : type == std::string("Worker") ? row.worker
                                                               : row.super;
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            const std::string what =
                std::string(type) + " code " + std::to_string(row.code) + " clip " + std::to_string(row.last);
            w.Set(unit, "nCharacterState", Arg::Number(row.code));
            w.Set(unit, "nCurrentClipIndex", Arg::Number(row.last));
            w.Set(unit, "nWalkingAnimSpeed", Arg::Number(1.5f));
            w.Set(unit, "nCurrentWalkingClipIndex", Arg::Number(0));
            w.Set(unit, "bSaveHistory", Arg::Boolean(false));
            w.flow.TraceSlots(kPlaybackSlots);
            w.flow.ClearTrace();
            w.Enter(unit, "toWalking");
            w.flow.Tick();
            const Texts told = w.flow.TraceTexts(NoticeOf(type) + w.O(unit) + " CharacterAI.onStartWalking");
            EXPECT_EQ(w.Number(unit, "nCharacterState"), 1.0f) << what;
            EXPECT_TRUE(Contains(w.Calls("animation.setPlaybackSpeed", mesh), Speed(w, mesh, 90))) << what;
            if (clip < 0.0f) {
                EXPECT_EQ(w.State(unit), WalkingStateOf(type)) << what;
                EXPECT_EQ(told.size(), 1u) << what;
                EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 0)}) << what;
                if (std::string(type) == "Worker") {
                    EXPECT_EQ(w.Var(unit, "bSaveHistory"), "b:1") << what;
                }
            } else {
                EXPECT_EQ(w.State(unit), "toWalking") << what;
                EXPECT_TRUE(told.empty()) << what;
                EXPECT_EQ(w.Var(unit, "bInTransitionToWalk"), "b:1") << what;
                EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), clip) << what;
                EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(clip)) << what;
                EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, clip)}) << what;
                EXPECT_TRUE(Contains(w.Calls("animation.setPlaybackMode", mesh),
                                     "call animation.setPlaybackMode(" + w.O(mesh) + ", n:0, n:0)"))
                    << what;
            }
        }
    }
}

// The transition into walking ends only when its clip (28 after resist
// clip 21) reaches its last key frame: CharacterAI is told then, once.
TEST(UnitModelWalkingTransition, CharacterIsToldWhenTheClipEnds) {
    for (const char* type : {"Worker", "SuperWorker"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.Set(unit, "nCharacterState", Arg::Number(0));
        w.Set(unit, "nCurrentClipIndex", Arg::Number(21));
        w.flow.ClearTrace();
        w.Enter(unit, "toWalking");
        w.flow.Tick();
        const std::string told = NoticeOf(type) + w.O(unit) + " CharacterAI.onStartWalking";
        ASSERT_EQ(w.State(unit), "toWalking") << type;
        ASSERT_EQ(w.Number(unit, "nCurrentClipIndex"), 28.0f) << type;
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(28) - 1.0f);
        w.flow.Tick();
        EXPECT_TRUE(w.flow.TraceTexts(told).empty()) << type;
        EXPECT_EQ(w.State(unit), "toWalking") << type;
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(28));
        w.flow.Tick();
        w.flow.Flush();
        EXPECT_EQ(w.flow.TraceTexts(told).size(), 1u) << type;
        EXPECT_EQ(w.State(unit), WalkingStateOf(type)) << type;
    }
}

// With "bAnimationDisable" the code is reset to 0 and a clip chosen after a
// resist clip is not waited for: the unit walks at once.
TEST(UnitModelWalkingTransition, AnimationDisabledWalksAtOnce) {
    for (const char* type : {"Worker", "SuperWorker", "Urn"}) {
        for (const float code : {1.0f, 2.0f, 3.0f}) {
            KindWorld w;
            Object* unit = w.Make(type);
            w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
            w.Set(unit, "nCharacterState", Arg::Number(code));
            w.Set(unit, "nCurrentClipIndex", Arg::Number(21));
            w.flow.ClearTrace();
            w.Enter(unit, "toWalking");
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), WalkingStateOf(type)) << type << code;
            EXPECT_EQ(w.Number(unit, "nCharacterState"), 1.0f) << type << code;
            EXPECT_EQ(w.flow.TraceTexts(NoticeOf(type) + w.O(unit) + " CharacterAI.onStartWalking").size(), 1u)
                << type << code;
            EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty()) << type << code;
        }
    }
}

// The walking states loop their clip: the worker's walking clip (34 once
// berserk), 0 for the urn carrier, the priests and the supervisor, 16 for
// the supervisor's resist walk; the supervisor also applies its speed.
TEST(UnitModelWalkingStates, LoopTheirClip) {
    struct Case {
        const char* type;
        const char* state;
        float walkingClip;  // nCurrentWalkingClipIndex written first; -1 none
        float clip;
        bool speed;
    };
    const Case cases[] = {
        {"Worker", "workerWalking", 34, 34, false},       {"Worker", "workerWalking", 0, 0, false},
        {"SuperWorker", "workerWalking", 34, 34, false},  {"Urn", "walking", -1, 0, false},
        {"Priest", "PriestWalking", -1, 0, false},        {"SuperPriest", "PriestWalking", -1, 0, false},
        {"Supervisor", "supervisorWalking", -1, 0, true}, {"Supervisor", "resistWalking", -1, 16, true},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        const std::string what = std::string(c.type) + " " + c.state;
        if (c.walkingClip >= 0.0f) {
            w.Set(unit, "nCurrentWalkingClipIndex", Arg::Number(c.walkingClip));
        }
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(55));
        w.Set(unit, "nWalkingAnimSpeed", Arg::Number(0.5f));
        w.flow.TraceSlots(kPlaybackSlots);
        w.Enter(unit, c.state);
        EXPECT_EQ(w.State(unit), c.state) << what;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.clip) << what;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, c.clip)}) << what;
        EXPECT_EQ(w.Calls("animation.setPlaybackMode", mesh),
                  Texts{"call animation.setPlaybackMode(" + w.O(mesh) + ", n:0, n:2)"})
            << what;
        EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), c.speed ? Texts{Speed(w, mesh, 30)} : Texts{}) << what;
        if (std::string(c.type) != "Supervisor") {
            EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), 0.0f) << what;
        }
    }
}

// The priests' toWalkingAnim.onEnter: codes 0 and 1 walk at once, 2 plays
// clip 4, 3 clip 7 with CharacterAI told at once, 4 clip 26; with
// "bAnimationDisable" every code walks at once.
TEST(UnitModelWalkingPriests, TransitionPerCode) {
    struct Row {
        float code;
        bool disabled;
        float clip;  // -1 straight to PriestWalking
        bool told;
    };
    const Row rows[] = {{0, false, -1, true},  {1, false, -1, true}, {2, false, 4, false}, {3, false, 7, true},
                        {4, false, 26, false}, {9, false, 9, false}, {2, true, -1, true},  {4, true, -1, true}};
    for (const char* type : {"Priest", "SuperPriest"}) {
        for (const Row& row : rows) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            const std::string what = std::string(type) + " " + std::to_string(row.code) + (row.disabled ? " off" : "");
            w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", row.disabled);
            w.Set(unit, "nCharacterState", Arg::Number(row.code));
            w.Set(unit, "nCurrentClipIndex", Arg::Number(9));
            w.Set(unit, "bHasToRestart", Arg::Boolean(true));
            w.Set(unit, "nWalkingAnimSpeed", Arg::Number(2));
            w.flow.TraceSlots(kPlaybackSlots);
            w.flow.ClearTrace();
            w.Enter(unit, "toWalkingAnim");
            w.flow.Tick();
            EXPECT_EQ(w.Number(unit, "nCharacterState"), 1.0f) << what;
            EXPECT_EQ(w.flow.TraceTexts("now " + w.O(unit) + " CharacterAI.onStartWalking").size(), row.told ? 1u : 0u)
                << what;
            if (row.clip < 0.0f) {
                EXPECT_EQ(w.State(unit), "PriestWalking") << what;
                continue;
            }
            EXPECT_EQ(w.State(unit), "toWalkingAnim") << what;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), row.clip) << what;
            EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(row.clip)) << what;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, row.clip)}) << what;
            EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), Texts{Speed(w, mesh, 120)}) << what;
            EXPECT_EQ(w.Var(unit, "bHasToRestart"), row.code == 3.0f ? "b:0" : "b:1") << what;
        }
    }
}

// PriestWalking.onLoop draws at each wrap of the loop: above 80 clip 1,
// 80 or less clip 0; no draw while the key frame goes on, none without
// animation.
TEST(UnitModelWalkingPriests, VariationOnEachWrap) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.Enter(unit, "PriestWalking");
        w.flow.QueueRandom({81, 80, 95});
        w.flow.TraceSlots({Slot::math_random, Slot::animation_setCurrentClip});
        const auto frameAt = [&](float key) {
            w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(key + 1));  // seen on the frame before
            w.flow.SetPlaybackKeyFrame(mesh, key);
            w.flow.ClearTrace();
            WithKind(w, unit, [&](auto& m) {
                if constexpr (requires { m.PriestWalking_onLoop(); }) {
                    m.PriestWalking_onLoop();
                }
            });
        };
        frameAt(3);  // a wrap, draw 81
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 1.0f) << type;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 1)}) << type;
        frameAt(4);  // draw 80
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 0.0f) << type;
        // No wrap: the key frame moves on, nothing drawn.
        w.flow.ClearTrace();
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(2));
        w.flow.SetPlaybackKeyFrame(mesh, 7);
        WithKind(w, unit, [&](auto& m) {
            if constexpr (requires { m.PriestWalking_onLoop(); }) {
                m.PriestWalking_onLoop();
            }
        });
        EXPECT_TRUE(w.flow.TraceTexts("call math.random").empty()) << type;
        EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), 7.0f) << type;
        // Without animation nothing at all.
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        frameAt(1);
        EXPECT_TRUE(w.flow.TraceTexts("call math.random").empty()) << type;
        EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), 2.0f) << type;
    }
}

// The priests' resist walk: from the waiting code clip 25 once, then 19
// looping in PriestIdle; otherwise 19 on the first frame, CharacterAI told
// when it still has to be.
TEST(UnitModelWalkingPriests, ResistWalk) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        for (const float code : {2.0f, 1.0f}) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            const std::string what = std::string(type) + " " + std::to_string(code);
            w.Set(unit, "nCharacterState", Arg::Number(code));
            w.Set(unit, "bHasToRestart", Arg::Boolean(true));
            w.flow.TraceSlots(kPlaybackSlots);
            w.flow.ClearTrace();
            w.Enter(unit, "resistWalking");
            if (code == 2.0f) {
                EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(25)) << what;
                EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 25)}) << what;
                EXPECT_TRUE(w.flow.TraceTexts("now " + w.O(unit) + " CharacterAI.onStartWalking").empty()) << what;
                w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(25) - 1);
                w.flow.Tick();
                EXPECT_EQ(w.State(unit), "resistWalking") << what;
                w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(25));
            } else {
                EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), -1.0f) << what;
                EXPECT_EQ(w.flow.TraceTexts("now " + w.O(unit) + " CharacterAI.onStartWalking").size(), 1u) << what;
                EXPECT_EQ(w.Var(unit, "bHasToRestart"), "b:0") << what;
            }
            w.flow.Tick();
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), "PriestIdle") << what;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 19.0f) << what;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh).back(), Clip(w, mesh, 19)) << what;
        }
    }
}

// onSetWalkingSpeed: applied while CharacterAI walks and does not wait,
// only stored otherwise; the super worker divides by its modifier; the
// urn on the ground ignores it; bad factors are refused.
TEST(UnitModelWalkingSpeed, AppliedOrStored) {
    enum Waiting { kNo, kYes, kNil, kZero };
    struct Case {
        const char* type;
        const char* state;  // CharacterAI's
        Waiting waiting;    // CharacterAI's bWaiting
        Arg factor;
        float modifier;  // super worker
        bool onlyUrn;
        float stored;  // -1: unchanged (0.25)
        bool applied;
    };
    const Case cases[] = {
        {"Worker", "Walking", kNo, Arg::Number(1.5f), 1, false, 1.5f, true},
        {"Urn", "Walking", kNo, Arg::Number(1.5f), 1, false, 1.5f, true},
        {"Priest", "Walking", kNo, Arg::Number(1.5f), 1, false, 1.5f, true},
        {"SuperPriest", "Walking", kNo, Arg::Number(1.5f), 1, false, 1.5f, true},
        {"Supervisor", "Walking", kNo, Arg::Number(1.5f), 1, false, 1.5f, true},
        {"SuperWorker", "Walking", kNo, Arg::Number(1.5f), 2, false, 0.75f, true},
        {"Worker", "Walking", kYes, Arg::Number(1.5f), 1, false, 1.5f, false},
        {"Worker", "Walking", kNil, Arg::Number(1.5f), 1, false, 1.5f, false},
        {"Worker", "Walking", kZero, Arg::Number(1.5f), 1, false, 1.5f, false},
        {"Priest", "Idle", kNo, Arg::Number(1.5f), 1, false, 1.5f, false},
        {"Urn", "Walking", kNo, Arg::Number(1.5f), 1, true, -1, false},
        {"Worker", "Walking", kNo, Arg::Number(std::nanf("")), 1, false, -1, false},
        {"Supervisor", "Walking", kNo, Arg::Number(INFINITY), 1, false, -1, false},
        {"Priest", "Walking", kNo, Arg::Text("fast"), 1, false, -1, false},
        {"SuperWorker", "Walking", kNo, Arg::Number(1.5f), 0, false, 1.5f, true},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        const std::string what = std::string(c.type) + " " + c.state + " " + std::to_string(c.stored);
        AnswerCharacterAIState(w, c.state);
        const OVXX::AIVariable waiting = c.waiting == kNil    ? OVXX::AIVariable()
                                         : c.waiting == kZero ? OVXX::N(0.0f)
                                                              : OVXX::B(c.waiting == kYes);
        w.flow.OverrideSlot(Slot::object_getAIVariable,
                            [&](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                                if (count >= 3 && arguments[2] == "bWaiting") {
                                    results[0] = waiting;
                                    return 1;
                                }
                                return w.flow.CallOriginal(Slot::object_getAIVariable, count, arguments, results);
                            });
        w.Set(unit, "nWalkingAnimSpeed", Arg::Number(0.25f));
        w.Set(unit, "nWalkingSpeedAnimModifier", Arg::Number(c.modifier));
        w.Set(unit, "bOnlyUrnActive", Arg::Boolean(c.onlyUrn));
        w.flow.TraceSlots({Slot::animation_setPlaybackSpeed});
        w.level.ClearLog();
        w.flow.SendTo(unit, w.KindOf(unit), "onSetWalkingSpeed", {c.factor});
        w.flow.Tick();
        const float stored = c.stored < 0.0f ? 0.25f : c.stored;
        EXPECT_FLOAT_EQ(w.Number(unit, "nWalkingAnimSpeed"), stored) << what;
        EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), c.applied ? Texts{Speed(w, mesh, 60 * stored)} : Texts{})
            << what;
        const bool warned = (c.stored < 0.0f && !c.onlyUrn) || c.modifier == 0.0f;
        EXPECT_EQ(w.level.Log(LogRecorder::Level::kWarning).size(), warned ? 1u : 0u) << what;
    }
}

// onResumeWalking: back to walking, but not at the dying code (worker and
// super worker) nor with the urn on the ground.
TEST(UnitModelWalkingResume, WalksAgain) {
    struct Case {
        const char* type;
        float code;
        bool onlyUrn;
        bool walks;
    };
    const Case cases[] = {{"Worker", 0, false, true},      {"Worker", 4, false, false},
                          {"SuperWorker", 2, false, true}, {"SuperWorker", 4, false, false},
                          {"Urn", 4, false, true},         {"Urn", 1, true, false}};
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        const std::string idle = w.State(unit);
        const std::string what = std::string(c.type) + " " + std::to_string(c.code);
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        w.Set(unit, "bOnlyUrnActive", Arg::Boolean(c.onlyUrn));
        w.Set(unit, "bSaveHistory", Arg::Boolean(false));
        w.Set(unit, "nCurrentClipIndex", Arg::Number(21));
        w.flow.SendTo(unit, w.KindOf(unit), "onResumeWalking");
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), c.walks ? "toWalking" : idle) << what;
        if (std::string(c.type) != "Urn") {
            EXPECT_EQ(w.Var(unit, "bSaveHistory"), c.walks ? "b:1" : "b:0") << what;
        }
    }
}

// The queue stops a walking unit (CharacterAI.onWait) and, once the way
// ahead is clear, asks it to walk again (onAskToRestart): every kind that
// walks a queue takes up its walk, tells its queue and stops waiting. So
// does one frozen while it waits, at the thaw: the queue asks nothing more
// of a unit it sees walking again. A supervisor that stayed waiting would
// hold every unit behind it for good.
TEST(UnitModelWalkingResume, EveryKindTheQueueStoppedWalksAgain) {
    enum class Then { kAskedToRestart, kFrozenThawed };
    struct Row {
        const char* what;
        Then then;
    };
    const Row rows[] = {{"waiting, asked to restart", Then::kAskedToRestart},
                        {"waiting, frozen, thawed", Then::kFrozenThawed}};
    for (const Row& row : rows) {
        for (const char* type : {"Worker", "SuperWorker", "Supervisor", "Urn", "Priest", "SuperPriest"}) {
            const std::string what = std::string(type) + ", " + row.what;
            KindWorld w;
            Object* unit = w.Make(type);
            // The walking transitions end at once.
            w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
            Object* path = w.flow.AddSceneObject(w.level.NextId());
            w.flow.SetVarOf(unit, "CharacterAI", "hCurrentPath", Arg::ObjectRef(path));
            w.Set(unit, "nCharacterState", Arg::Number(1));
            w.flow.SendTo(unit, "CharacterAI", "onWait", {Arg::Boolean(true)});
            w.flow.Tick();
            ASSERT_EQ(w.flow.VarOf(unit, "CharacterAI", "bWaiting"), "b:1") << what;
            w.flow.ClearTrace();
            if (row.then == Then::kAskedToRestart) {
                w.flow.SendTo(unit, "CharacterAI", "onAskToRestart");
            } else {
                Object* blizzard = w.flow.AddSceneObject(w.level.NextId());
                w.flow.SendTo(unit, "CharacterAI", "onFreeze",
                              {Arg::ObjectRef(blizzard), Arg::Number(0.05f), Arg::Number(1), Arg::Number(1)});
                w.flow.Tick();
                ASSERT_EQ(w.flow.StateOf(unit, "CharacterAI"), "frozen") << what;
                w.flow.ClearTrace();
            }
            for (int i = 0; i < 6; ++i) {
                w.flow.Tick();
            }
            EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bWaiting"), "b:0") << what;
            EXPECT_EQ(w.flow.StateOf(unit, "CharacterAI"), "Walking") << what;
            // The thaw itself tells the queue once; the walk taken up again
            // may tell it a second time.
            const size_t told =
                w.flow.TraceTexts("now " + w.O(path) + " PathQueueManagerAI.onRestartCharacter(" + w.O(unit) + ")")
                    .size();
            EXPECT_TRUE(row.then == Then::kAskedToRestart ? told == 1u : told >= 1u) << what << " " << told;
        }
    }
}

// The wave spawner's launch: CharacterAI.onStart, then the kind's onStart;
// the walking factor CharacterAI queues arrives after the kind's own reset
// to 1 and stays.
TEST(UnitModelWalkingSpeed, CharacterAIFactorOutlivesTheStart) {
    for (const char* type : {"Worker", "SuperWorker", "Urn", "Priest", "SuperPriest", "Supervisor"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.flow.SetVarOf(unit, "CharacterAI", "sSpecCharAIModelName", Arg::Text(w.KindOf(unit)));
        w.flow.SetVarOf(unit, "CharacterAI", "nSpeedBase", Arg::Number(2.7f));
        w.Set(unit, "nWalkingSpeedAnimModifier", Arg::Number(1));
        w.Set(unit, "nWalkingAnimSpeed", Arg::Number(3));
        w.flow.SendTo(unit, "CharacterAI", "onStart", {Arg::Nil(), Arg::Number(0), Arg::Number(1.5f)});
        w.flow.SendTo(unit, w.KindOf(unit), "onStart");
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_FLOAT_EQ(w.Number(unit, "nWalkingAnimSpeed"), 1.5f) << type;
    }
}
