// Unit deaths on the host's clock: the death clip's fade, the bolt's
// flicker, the ragdoll fade, the urn left on the ground, and the removal
// that hands the unit back to its factory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "KindWorld.h"
#include "QueueWalk.h"
#include "support/TraceLines.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

// Ticks until the kind leaves the state (at most limit ticks); the count.
int TicksUntilLeft(KindWorld& w, Object* unit, const std::string& state, int limit) {
    int ticks = 0;
    while (w.State(unit) == state && ticks < limit) {
        w.flow.Tick();
        ++ticks;
    }
    return ticks;
}

}  // namespace

// Without animation a death lasts 90 frames of game time: opaque for 45,
// then (1 - r)^2; then the unit is handed back and goes idle.
TEST(UnitDeathDying, AnimationDisabledLastsNinetyFrames) {
    KindWorld w;
    w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
    Object* unit = w.Make("Supervisor");
    Object* mesh = KindWorld::Part(unit, {0, 0});
    w.flow.TraceSlots({Slot::shape_setMeshOpacity, Slot::sound_play});
    w.Enter(unit, "Dying");
    EXPECT_EQ(w.Var(unit, "nCurrentAnimClipLastFrame"), "n:90");
    EXPECT_EQ(w.Var(unit, "nFirstFrameOpacityStartFading"), "n:45");
    EXPECT_EQ(w.Var(unit, "nCharacterState"), "n:0");
    EXPECT_EQ(w.flow.TraceTexts("call sound.play"), Texts{"call sound.play(" + w.O(unit) + ", n:2, n:0.8, b:0, n:1)"});
    int ticks = 0;
    while (w.State(unit) == "Dying" && ticks < 200) {
        w.flow.ClearTrace();
        w.flow.Tick();
        ++ticks;
        if (w.State(unit) != "Dying") {
            break;
        }
        const float opacity = LastNumber(w.Calls("shape.setMeshOpacity", mesh));
        if (ticks < 44) {
            EXPECT_EQ(opacity, 1.0f) << ticks;
        }
        if (ticks == 60) {
            EXPECT_NEAR(opacity, 4.0f / 9.0f, 0.05f);
        }
    }
    EXPECT_NEAR(ticks, 90, 2);
    EXPECT_EQ(w.State(unit), "supervisorIdle");
}

// A bolt death wears the electrify material and flickers at 2000 for the
// supervisor; the clip's fade starts nTimeToFade before its last keyframe,
// also for a clip that does not start at 0; removal puts the default
// material and a black emissive back.
TEST(UnitDeathDying, BoltDeathMaterialAndFade) {
    KindWorld w;
    Object* unit = w.Make("Supervisor");
    Object* mesh = KindWorld::Part(unit, {0, 0});
    const std::string m = w.O(mesh);
    w.Set(unit, "nCurrentClipIndex", Arg::Number(2));
    w.Set(unit, "nBoltDeathMaterialFrequency", Arg::Number(7));
    w.flow.TraceSlots({Slot::shape_setMeshOpacity, Slot::shape_overrideMeshMaterial,
                       Slot::shape_overrideMeshMaterialEmissive, Slot::math_sin});
    w.flow.SetPlaybackKeyFrame(mesh, 200);
    w.Enter(unit, "Dying");
    // Clip 2 spans [200, 222]; a fade of 1 s starts at 222 - 60.
    EXPECT_EQ(w.Var(unit, "nCurrentAnimClipLastFrame"), "n:222");
    EXPECT_EQ(w.Var(unit, "nFirstFrameOpacityStartFading"), "n:162");
    EXPECT_EQ(w.Calls("shape.overrideMeshMaterial", mesh),
              Texts{"call shape.overrideMeshMaterial(" + m + ", s:WorkmanElectrify)"});
    EXPECT_EQ(w.Var(unit, "bHasToResetMaterial"), "b:1");
    EXPECT_NEAR(LastNumber(w.Calls("shape.setMeshOpacity", mesh)), 0.1344f, 0.01f);  // (1 - 38/60)^2
    const Texts sines = w.flow.TraceTexts("call math.sin");
    ASSERT_FALSE(sines.empty());
    const float now = std::stof(sines.back().substr(sines.back().find("n:") + 2)) / 2000.0f;
    const Texts glow = w.Calls("shape.overrideMeshMaterialEmissive", mesh);
    ASSERT_FALSE(glow.empty());
    const float v = std::stof(glow.back().substr(glow.back().find(", n:") + 4));
    EXPECT_NEAR(v, (std::sin(now * 2000.0f * 3.14159265f / 180.0f) + 1.0f) * 0.5f, 1e-3f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);

    w.flow.ClearTrace();
    w.flow.SetPlaybackKeyFrame(mesh, 222);
    w.flow.Tick();
    w.flow.Tick();
    EXPECT_EQ(w.State(unit), "supervisorIdle");
    EXPECT_EQ(Matching(w.flow.TraceTexts("send "), "CharacterAI.onDestroy").size(), 1u);
    EXPECT_EQ(w.Calls("shape.overrideMeshMaterial", mesh),
              Texts{"call shape.overrideMeshMaterial(" + m + ", s:Mat" + std::to_string(mesh->GetID()) + ")"});
    EXPECT_EQ(w.Calls("shape.overrideMeshMaterialEmissive", mesh).back(),
              "call shape.overrideMeshMaterialEmissive(" + m + ", n:0, n:0, n:0, n:0)");
    EXPECT_EQ(w.Var(unit, "bHasToResetMaterial"), "b:0");
}

// The worker's and super worker's death clip fades the stone with the
// character; the worker's hidden stone is left alone.
TEST(UnitDeathDying, WorkersFadeTheirStone) {
    struct Case {
        const char* type;
        bool hideStone;
        bool stoneFades;
    };
    const Case cases[] = {{"Worker", false, true}, {"Worker", true, false}, {"SuperWorker", false, true}};
    for (const Case& c : cases) {
        KindWorld w;
        w.level.Set("bDoNotShowSecondaryObject", Arg::Boolean(c.hideStone));
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* stone = KindWorld::Part(unit, {0, 1});
        w.Set(unit, "nCurrentClipIndex", Arg::Number(5));
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(525));
        w.Set(unit, "nFirstFrameOpacityStartFading", Arg::Number(465));
        w.flow.SetPlaybackKeyFrame(mesh, 495);
        w.flow.TraceSlots({Slot::shape_setMeshOpacity});
        w.Enter(unit, "Dying");
        EXPECT_NEAR(LastNumber(w.Calls("shape.setMeshOpacity", mesh)), 0.25f, 1e-4f) << c.type;
        EXPECT_EQ(w.Calls("shape.setMeshOpacity", stone).empty(), !c.stoneFades) << c.type << c.hideStone;
        w.flow.SetPlaybackKeyFrame(mesh, 525);
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "Idle") << c.type;
    }
}

// The priests' death: sound 3, code 0, their own bolt clip 9 and the
// removal nShieldTimeAfterDying later.
TEST(UnitDeathDying, PriestsPostTheirRemoval) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        for (const float clip : {9.0f, 2.0f}) {
            KindWorld w;
            Object* unit = w.Make(type);
            const std::string u = w.O(unit);
            const std::string kind = KindWorld::KindOf(type);
            w.Set(unit, "nCurrentClipIndex", Arg::Number(clip));
            Object* shield = w.flow.AddSceneObject(0x900);
            w.Set(unit, std::string(type) == "Priest" ? "hProtectionShield" : "tShieldProtectionsTable",
                  Arg::ObjectRef(shield));
            w.flow.TraceSlots({Slot::sound_play, Slot::shape_overrideMeshMaterial, Slot::scene_destroyRuntimeObject});
            w.Enter(unit, "Dying");
            EXPECT_EQ(w.flow.TraceTexts("call sound.play"), Texts{"call sound.play(" + u + ", n:3, n:0.8, b:0, n:1)"});
            EXPECT_EQ(w.Var(unit, "nCharacterState"), "n:0");
            EXPECT_EQ(w.flow.TraceTexts("call shape.overrideMeshMaterial").size(), clip == 9.0f ? 1u : 0u) << clip;
            // Removed nShieldTimeAfterDying (4 s) after the death began.
            w.flow.ClearTrace();
            w.flow.RunFor(3.9f);
            EXPECT_TRUE(Matching(w.flow.TraceTexts("send "), "CharacterAI.onDestroy").empty()) << type;
            w.flow.RunFor(0.2f);
            EXPECT_EQ(w.State(unit), "PriestIdle") << type;
            EXPECT_EQ(Matching(w.flow.TraceTexts("send "), "CharacterAI.onDestroy").size(), 1u) << type;
            if (std::string(type) == "Priest") {
                EXPECT_EQ(Matching(w.flow.TraceTexts("call scene.destroyRuntimeObject"), w.O(shield)).size(), 1u);
            }
        }
    }
}

// The ragdoll fade over nTimeToFade, each kind's meshes; then removal.
TEST(UnitDeathRagdoll, FadeThenRemoval) {
    struct Case {
        const char* type;
        bool stoneFades;
        const char* idle;
    };
    const Case cases[] = {{"Worker", true, "Idle"},
                          {"SuperWorker", true, "Idle"},
                          {"Supervisor", false, "supervisorIdle"},
                          {"Urn", false, "idle"}};
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* second = KindWorld::Part(unit, {0, 1});
        w.flow.TraceSlots({Slot::shape_setMeshOpacity});
        w.Enter(unit, "ragdollDying");
        w.flow.RunFor(0.5f);
        EXPECT_NEAR(LastNumber(w.Calls("shape.setMeshOpacity", mesh)), 0.25f, 0.03f) << c.type;
        if (second != nullptr) {
            EXPECT_EQ(!w.Calls("shape.setMeshOpacity", second).empty(), c.stoneFades) << c.type;
        }
        const int ticks = TicksUntilLeft(w, unit, "ragdollDying", 100);
        EXPECT_NEAR(ticks, 31, 2) << c.type;
        EXPECT_EQ(w.State(unit), c.idle) << c.type;
    }
}

// A ragdoll priest goes PriestIdle after its fade and is removed
// nShieldTimeAfterDying - nRagDollTimeBeforeDying - nTimeToFade later; a
// negative delay becomes 0.
TEST(UnitDeathRagdoll, PriestRemovalIsDelayed) {
    const struct {
        float shieldTime;
        float delay;
    } cases[] = {{4, 2}, {1, 0}};
    for (const auto& c : cases) {
        KindWorld w;
        Object* unit = w.Make("Priest");
        w.Set(unit, "nShieldTimeAfterDying", Arg::Number(c.shieldTime));
        w.Enter(unit, "ragdollDying");
        w.flow.ClearTrace();
        TicksUntilLeft(w, unit, "ragdollDying", 100);
        EXPECT_EQ(w.State(unit), "PriestIdle");
        const float idleAt = w.flow.GetTotalTime();
        while (Matching(w.flow.TraceTexts("send "), "CharacterAI.onDestroy").empty() &&
               w.flow.GetTotalTime() < idleAt + 5.0f) {
            w.flow.Tick();
        }
        EXPECT_NEAR(w.flow.GetTotalTime() - idleAt, c.delay, 0.05f) << c.shieldTime;
    }
    // While bIsDead the loop does nothing.
    KindWorld w;
    Object* unit = w.Make("SuperPriest");
    w.Enter(unit, "ragdollDying");
    w.Set(unit, "bIsDead", Arg::Boolean(true));
    w.flow.RunFor(2.0f);
    EXPECT_EQ(w.State(unit), "ragdollDying");
}

// Takes the unit back as the continue's clear-out does and has its factory
// hand it out again (its pool holds it alone): a new launch of the same
// object.
void TakeBackAndRelaunch(QueueWalk& q, Object* unit, const std::string& type) {
    q.world.flow.SendTo(unit, "CharacterAI", "onDestroyAtRestart");
    q.world.flow.Tick();
    ASSERT_EQ(q.Launch(type), unit) << type;
    q.world.flow.Tick();
}

// A priest's removal posted at its death belongs to that launch: when the
// unit has been taken back meanwhile and launched again from its pool, it
// arrives for nothing and the new walk goes on; otherwise it removes the
// unit. Both deaths, by clip and by ragdoll.
TEST(UnitDeathRemoval, ARemovalPostedForAnEarlierLaunchLeavesTheUnitBe) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        for (const char* dying : {"Dying", "ragdollDying"}) {
            for (const bool relaunched : {false, true}) {
                SCOPED_TRACE(std::string(type) + " " + dying + (relaunched ? " relaunched" : ""));
                QueueWalk q({{type, 1}});
                KindWorld& w = q.world;
                Object* unit = q.Launch(type);
                ASSERT_NE(unit, nullptr);
                w.Set(unit, "nShieldTimeAfterDying", Arg::Number(4));
                w.Enter(unit, dying);
                w.flow.ClearTrace();
                // The removal is posted: at the clip's start, or once the
                // ragdoll has faded; it has not come yet.
                w.flow.RunFor(1.0f);
                TicksUntilLeft(w, unit, "ragdollDying", 200);
                ASSERT_TRUE(Matching(w.flow.TraceTexts("send "), "CharacterAI.onDestroy(").empty());
                if (relaunched) {
                    TakeBackAndRelaunch(q, unit, type);
                }
                w.flow.ClearTrace();
                w.flow.RunFor(5.0f);
                EXPECT_EQ(Matching(w.flow.TraceTexts("send "), "CharacterAI.onDestroy(").size(), relaunched ? 0u : 1u);
                EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bActive"), relaunched ? "b:1" : "b:0");
            }
        }
    }
}

// A unit downed into its ragdoll by a hit with no death clip falls dead
// a moment later. When it is taken back inside that moment and launched
// again, the fall posted for the earlier launch leaves the new walk be.
TEST(UnitDeathRemoval, ARagdollFallPostedForAnEarlierLaunchLeavesTheUnitBe) {
    for (const char* type : {"Worker", "SuperWorker", "Supervisor", "Urn", "Priest", "SuperPriest"}) {
        for (const bool relaunched : {false, true}) {
            SCOPED_TRACE(std::string(type) + (relaunched ? " relaunched" : ""));
            QueueWalk q({{type, 1}});
            KindWorld& w = q.world;
            Object* unit = q.Launch(type);
            ASSERT_NE(unit, nullptr);
            q.RunUntil(30, [&] { return q.Factor(unit) > 0.02f; });
            w.flow.SendTo(unit, KindWorld::KindOf(type), "onHit", {Arg::Number(6)});  // a fireball
            w.flow.Tick();
            if (relaunched) {
                TakeBackAndRelaunch(q, unit, type);
            }
            bool fell = false;
            for (int frame = 0; frame < 120; ++frame) {
                w.flow.Tick();
                fell = fell || w.State(unit) == "ragdollDying";
            }
            EXPECT_EQ(fell, !relaunched);
            if (relaunched) {
                EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bActive"), "b:1");
            }
        }
    }
}

// The restart's removal (or the continue's clear-out) takes back a worker
// still sinking into its block: the factory hears of it once and warns of
// nothing, and the worker, launched again from its pool, walks on. A
// worker left to end its building is handed back once, by its own fade.
TEST(UnitDeathRemoval, AWorkerTakenBackWhileBuildingIsHandedBackOnce) {
    enum class Then { kBuildsToItsEnd, kTakenBack, kTakenBackAndRelaunched };
    for (const Then then : {Then::kBuildsToItsEnd, Then::kTakenBack, Then::kTakenBackAndRelaunched}) {
        SCOPED_TRACE(static_cast<int>(then));
        QueueWalk q({{"Worker", 1}});
        KindWorld& w = q.world;
        w.flow.SetVarOf(w.level.factory, "CharacterFactoryAI", "bDisplayWarning", Arg::Boolean(true));
        Object* unit = q.Launch("Worker");
        ASSERT_NE(unit, nullptr);
        q.RunUntil(30, [&] { return q.Factor(unit) > 0.02f; });
        w.flow.SendTo(unit, "CharacterWorkerAI", "onStartBuilding", {Arg::Boolean(false)});
        w.flow.RunFor(0.4f);
        ASSERT_EQ(w.State(unit), "Building");
        w.level.ClearLog();
        w.flow.ClearTrace();
        if (then == Then::kTakenBackAndRelaunched) {
            TakeBackAndRelaunch(q, unit, "Worker");
        } else if (then == Then::kTakenBack) {
            w.flow.SendTo(unit, "CharacterAI", "onDestroyAtRestart");
        }
        w.flow.RunFor(1.5f);
        // Sent by the restart's removal, posted by the fade's.
        const std::string removal = " " + w.O(w.level.factory) + " CharacterFactoryAI.onDestroy(" + w.O(unit) + ",";
        EXPECT_EQ(Matching(w.flow.TraceTexts(), removal).size(), 1u);
        EXPECT_TRUE(w.level.Log(LogRecorder::kWarning).empty());
        const bool walks = then == Then::kTakenBackAndRelaunched;
        EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bActive"), walks ? "b:1" : "b:0");
        EXPECT_EQ(w.flow.StateOf(unit, "CharacterAI"), walks ? "Walking" : "Idle");
        // The building fade's end, due 0.6 s after the relaunch, belongs
        // to the launch that built.
        if (walks) {
            EXPECT_NE(w.State(unit), "Idle");
        }
    }
}

// A walking unit a tornado takes is hit six seconds later; taken back and
// launched again meanwhile, it is not.
TEST(UnitDeathRemoval, ATornadoHitPostedForAnEarlierLaunchLeavesTheUnitBe) {
    for (const bool relaunched : {false, true}) {
        SCOPED_TRACE(relaunched ? "relaunched" : "same launch");
        QueueWalk q({{"Worker", 1}});
        KindWorld& w = q.world;
        Object* unit = q.Launch("Worker");
        ASSERT_NE(unit, nullptr);
        q.RunUntil(30, [&] { return q.Factor(unit) > 0.02f; });
        ASSERT_EQ(w.flow.StateOf(unit, "CharacterAI"), "Walking");
        w.flow.SendTo(unit, "CharacterAI", "onEnterTornado", {Arg::Number(11), Arg::Nil()});  // kPowerTornado
        w.flow.Tick();
        if (relaunched) {
            TakeBackAndRelaunch(q, unit, "Worker");
        }
        w.flow.ClearTrace();
        w.flow.RunFor(6.5f);
        EXPECT_EQ(Matching(w.flow.TraceTexts("send " + w.O(unit) + " CharacterWorkerAI.onHit"), "(n:11)").size(),
                  relaunched ? 0u : 1u);
    }
}

// CharacterAI's removal with a launch (the siege tower's, posted as it
// falls apart) is ignored once the unit has been launched again; with the
// current launch, or none, it takes the unit back.
TEST(UnitDeathRemoval, ACharacterRemovalNamingAnEarlierLaunchIsIgnored) {
    QueueWalk q({{"Worker", 1}});
    KindWorld& w = q.world;
    Object* unit = q.Launch("Worker");
    ASSERT_NE(unit, nullptr);
    const std::string first = w.flow.VarOf(unit, "CharacterAI", "nCharacterIndex");
    TakeBackAndRelaunch(q, unit, "Worker");
    const std::string second = w.flow.VarOf(unit, "CharacterAI", "nCharacterIndex");
    ASSERT_NE(first, second);
    w.flow.SendTo(unit, "CharacterAI", "onDestroy", {Arg::Number(std::stof(first.substr(2)))});
    w.flow.Tick();
    EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bActive"), "b:1");
    w.flow.SendTo(unit, "CharacterAI", "onDestroy", {Arg::Number(std::stof(second.substr(2)))});
    w.flow.Tick();
    EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bActive"), "b:0");
    TakeBackAndRelaunch(q, unit, "Worker");
    w.flow.SendTo(unit, "CharacterAI", "onDestroy");
    w.flow.Tick();
    EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bActive"), "b:0");
}

// onAutoDestroy during the fade removes the unit at once; a fade of no
// length is over at the first frame.
TEST(UnitDeathRagdoll, AutoDestroyAndZeroFade) {
    for (const char* type : {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.Enter(unit, "ragdollDying");
        w.flow.ClearTrace();
        w.flow.SendTo(unit, KindWorld::KindOf(type), "onAutoDestroy");
        w.flow.Tick();
        EXPECT_NE(w.State(unit), "ragdollDying") << type;
        EXPECT_EQ(Matching(w.flow.TraceTexts("send "), "CharacterAI.onDestroy").size(), 1u) << type;
    }
    for (const float fade : {0.0f, -1.0f}) {
        KindWorld w;
        Object* unit = w.Make("Worker");
        w.Set(unit, "nTimeToFade", Arg::Number(fade));
        w.Enter(unit, "ragdollDying");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "Idle") << fade;
    }
}

// The urn on the ground: urnActive marks it, fadingOut switches the
// sensors off, pauses the two emitters, fades 5 s, then removes the unit
// and unregisters it from its path.
TEST(UnitDeathUrn, UrnActiveAndFadingOut) {
    KindWorld w;
    Object* unit = w.Make("Urn");
    Object* urn = KindWorld::Part(unit, {0, 1});
    Object* path = w.flow.AddSceneObject(0x950);
    w.flow.SetVarOf(unit, "CharacterAI", "hCurrentPath", Arg::ObjectRef(path));
    w.Set(unit, "bStarted", Arg::Boolean(true));
    w.Enter(unit, "urnActive");
    EXPECT_EQ(w.Var(unit, "bOnlyUrnActive"), "b:1");
    // Zeroed on entry, then the entry frame's time.
    EXPECT_NEAR(w.Number(unit, "nTimeSpentInUrnActive"), FlowModelHost::kFrame, 1e-6f);
    w.flow.TraceSlots({Slot::sensor_setAllActive, Slot::sfx_pauseParticleEmitterAt, Slot::sfx_stopAllParticleEmitters,
                       Slot::shape_setMeshOpacity});
    w.Enter(unit, "fadingOut");
    EXPECT_EQ(w.Var(unit, "bStarted"), "b:0");
    EXPECT_EQ(w.Calls("sensor.setAllActive", unit), Texts{"call sensor.setAllActive(" + w.O(unit) + ", b:0)"});
    EXPECT_EQ(w.Calls("sfx.pauseParticleEmitterAt", urn),
              (Texts{"call sfx.pauseParticleEmitterAt(" + w.O(urn) + ", n:0)",
                     "call sfx.pauseParticleEmitterAt(" + w.O(urn) + ", n:1)"}));
    w.flow.RunFor(2.5f);
    EXPECT_NEAR(LastNumber(w.Calls("shape.setMeshOpacity", urn)), 0.25f, 0.02f);
    w.flow.ClearTrace();
    const int ticks = TicksUntilLeft(w, unit, "fadingOut", 400);
    EXPECT_NEAR(ticks, 150, 3);
    EXPECT_EQ(w.State(unit), "idle");
    EXPECT_EQ(w.Calls("sfx.stopAllParticleEmitters", urn).size(), 1u);
    EXPECT_EQ(w.Calls("shape.setMeshOpacity", urn).back(), "call shape.setMeshOpacity(" + w.O(urn) + ", n:1)");
    const Texts sent = w.flow.TraceTexts("send ");
    EXPECT_EQ(Matching(sent, "CharacterAI.onDestroy").size(), 1u);
    EXPECT_EQ(Matching(sent, "PathQueueManagerAI.onUnregisterCharacter"),
              Texts{"send " + w.O(path) + " PathQueueManagerAI.onUnregisterCharacter(" + w.O(unit) + ")"});
}

// bStarted is cleared when dying, urnActive or ragdollDying is left.
TEST(UnitDeathUrn, StartedClearedOnTheThreeLeaves) {
    for (const char* state : {"dying", "urnActive", "ragdollDying"}) {
        KindWorld w;
        Object* unit = w.Make("Urn");
        w.Enter(unit, state);
        w.Set(unit, "bStarted", Arg::Boolean(true));
        w.Enter(unit, "toVictory");
        EXPECT_EQ(w.Var(unit, "bStarted"), "b:0") << state;
    }
}

// The fade's end and onAutoDestroy both reaching one unit hand it back to
// its pool once.
TEST(UnitDeathRemoval, BackInThePoolOnce) {
    KindWorld w;
    Object* unit = w.Make("Worker");
    const std::string id = FlowModelHost::IDString(unit->GetID());
    w.level.Activate(unit, "Worker", "htWorkerPool");
    w.Enter(unit, "ragdollDying");
    w.flow.RunFor(1.2f);
    w.flow.SendTo(unit, "CharacterWorkerAI", "onAutoDestroy");
    w.flow.RunFor(0.5f);
    EXPECT_EQ(w.State(unit), "Idle");
    const Texts pool = w.level.Keys("htWorkerPool");
    EXPECT_EQ(std::count(pool.begin(), pool.end(), id), 1);
    EXPECT_EQ(w.level.At("htActiveEnemiesType", id), "");
    EXPECT_EQ(w.level.At("htActiveEnemiesCountByType", "Worker"), "n:0");
}

// Units of every kind hit by a power: the factory learns of the death, and
// once the death the kind plays (here its ragdoll fade) is over each unit
// is back in its pool.
TEST(UnitDeathRemoval, HitUnitsComeBackToTheirPools) {
    const struct {
        const char* type;
        const char* pool;
    } cases[] = {{"Worker", "htWorkerPool"}, {"SuperWorker", "htSuperWorkerPool"}, {"Supervisor", "htSupervisorPool"},
                 {"Priest", "htPriestPool"}, {"SuperPriest", "htSuperPriestPool"}, {"Urn", "htCharUrnPool"}};
    KindWorld w;
    Object* path = w.flow.AddSceneObject(0x950);
    Object* power = w.flow.AddSceneObject(0x960);
    std::vector<Object*> units;
    for (const auto& c : cases) {
        Object* unit = w.Make(c.type);
        w.flow.SetVarOf(unit, "CharacterAI", "hCurrentPath", Arg::ObjectRef(path));
        static_cast<ObjectSensorAttributes*>(unit->GetAttributes(Object::kAttributeSensor))->SetSensorActive(0, true);
        w.level.Activate(unit, c.type, c.pool);
        units.push_back(unit);
    }
    w.flow.ClearTrace();
    for (Object* unit : units) {
        w.flow.SendTo(unit, "CharacterAI", "onHit",
                      {Arg::Number(1), Arg::Number(1), Arg::Number(3), Arg::ObjectRef(power), Arg::Number(20)});
    }
    w.flow.Tick();
    for (size_t i = 0; i < units.size(); ++i) {
        const std::string u = w.O(units[i]);
        EXPECT_EQ(Matching(w.flow.TraceTexts("send "), "CharacterFactoryAI.onCharacterDead(" + u + ")").size(), 1u)
            << cases[i].type;
        // The kind's own onHit chooses its death; the ragdoll death here.
        w.Enter(units[i], "ragdollDying");
    }
    w.flow.RunFor(4.0f);
    for (size_t i = 0; i < units.size(); ++i) {
        const std::string id = FlowModelHost::IDString(units[i]->GetID());
        const Texts pool = w.level.Keys(cases[i].pool);
        EXPECT_EQ(std::count(pool.begin(), pool.end(), id), 1) << cases[i].type;
        EXPECT_EQ(w.level.At("htActiveEnemiesType", id), "") << cases[i].type;
    }
}
