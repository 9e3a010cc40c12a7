// Freezing and the death states of the kind models: the blizzard's stop
// and resume, the death clip's fade window, the priests' fade loop and the
// super priest's removal with its shields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitModels.h"
#include "support/TraceLines.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

}  // namespace

// onFrozen stops the unit's animation where it stands and clears the
// kind's flag; at the dying code, and for the urn on the ground, nothing.
TEST(UnitModelFreezing, Frozen) {
    struct Case {
        const char* type;
        float dying;
        const char* flag;  // cleared; "" none
    };
    const Case cases[] = {{"Worker", 4, "bInTransitionToWalk"}, {"SuperWorker", 4, "bInTransitionToWalk"},
                          {"Urn", 4, "bInTransitionToWalk"},    {"Priest", 5, "bHasToRestart"},
                          {"SuperPriest", 5, "bHasToRestart"},  {"Supervisor", 4, ""}};
    for (const Case& c : cases) {
        for (const int variant : {0, 1, 2}) {  // 0 alive, 1 dying, 2 urn on the ground
            if (variant == 2 && std::string(c.type) != "Urn") {
                continue;
            }
            KindWorld w;
            Object* unit = w.Make(c.type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            const std::string what = std::string(c.type) + " " + std::to_string(variant);
            w.Set(unit, "nCharacterState", Arg::Number(variant == 1 ? c.dying : 1.0f));
            w.Set(unit, "bOnlyUrnActive", Arg::Boolean(variant == 2));
            w.Set(unit, "bInTransitionToWalk", Arg::Boolean(true));
            w.Set(unit, "bHasToRestart", Arg::Boolean(true));
            w.flow.TraceSlots({Slot::animation_setPlaybackSpeed});
            w.flow.SendTo(unit, w.KindOf(unit), "onFrozen");
            w.flow.Tick();
            const bool acts = variant == 0;
            EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh),
                      acts ? Texts{"call animation.setPlaybackSpeed(" + w.O(mesh) + ", n:0, n:0)"} : Texts{})
                << what;
            for (const char* flag : {"bInTransitionToWalk", "bHasToRestart"}) {
                const bool cleared = acts && std::string(flag) == c.flag;
                if (w.Var(unit, flag) != "nil") {
                    EXPECT_EQ(w.Var(unit, flag), cleared ? "b:0" : "b:1") << what << flag;
                }
            }
        }
    }
}

// onEndFrozen of the worker, super worker and urn carrier: goToWalking,
// then CharacterAI.onStartWalking; at the dying code neither.
TEST(UnitModelFreezing, EndFrozen) {
    struct Case {
        const char* type;
        const char* notice;
    };
    const Case cases[] = {{"Worker", "now "}, {"SuperWorker", "send "}, {"Urn", "now "}};
    for (const Case& c : cases) {
        for (const int variant : {0, 1, 2}) {  // 0 alive, 1 dying, 2 urn on the ground
            if (variant == 2 && std::string(c.type) != "Urn") {
                continue;
            }
            KindWorld w;
            Object* unit = w.Make(c.type);
            const std::string idle = w.State(unit);
            const std::string what = std::string(c.type) + " " + std::to_string(variant);
            w.Set(unit, "nCharacterState", Arg::Number(variant == 1 ? 4.0f : 1.0f));
            w.Set(unit, "bOnlyUrnActive", Arg::Boolean(variant == 2));
            w.Set(unit, "nPowerResistanceId", Arg::Number(-1));
            w.Set(unit, "bSaveHistory", Arg::Boolean(false));
            // After a resist intro: toWalking plays its transition clip.
            w.Set(unit, "nCurrentClipIndex", Arg::Number(c.type == std::string("Urn") ? 26.0f : 27.0f));
            w.flow.SendTo(unit, w.KindOf(unit), "onEndFrozen");
            w.flow.Tick();
            w.flow.Tick();
            const bool acts = variant == 0;
            EXPECT_EQ(w.State(unit), acts ? "toWalking" : idle) << what;
            const Texts told = w.flow.TraceTexts(std::string(c.notice) + w.O(unit) + " CharacterAI.onStartWalking");
            EXPECT_EQ(told.size(), acts ? 1u : 0u) << what;
            if (std::string(c.type) == "Worker") {
                EXPECT_EQ(w.Var(unit, "bSaveHistory"), acts ? "b:1" : "b:0");
            }
        }
    }
}

// Dying.onEnter of the worker and super worker, dying.onEnter of the urn
// carrier: the fade window from the clip or the clock, the electrified
// look of the bolt clip, the urn's falling notice.
TEST(UnitModelDying, EnterFadeWindow) {
    for (const std::string type : {"Worker", "SuperWorker", "Urn"}) {
        const std::string dying = type == "Urn" ? "dying" : "Dying";
        for (const bool animationOff : {false, true}) {
            for (const float clip : {5.0f, 2.0f}) {
                KindWorld w;
                w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", animationOff);
                Object* unit = w.Make(type);
                Object* mesh = KindWorld::Part(unit, {0, 0});
                const std::string what = type + (animationOff ? " off " : " ") + std::to_string(clip);
                w.Set(unit, "nCurrentClipIndex", Arg::Number(clip));
                w.Set(unit, "nTimeToFade", Arg::Number(0.25f));
                w.Set(unit, "bHasToResetMaterial", Arg::Boolean(false));
                w.flow.SetPlaybackKeyFrame(mesh, clip * 100);
                w.flow.TraceSlots({Slot::shape_overrideMeshMaterial});
                const float before = w.flow.GetTotalTime();
                DeliveredEvents events(w);
                w.Enter(unit, dying);
                w.flow.Tick();
                if (animationOff) {
                    EXPECT_EQ(w.Var(unit, "nCurrentAnimClipLastFrame"), "n:90") << what;
                    EXPECT_EQ(w.Var(unit, "nFirstFrameOpacityStartFading"), "n:45") << what;
                    EXPECT_GE(w.Number(unit, "nStartFadingTime"), before) << what;
                } else {
                    // Clip k spans [100k, 100k + 20 + k]: the fade starts
                    // 15 keyframes before its end.
                    const float last = clip * 100 + 20 + clip;
                    EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), last) << what;
                    EXPECT_EQ(w.Number(unit, "nFirstFrameOpacityStartFading"), last - 15) << what;
                }
                EXPECT_EQ(w.Calls("shape.overrideMeshMaterial", mesh),
                          clip == 2.0f ? Texts{"call shape.overrideMeshMaterial(" + w.O(mesh) + ", s:WorkmanElectrify)"}
                                       : Texts{})
                    << what;
                EXPECT_EQ(w.Var(unit, "bHasToResetMaterial"), clip == 2.0f ? "b:1" : "b:0") << what;
                EXPECT_EQ(events.Count("CharacterUrn.onUrnFalling"), type == "Urn" ? 1u : 0u) << what;
            }
        }
    }
}

// The priests' Dying loop: opaque up to the fade start, then (1 - f)^2;
// PriestIdle at the last keyframe; nothing while bIsDead.
TEST(UnitModelDying, PriestFadeLoop) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        for (const bool dead : {false, true}) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            w.Set(unit, "nCurrentClipIndex", Arg::Number(8));
            w.Set(unit, "nTimeToFade", Arg::Number(0.25f));
            w.flow.SetPlaybackKeyFrame(mesh, 800);
            w.Enter(unit, "Dying");
            // Clip 8 spans [800, 828]; the fade runs from 813 to 828.
            ASSERT_EQ(w.Var(unit, "nFirstFrameOpacityStartFading"), "n:813");
            w.Set(unit, "bIsDead", Arg::Boolean(dead));
            w.flow.TraceSlots({Slot::shape_setMeshOpacity});
            const std::pair<float, float> frames[] = {{805, 1.0f}, {813, 1.0f}, {818, 4.0f / 9.0f}, {823, 1.0f / 9.0f}};
            for (const auto& [frame, opacity] : frames) {
                w.flow.ClearTrace();
                w.flow.SetPlaybackKeyFrame(mesh, frame);
                w.flow.Tick();
                const Texts calls = w.Calls("shape.setMeshOpacity", mesh);
                if (dead) {
                    EXPECT_TRUE(calls.empty()) << type;
                } else {
                    EXPECT_NEAR(LastNumber(calls), opacity, 1e-4f) << type << " " << frame;
                }
                EXPECT_EQ(w.State(unit), "Dying") << type << " " << frame;
            }
            w.flow.SetPlaybackKeyFrame(mesh, 828);
            w.flow.Tick();
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), dead ? "Dying" : "PriestIdle") << type;
        }
    }
}

// Without animation the priest's fade runs 1.5 s of game time: opacity 0
// and PriestIdle then. A fade start at or past the last frame, and a
// missing clip, fade out at once without dividing by zero.
TEST(UnitModelDying, PriestFadeClockAndDegenerateWindows) {
    {
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        Object* unit = w.Make("Priest");
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.Set(unit, "nCurrentClipIndex", Arg::Number(8));
        w.flow.TraceSlots({Slot::shape_setMeshOpacity});
        w.Enter(unit, "Dying");
        w.flow.RunFor(1.4f);
        EXPECT_EQ(w.State(unit), "Dying");
        EXPECT_GT(LastNumber(w.Calls("shape.setMeshOpacity", mesh)), 0.0f);
        w.flow.RunFor(0.15f);
        EXPECT_EQ(w.State(unit), "PriestIdle");
        EXPECT_EQ(LastNumber(w.Calls("shape.setMeshOpacity", mesh)), 0.0f);
    }
    struct Window {
        float clip;
        float fadeSeconds;
    };
    // A fade longer than nothing (negative: start past the end), a missing
    // clip (range 0).
    for (const Window window : {Window{8, -1.0f}, Window{8, 0.0f}, Window{77, 1.0f}}) {
        KindWorld w;
        Object* unit = w.Make("SuperPriest");
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.Set(unit, "nCurrentClipIndex", Arg::Number(window.clip));
        w.Set(unit, "nTimeToFade", Arg::Number(window.fadeSeconds));
        w.flow.SetPlaybackKeyFrame(mesh, 900);
        w.flow.TraceSlots({Slot::shape_setMeshOpacity});
        w.Enter(unit, "Dying");
        w.flow.Tick();
        const float opacity = LastNumber(w.Calls("shape.setMeshOpacity", mesh));
        EXPECT_EQ(opacity, 0.0f) << window.clip << " " << window.fadeSeconds;
        EXPECT_EQ(w.State(unit), "PriestIdle") << window.clip;
    }
}

// A priest killed by its bolt clip 9 flickers with e = (sin(t x 2000) + 1)
// x 0.5, the sine in degrees; another death clip does not.
TEST(UnitModelDying, PriestBoltFlicker) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        for (const float clip : {9.0f, 2.0f}) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            w.Set(unit, "nCurrentClipIndex", Arg::Number(clip));
            w.flow.SetPlaybackKeyFrame(mesh, clip * 100);
            w.Enter(unit, "Dying");
            w.flow.TraceSlots({Slot::shape_overrideMeshMaterialEmissive, Slot::math_sin});
            w.flow.Tick();
            const Texts glow = w.Calls("shape.overrideMeshMaterialEmissive", mesh);
            if (clip != 9.0f) {
                EXPECT_TRUE(glow.empty()) << type;
                continue;
            }
            ASSERT_EQ(glow.size(), 1u) << type;
            const float now = w.flow.GetTotalTime();
            const float v = std::stof(glow.back().substr(glow.back().find(", n:") + 4));
            EXPECT_NEAR(v, (std::sin(now * 2000.0f * 3.14159265f / 180.0f) + 1.0f) * 0.5f, 2e-2f) << type;
            EXPECT_EQ(glow.back().substr(glow.back().rfind(", ")), ", n:1)") << type;
        }
    }
}

// The super priest's removal, through onDestroy or onAutoDestroy: handed
// back once per call, reset, PriestIdle, its three shields destroyed (the
// table keeps them, reading nil) and no current shield.
TEST(UnitModelDying, SuperPriestRemoval) {
    for (const char* handler : {"onDestroy", "onAutoDestroy"}) {
        KindWorld w;
        Object* unit = w.Make("SuperPriest");
        const std::string u = w.O(unit);
        std::vector<Object*> shields;
        for (u32 i = 0; i < 3; ++i) {
            shields.push_back(w.flow.AddSceneObject(0x900 + i));
        }
        w.RunAsKind(unit, [&] {
            CharacterSuperPriestAI m;
            const OVXX::AIVariable table = m.GetVariable(OVXX::S("tShieldProtectionsTable"));
            for (Object* shield : shields) {
                OVXX::table.add(table, w.flow.Host().H(AIModelManager::kHandleObject, shield));
            }
            m.SetVariable(OVXX::S("hCurrentProtectionShield"),
                          w.flow.Host().H(AIModelManager::kHandleObject, shields[1]));
        });
        w.Enter(unit, "Dying");
        w.flow.TraceSlots({Slot::scene_destroyRuntimeObject});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, "CharacterSuperPriestAI", handler);
        w.flow.Tick();
        EXPECT_EQ(w.flow.TraceTexts("send " + u + " CharacterAI.onDestroy").size(), 1u) << handler;
        EXPECT_EQ(w.State(unit), "PriestIdle") << handler;
        EXPECT_EQ(w.flow.TraceTexts("call scene.destroyRuntimeObject").size(), 3u) << handler;
        EXPECT_EQ(w.Var(unit, "hCurrentProtectionShield"), "nil") << handler;
        EXPECT_EQ(w.flow.ItemsOf(unit, "CharacterSuperPriestAI", "tShieldProtectionsTable").size(), 3u) << handler;
        EXPECT_EQ(w.Var(unit, "bIsDead"), "b:0") << handler;
    }
}
