// The kind models' flood-wave reactions: bracing against the wave, dying
// in it (the clip, the fade and the removal) and the release.

#include <gtest/gtest.h>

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

// The opacity of the part's last shape.setMeshOpacity call; -1 without.
float LastOpacity(KindWorld& w, const Object* part) {
    const Texts calls = w.Calls("shape.setMeshOpacity", part);
    if (calls.empty()) {
        return -1.0f;
    }
    const size_t at = calls.back().rfind("n:");
    return std::stof(calls.back().substr(at + 2));
}

}  // namespace

// toTsunamiResist: the bracing intro once (the carried object with it) up
// to its end or past it, then the loop in the kind's idle state; the
// walking kinds take code 3, the others keep theirs.
TEST(UnitModelTsunamiResist, IntroThenLoop) {
    struct Case {
        const char* type;
        float intro;
        float loop;
        const char* after;
        float code;  // after entering; the code before is 4
        bool carried;
    };
    const Case cases[] = {{"Worker", 5, 6, "Idle", 3, true},
                          {"SuperWorker", 5, 6, "Idle", 3, true},
                          {"Urn", 5, 6, "idle", 3, true},
                          {"Priest", 13, 14, "PriestIdle", 4, true},
                          {"SuperPriest", 13, 14, "PriestIdle", 4, true},
                          {"Supervisor", 7, 8, "supervisorIdle", 4, false}};
    for (const Case& c : cases) {
        for (const float past : {0.0f, 2.0f}) {
            KindWorld w;
            Object* unit = w.Make(c.type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            Object* carried = KindWorld::Part(unit, {0, 1});
            w.Set(unit, "nCharacterState", Arg::Number(4));
            w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackSpeed});
            w.flow.ClearTrace();
            w.Enter(unit, "toTsunamiResist");
            EXPECT_EQ(w.Number(unit, "nCharacterState"), c.code) << c.type;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.intro) << c.type;
            EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(c.intro)) << c.type;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, c.intro)}) << c.type;
            EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh),
                      Texts{"call animation.setPlaybackSpeed(" + w.O(mesh) + ", n:0, n:60)"})
                << c.type;
            if (c.carried) {
                EXPECT_EQ(w.Calls("animation.setCurrentClip", carried), Texts{Clip(w, carried, c.intro)}) << c.type;
            }
            w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(c.intro) - 1);
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), "toTsunamiResist") << c.type;
            w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(c.intro) + past);
            w.flow.Tick();
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), c.after) << c.type << past;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.loop) << c.type;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh).back(), Clip(w, mesh, c.loop)) << c.type;
        }
    }
}

// Without animation the bracing ends at the first frame; the supervisor
// notes 60 as its intro's end.
TEST(UnitModelTsunamiResist, AnimationDisabled) {
    for (const char* type : {"Worker", "SuperWorker", "Urn", "Priest", "SuperPriest", "Supervisor"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(-7));
        w.flow.TraceSlots({Slot::animation_setCurrentClip});
        w.flow.ClearTrace();
        w.Enter(unit, "toTsunamiResist");
        w.flow.Tick();
        const std::string t = type;
        EXPECT_EQ(w.State(unit), t == "Urn"                            ? "idle"
                                 : t == "Priest" || t == "SuperPriest" ? "PriestIdle"
                                 : t == "Supervisor"                   ? "supervisorIdle"
                                                                       : "Idle")
            << type;
        EXPECT_TRUE(w.flow.TraceTexts("call animation.setCurrentClip").empty()) << type;
        if (t == "Supervisor") {
            EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), 60.0f);
        }
    }
}

// tsunamiDying with 3 s before dying and 1 s of fade: clip 8 once, code 0;
// the opacity is left alone for 2 s, 0.5 at 2.5 s, and the unit goes at
// the first frame after 3 s; the carried object fades with the body.
TEST(UnitModelTsunamiDying, FadeAndRemoval) {
    struct Case {
        const char* type;
        bool noCarried;  // worker: stone not shown; super worker: no stone
        bool carriedFades;
    };
    const Case cases[] = {{"Worker", false, true},
                          {"Worker", true, false},
                          {"SuperWorker", false, true},
                          {"SuperWorker", true, false},
                          {"Urn", false, true}};
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* carried = KindWorld::Part(unit, {0, 1});
        const std::string what = std::string(c.type) + (c.noCarried ? " without" : "");
        w.Set(unit, "nTsunamiTimeBeforeDying", Arg::Number(3));
        w.Set(unit, "nTsunamiTimeToFade", Arg::Number(1));
        if (c.noCarried) {
            w.Set(unit, std::string(c.type) == "Worker" ? "bSecondaryObjectDisable" : "hStone",
                  std::string(c.type) == "Worker" ? Arg::Boolean(true) : Arg::Nil());
        }
        w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::shape_setMeshOpacity});
        w.flow.ClearTrace();
        w.Enter(unit, "tsunamiDying");
        const float start = w.Number(unit, "nDyingTime");
        EXPECT_NEAR(start, w.flow.GetTotalTime(), 1e-4) << what;
        EXPECT_EQ(w.Number(unit, "nCharacterState"), 0.0f) << what;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 8.0f) << what;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, 8)}) << what;
        w.flow.ClearTrace();
        w.flow.Tick(1.0f);
        w.flow.Tick(0.98f);
        EXPECT_TRUE(w.flow.TraceTexts("call shape.setMeshOpacity").empty()) << what;
        w.flow.Tick(0.52f);  // 2.5 s
        EXPECT_NEAR(LastOpacity(w, mesh), 0.5f, 1e-3) << what;
        EXPECT_NEAR(LastOpacity(w, carried), c.carriedFades ? 0.5f : -1.0f, 1e-3) << what;
        w.flow.Tick(0.49f);  // just under 3 s
        EXPECT_TRUE(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onDestroy").empty()) << what;
        w.flow.Tick(0.02f);
        EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onDestroy").size(), 1u) << what;
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), std::string(c.type) == "Urn" ? "idle" : "Idle") << what;
    }
}

// The body alone switches to clip 12 looping when clip 8 stands exactly on
// its last key frame; never without animation, which still fades on time.
TEST(UnitModelTsunamiDying, DeathLoopClip) {
    for (const char* type : {"Worker", "SuperWorker", "Urn"}) {
        for (const bool disabled : {false, true}) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            Object* carried = KindWorld::Part(unit, {0, 1});
            const std::string what = std::string(type) + (disabled ? " off" : "");
            w.Set(unit, "nTsunamiTimeBeforeDying", Arg::Number(3));
            w.Set(unit, "nTsunamiTimeToFade", Arg::Number(1));
            w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(LastKeyFrame(8)));
            w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", disabled);
            w.Enter(unit, "tsunamiDying");
            w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::shape_setMeshOpacity});
            w.flow.ClearTrace();
            for (const float key : {LastKeyFrame(8) - 1, LastKeyFrame(8) + 1}) {
                w.flow.SetPlaybackKeyFrame(mesh, key);
                w.flow.Tick();
                EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 8.0f) << what;
            }
            w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(8));
            w.flow.Tick();
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), disabled ? 8.0f : 12.0f) << what;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), disabled ? Texts{} : Texts{Clip(w, mesh, 12)}) << what;
            EXPECT_TRUE(w.Calls("animation.setCurrentClip", carried).empty()) << what;
            w.flow.Tick(2.45f);
            EXPECT_NEAR(LastOpacity(w, mesh), 0.5f, 0.02f) << what;
        }
    }
}

// A fade span of 0 or less fades nothing and removes the unit once the
// time before dying has passed, without dividing.
TEST(UnitModelTsunamiDying, NoFadeSpan) {
    for (const float span : {0.0f, -2.0f}) {
        KindWorld w;
        Object* unit = w.Make("Worker");
        w.Set(unit, "nTsunamiTimeBeforeDying", Arg::Number(3));
        w.Set(unit, "nTsunamiTimeToFade", Arg::Number(span));
        w.Enter(unit, "tsunamiDying");
        w.flow.TraceSlots({Slot::shape_setMeshOpacity});
        w.flow.ClearTrace();
        w.flow.Tick(2.99f);
        EXPECT_TRUE(w.flow.TraceTexts("call shape.setMeshOpacity").empty()) << span;
        EXPECT_TRUE(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onDestroy").empty()) << span;
        w.flow.Tick(0.02f);
        EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onDestroy").size(), 1u) << span;
    }
}

// onExitTsunami of the walking kinds: by the state before the wave, walking
// (or the resistance the wave interrupted), waiting, the super worker's
// building; nothing when hit, for the urn on the ground or other states.
TEST(UnitModelTsunamiExit, ByPreviousState) {
    struct Case {
        const char* type;
        float code;
        float previous;
        bool resisting;
        bool onlyUrn;
        const char* state;  // "" unchanged
    };
    const Case cases[] = {
        {"Worker", 3, 1, false, false, "toWalking"},
        {"SuperWorker", 3, 1, false, false, "toWalking"},
        {"Urn", 3, 1, false, false, "toWalking"},
        {"Worker", 3, 1, true, false, "toResist"},
        {"Urn", 3, 2, true, false, "toResist"},
        {"Worker", 3, 2, false, false, "toWaitingAnim"},
        {"SuperWorker", 3, 2, false, false, "toWaitingAnim"},
        {"SuperWorker", 3, 5, false, false, "Building"},
        {"Worker", 3, 5, false, false, ""},
        {"Urn", 3, 5, false, false, ""},
        {"Worker", 4, 1, false, false, ""},
        {"SuperWorker", 4, 5, false, false, ""},
        {"Urn", 3, 1, false, true, ""},
        {"Worker", 3, 0, false, false, ""},
        {"SuperWorker", 3, 3, false, false, ""},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        const std::string idle = w.State(unit);
        const std::string what =
            std::string(c.type) + " " + std::to_string(c.code) + " " + std::to_string(c.previous) + " " + c.state;
        w.flow.PlaceObject(unit, 1, 2, 3);
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        w.Set(unit, "nPreviousStateInTsunami", Arg::Number(c.previous));
        w.Set(unit, "nPowerResistanceId", Arg::Number(c.resisting ? 9.0f : -1.0f));
        w.Set(unit, "bOnlyUrnActive", Arg::Boolean(c.onlyUrn));
        w.Set(unit, "nCurrentClipIndex", Arg::Number(std::string(c.type) == "Urn" ? 20.0f : 21.0f));
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onExitTsunami");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), c.state[0] == '\0' ? idle : c.state) << what;
        const Texts unpop =
            w.flow.TraceTexts("send " + w.level.O(w.level.factory) + " CharacterFxManager.onTriggerUnPopFx");
        EXPECT_EQ(unpop, std::string(c.state) == "Building"
                             ? Texts{"send " + w.level.O(w.level.factory) +
                                     " CharacterFxManager.onTriggerUnPopFx(n:1, n:2, n:3, n:1)"}
                             : Texts{})
            << what;
    }
}

// A unit caught by the wave while it jumped out of a siege tower (previous
// state 0) stays idle after the release; CharacterAI's overdue restart then
// walks it again through the kind's onResumeWalking.
TEST(UnitModelTsunamiRelease, AJumperWalksAgainOnTheOverdueRestart) {
    for (const char* type : {"Worker", "SuperWorker"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        w.Set(unit, "nCharacterState", Arg::Number(0));
        w.flow.SendTo(unit, w.KindOf(unit), "onEnterTsunami");
        w.flow.Tick();
        w.flow.Tick();
        ASSERT_EQ(w.Number(unit, "nPreviousStateInTsunami"), 0.0f) << type;
        const std::string idle = w.State(unit);
        const std::string told = NoticeOf(type) + w.O(unit) + " CharacterAI.onStartWalking";
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onExitTsunami");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), idle) << type;
        EXPECT_TRUE(w.flow.TraceTexts(told).empty()) << type;
        w.flow.SendTo(unit, "CharacterAI", "onAskToRestart");
        w.flow.Tick();
        w.flow.Flush();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), WalkingStateOf(type)) << type;
        EXPECT_EQ(w.flow.TraceTexts(told).size(), 1u) << type;
    }
}

// The flood states a kind never enters have empty functions: entered
// anyway, they call nothing, log nothing and stay.
TEST(UnitModelTsunamiStates, TheStatesAKindNeverEntersDoNothing) {
    const struct {
        const char* type;
        const char* state;
    } cases[] = {{"Worker", "tsunamiResisting"}, {"SuperWorker", "tsunamiResisting"}, {"Urn", "tsunamiResisting"},
                 {"Priest", "tsunamiDying"},     {"SuperPriest", "tsunamiDying"},     {"Supervisor", "tsunamiDying"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.state);
        KindWorld w;
        Object* unit = w.Make(c.type);
        w.flow.ClearTrace();
        w.flow.Host().GetLog().Clear();
        w.Enter(unit, c.state);
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), c.state);
        EXPECT_EQ(w.flow.TraceTexts("call "), Texts{});
        EXPECT_EQ(w.flow.TraceTexts("send "), Texts{});
        Texts unitLines;
        for (const std::string& line : w.flow.Host().LogTexts()) {
            if (line.find("[CHARACTER]") != std::string::npos || line.find(c.state) != std::string::npos) {
                unitLines.push_back(line);
            }
        }
        EXPECT_EQ(unitLines, Texts{});
    }
}
