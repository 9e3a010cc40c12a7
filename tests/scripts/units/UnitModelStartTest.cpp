// The kind models' start: the per-life resets, the animation switch, the
// display switches, the arrival out of a siege tower, the walking clip's
// random phase, the urn carrier's start and the priests' shields.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitModels.h"
#include "UnitReactions.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Values = std::vector<OVXX::AIVariable>;

namespace {

// onStart run on the kind model; its state change is left queued.
void Start(KindWorld& w, Object* unit, const Values& arguments) {
    WithKind(w, unit, [&](auto& m) { m.onStart(static_cast<int>(arguments.size()), arguments.data()); });
}

std::array<float, 3> RotationOf(KindWorld& w, Object* unit) {
    std::array<float, 3> out = {0, 0, 0};
    w.RunAsKind(unit, [&] {
        const OVXX::AIResults<3> r =
            OVXX::object.getRotation(w.flow.Host().H(AIModelManager::kHandleObject, unit), OVXX::N(0.0f));
        for (int i = 0; i < 3; ++i) {
            out[i] = r[i].ToNumber();
        }
    });
    return out;
}

}  // namespace

// The per-life writes of each model, over junk left by a previous life.
TEST(UnitModelStartWrites, PerModel) {
    using OVXX::B;
    using OVXX::N;
    struct Case {
        const char* type;
        Values arguments;
        std::vector<std::pair<const char*, const char*>> writes;
    };
    const Case cases[] = {
        {"Worker",
         {B(false), N(90)},
         {{"nWalkingAnimSpeed", "n:1"},
          {"bIsComeFromSiegeTower", "b:0"},
          {"nCurrentWalkingClipIndex", "n:0"},
          {"nCharacterState", "n:0"},
          {"nPowerResistanceId", "n:-1"},
          {"bStoneAnimated", "b:0"},
          {"nCurrentClipIndex", "n:0"}}},
        {"SuperWorker",
         {B(false), N(90), N(4)},
         {{"nWalkingAnimSpeed", "n:1"},
          {"nBuildCooldown", "n:4"},
          {"nCurrentWalkingClipIndex", "n:0"},
          {"bIsComeFromSiegeTower", "b:0"},
          {"nCharacterState", "n:0"},
          {"nPowerResistanceId", "n:-1"},
          {"bStoneAnimated", "b:0"},
          {"nCurrentClipIndex", "n:0"}}},
        {"Urn",
         {N(7)},
         {{"nActiveTimeOnGround", "n:7"},
          {"nWalkingAnimSpeed", "n:1"},
          {"nCharacterState", "n:0"},
          {"nPowerResistanceId", "n:-1"},
          {"bOnlyUrnActive", "b:0"},
          {"nCurrentClipIndex", "n:0"},
          {"bStarted", "b:1"}}},
        {"Priest",
         {N(0), N(5), N(5), N(2), N(6)},
         {{"nWalkingAnimSpeed", "n:1"},
          {"nCharacterState", "n:0"},
          {"nGameState", "n:0"},
          {"nPowerResistanceId", "n:-1"},
          {"bHasToRestart", "b:0"},
          {"bStaffAnimated", "b:0"}}},
        {"SuperPriest",
         {N(0), N(1), N(6), N(5)},
         {{"nWalkingAnimSpeed", "n:1"},
          {"nCharacterState", "n:0"},
          {"nGameState", "n:0"},
          {"nPowerResistanceId", "n:-1"},
          {"bHasToRestart", "b:0"},
          {"nShieldRadius", "n:6"},
          {"nNbChangeShield", "n:0"},
          {"nTimeBetweenShieldChange", "n:5"},
          {"bStaffAnimated", "b:0"},
          {"nNextProtectionIndex", "n:0"}}},
        {"Supervisor",
         {N(3), N(40)},
         {{"nWalkingAnimSpeed", "n:1"},
          {"nCharacterState", "n:1"},  // its walking entry writes 1 at once
          {"nGameState", "n:0"},
          {"nPowerResistanceId", "n:-1"},
          {"nFlogCooldown", "n:3"},
          {"nSpeedIncreaseRatio", "n:40"},
          {"bWhipAlreadyAnimated", "b:0"}}},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        for (const auto& [name, value] : c.writes) {
            const std::string text = value;
            w.Set(unit, name, text[0] == 'b' ? Arg::Boolean(text != "b:1") : Arg::Number(text == "n:9" ? 8.0f : 9.0f));
        }
        w.Set(unit, "nCurrentClipIndex", Arg::Number(9));
        Start(w, unit, c.arguments);
        for (const auto& [name, value] : c.writes) {
            EXPECT_EQ(w.Var(unit, name), value) << c.type << " " << name;
        }
        // The first state, once the queue is flushed.
        w.flow.Tick();
        w.flow.Tick();
        const std::string type = c.type;
        EXPECT_EQ(w.State(unit), type == "Priest" || type == "SuperPriest" ? "PriestWalking" : WalkingStateOf(type))
            << c.type;
    }
}

// The animation switch: with "bAnimationDisable" and "bSimpleAnim" both
// true the worker, urn carrier and priests stay animated, the super worker
// and the supervisor do not; with neither all are.
TEST(UnitModelStartAnimation, SwitchPerKind) {
    for (const bool both : {true, false}) {
        for (const char* type : {"Worker", "SuperWorker", "Urn", "Priest", "SuperPriest", "Supervisor"}) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", both);
            w.level.SetSessionBool("DebugConfiguration", "bSimpleAnim", both);
            w.flow.TraceSlots({Slot::animation_setEnabled});
            w.flow.ClearTrace();
            Start(w, unit, {OVXX::B(false)});
            const std::string t = type;
            const bool enabled = !both || !(t == "SuperWorker" || t == "Supervisor");
            EXPECT_EQ(w.Calls("animation.setEnabled", mesh),
                      Texts{"call animation.setEnabled(" + w.O(mesh) + ", " + (enabled ? "b:1" : "b:0") + ")"})
                << type << both;
        }
    }
}

// "bSecondaryObjectDisplayed" false hides the worker's stone for good;
// "bCharactersDisplayed" hides the worker and priest only when it is the
// boolean false.
TEST(UnitModelStartDisplay, SecondaryObjectAndCharacters) {
    {
        KindWorld w;
        Object* unit = w.Make("Worker");
        Object* stone = KindWorld::Part(unit, {0, 1});
        w.level.SetSessionBool("DebugConfiguration", "bSecondaryObjectDisplayed", false);
        Start(w, unit, {OVXX::B(false)});
        EXPECT_EQ(w.Var(unit, "bSecondaryObjectDisable"), "b:1");
        EXPECT_FALSE(w.Visible(stone));
        // The next life with the switch back on keeps it off.
        w.level.SetSessionBool("DebugConfiguration", "bSecondaryObjectDisplayed", true);
        w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackKeyFrame});
        w.flow.ClearTrace();
        Start(w, unit, {OVXX::B(false)});
        EXPECT_EQ(w.Var(unit, "bSecondaryObjectDisable"), "b:1");
        EXPECT_FALSE(w.Visible(stone));
        EXPECT_TRUE(w.Calls("animation.setCurrentClip", stone).empty());
        EXPECT_EQ(w.Calls("animation.setCurrentClip", KindWorld::Part(unit, {0, 0})).size(), 1u);
    }
    enum Flag { kAbsent, kFalse, kTrue };
    for (const char* type : {"Worker", "Priest", "Urn", "SuperPriest"}) {
        for (const Flag flag : {kAbsent, kFalse, kTrue}) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            Object* carried = KindWorld::Part(unit, {0, 1});
            if (flag != kAbsent) {
                w.level.SetSessionBool("DebugConfiguration", "bCharactersDisplayed", flag == kTrue);
            }
            const bool meshBefore = w.Visible(mesh);
            const bool carriedBefore = w.Visible(carried);
            Start(w, unit, {OVXX::B(false)});
            const std::string t = type;
            if (t == "SuperPriest") {
                // It has no display step: its figures stay as they were.
                EXPECT_EQ(w.Visible(mesh), meshBefore) << type << flag;
                EXPECT_EQ(w.Visible(carried), carriedBefore) << type << flag;
                continue;
            }
            // The urn carrier shows its figures in any case.
            const bool hides = flag == kFalse && (t == "Worker" || t == "Priest");
            EXPECT_EQ(w.Visible(mesh), !hides) << type << flag;
            EXPECT_EQ(w.Visible(carried), !hides) << type << flag;
        }
    }
}

// Out of a siege tower: at the tower height with the orientation as
// heading, the spawn height kept as the aim; the super worker also keeps
// its spawn point and is pushed along its own Z. Without a usable
// orientation: logged, not turned, and still the jump. Without animation
// the jump holds the tower height for its first frames.
TEST(UnitModelStartSiegeTower, Arrival) {
    struct Case {
        const char* type;
        Arg orientation;
        bool placed;
    };
    const Case cases[] = {{"Worker", Arg::Number(90), true},
                          {"SuperWorker", Arg::Number(90), true},
                          {"Worker", Arg::Nil(), false},
                          {"SuperWorker", Arg::Boolean(false), false},
                          {"Worker", Arg::Number(std::nanf("")), false}};
    for (const Case& c : cases) {
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        const bool super = std::string(c.type) == "SuperWorker";
        const std::string what = std::string(c.type) + (c.placed ? " placed" : " not placed");
        w.flow.PlaceObject(unit, 3, 2, 4);
        w.Set(unit, "nAimingHeightForJump", Arg::Number(77));
        w.Set(unit, "nSiegeTowerHorizontalDisaplacement", Arg::Number(1.5f));
        w.flow.TraceSlots({Slot::animation_setCurrentClip});
        w.flow.ClearTrace();
        w.level.ClearLog();
        w.flow.SendTo(unit, w.KindOf(unit), "onStart", {Arg::Boolean(true), c.orientation, Arg::Number(2)});
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "jumpOutOfTower") << what;
        EXPECT_TRUE(w.Calls("animation.setCurrentClip", mesh).empty()) << what;
        const std::array<float, 3> at = w.flow.PositionOf(unit);
        const std::array<float, 3> turn = RotationOf(w, unit);
        if (!c.placed) {
            EXPECT_TRUE(w.level.Logged("[CHARACTER] No orientation when they come from siege tower !")) << what;
            if (!super) {
                EXPECT_EQ(at, (std::array<float, 3>{3, 8.1f, 4})) << what;
            }
            EXPECT_NEAR(turn[1], 0.0f, 1e-3) << what;
            EXPECT_EQ(w.Number(unit, "nAimingHeightForJump"), 77.0f) << what;
            continue;
        }
        EXPECT_TRUE(w.level.Log(LogRecorder::kError).empty()) << what;
        // The super worker's jump then starts pushed along its turned Z.
        EXPECT_NEAR(at[0], super ? 4.5f : 3.0f, 1e-4) << what;
        EXPECT_NEAR(at[1], 8.1f, 1e-4) << what;
        EXPECT_NEAR(at[2], 4.0f, 1e-4) << what;
        EXPECT_NEAR(turn[1], 90.0f, 1e-3) << what;
        EXPECT_EQ(w.Number(unit, "nAimingHeightForJump"), 2.0f) << what;
        if (super) {
            EXPECT_EQ(w.flow.ItemsOf(unit, w.KindOf(unit), "tJumpAimingPoint"), (Texts{"n:3", "n:2", "n:4"}));
        }
    }
}

// The walking way: clip 0 looping from a drawn key frame in [first, last)
// on the body and the carried object; the urn carrier also ignores its
// scale channels, shows its figures, restarts its emitters and plays its
// start sound, as the priests do.
TEST(UnitModelStartWalkingWay, RandomPhaseAndUrnStart) {
    for (const char* type : {"Worker", "SuperWorker", "Urn"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* carried = KindWorld::Part(unit, {0, 1});
        w.Set(unit, "nCurrentClipIndex", Arg::Number(12));
        w.flow.QueueRandom({13});
        w.flow.TraceSlots({Slot::math_random, Slot::animation_setPlaybackKeyFrame, Slot::animation_setPlaybackMode,
                           Slot::animation_setCurrentClip, Slot::animation_setIgnoreScaleChannels,
                           Slot::sfx_stopAllParticleEmitters, Slot::sfx_startParticleEmitterAt, Slot::sound_play});
        w.flow.ClearTrace();
        Start(w, unit, {OVXX::B(false), OVXX::N(0), OVXX::N(2)});
        EXPECT_EQ(w.flow.TraceTexts("call math.random"), Texts{"call math.random(n:0, n:20)"}) << type;
        for (Object* part : {mesh, carried}) {
            EXPECT_EQ(w.Calls("animation.setPlaybackKeyFrame", part),
                      Texts{"call animation.setPlaybackKeyFrame(" + w.O(part) + ", n:0, n:13)"})
                << type << w.O(part);
            EXPECT_EQ(w.Calls("animation.setCurrentClip", part).front(),
                      "call animation.setCurrentClip(" + w.O(part) + ", n:0, n:0)")
                << type;
        }
        const bool urn = std::string(type) == "Urn";
        EXPECT_EQ(w.Calls("animation.setIgnoreScaleChannels", mesh).size(), urn ? 1u : 0u) << type;
        if (urn) {
            EXPECT_EQ(w.Calls("sfx.stopAllParticleEmitters", carried).size(), 1u);
            EXPECT_EQ(w.Calls("sfx.startParticleEmitterAt", carried),
                      (Texts{"call sfx.startParticleEmitterAt(" + w.O(carried) + ", n:0)",
                             "call sfx.startParticleEmitterAt(" + w.O(carried) + ", n:1)"}));
            EXPECT_TRUE(w.Visible(mesh));
            EXPECT_TRUE(w.Visible(carried));
        }
        EXPECT_EQ(w.Calls("sound.play", unit).size(), urn ? 1u : 0u) << type;
    }
    for (const char* type : {"Priest", "SuperPriest"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.flow.TraceSlots({Slot::sound_play, Slot::animation_setObjectChannel});
        w.flow.ClearTrace();
        Start(w, unit, {OVXX::N(0), OVXX::N(0), OVXX::N(0), OVXX::N(0), OVXX::N(6)});
        const Texts sounds = w.Calls("sound.play", unit);
        ASSERT_EQ(sounds.size(), 1u) << type;
        EXPECT_EQ(sounds[0].rfind("call sound.play(" + w.O(unit) + ", n:0, ", 0), 0u) << type;
        Object* staff = KindWorld::Part(unit, {0, 1});
        EXPECT_EQ(w.Calls("animation.setObjectChannel", staff),
                  Texts{"call animation.setObjectChannel(" + w.O(staff) + ", s:Scepter)"})
            << type;
    }
}

// The priest's shield: the arcane of the best bonus (the first of equal
// ones, fire when none is positive, non-numbers never win), its sensor on,
// told its bonuses, radius and arcane, parented and handed to CharacterAI.
TEST(UnitModelStartShields, PriestBestArcane) {
    struct Case {
        std::vector<Arg> bonuses;
        const char* suffix;
        float arcane;
    };
    const Case cases[] = {
        {{Arg::Number(0), Arg::Number(5), Arg::Number(5), Arg::Number(2)}, "Water", 1},
        {{Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Number(0)}, "Fire", 0},
        {{Arg::Number(1), Arg::Number(3), Arg::Number(3), Arg::Number(7)}, "Air", 3},
        {{Arg::Number(2), Arg::Number(1), Arg::Number(4), Arg::Number(4)}, "Earth", 2},
        {{Arg::Text("9"), Arg::Nil(), Arg::Boolean(true), Arg::Number(-1)}, "Fire", 0},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make("Priest");
        Object* shield = nullptr;
        for (const char* suffix : {"Fire", "Water", "Earth", "Air"}) {
            w.flow.DefineAlias(std::string("PriestProtection") + suffix, [&w, &shield] {
                shield = w.flow.AddSceneObject(0x900);
                return shield;
            });
        }
        w.flow.TraceSlots({Slot::sensor_setActiveAt, Slot::object_setParent});
        w.flow.ClearTrace();
        std::vector<Arg> arguments = c.bonuses;
        arguments.push_back(Arg::Number(6));
        w.flow.SendTo(unit, "CharacterPriestAI", "onStart", arguments);
        w.flow.Tick();
        ASSERT_NE(shield, nullptr) << c.suffix;
        EXPECT_EQ(w.flow.Made(std::string("PriestProtection") + c.suffix).size(), 1u) << c.suffix;
        const std::string s = w.O(shield);
        EXPECT_EQ(w.Var(unit, "hProtectionShield"), s) << c.suffix;
        EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "hProtectionShield"), s) << c.suffix;
        EXPECT_EQ(w.flow.TraceTexts("call sensor.setActiveAt"), Texts{"call sensor.setActiveAt(" + s + ", n:0, b:1)"});
        EXPECT_EQ(w.flow.TraceTexts("call object.setParent"),
                  Texts{"call object.setParent(" + s + ", " + w.O(unit) + ", b:0)"});
        const Texts told = w.flow.TraceTexts("send " + s + " PriestProtectionAI.onStart(");
        ASSERT_EQ(told.size(), 1u) << c.suffix;
        EXPECT_NE(told[0].find(", n:6, " + Num(c.arcane) + ")"), std::string::npos) << told[0];
    }
}

// The super priest: the second arcane's shield, the first's, then "All",
// all parented and hidden, the first change queued (it shows the first); shields
// of a previous life are destroyed first; an unknown arcane gives none.
TEST(UnitModelStartShields, SuperPriestThreeShields) {
    KindWorld w;
    Object* unit = w.Make("SuperPriest");
    u32 next = 0x900;
    for (const char* suffix : {"Fire", "Water", "Earth", "Air", "All"}) {
        w.flow.DefineAlias(std::string("PriestProtection") + suffix,
                           [&w, &next] { return w.flow.AddSceneObject(next++); });
    }
    {
        DeliveredEvents delivered(w);
        w.flow.SendTo(unit, "CharacterSuperPriestAI", "onStart",
                      {Arg::Number(0), Arg::Number(1), Arg::Number(6), Arg::Number(5)});
        w.flow.Tick();
        EXPECT_EQ(delivered.Count("CharacterSuperPriestAI.onNextShieldProtection"), 1u);
    }
    EXPECT_EQ(w.flow.ItemsOf(unit, "CharacterSuperPriestAI", "tShieldProtectionArcaneID"),
              (Texts{"n:1", "n:0", "n:6"}));
    const Texts first = w.flow.ItemsOf(unit, "CharacterSuperPriestAI", "tShieldProtectionsTable");
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], w.O(w.flow.Made("PriestProtectionWater").at(0)));
    EXPECT_EQ(first[1], w.O(w.flow.Made("PriestProtectionFire").at(0)));
    EXPECT_EQ(first[2], w.O(w.flow.Made("PriestProtectionAll").at(0)));
    // The first change, delivered in the same tick, shows the first shield.
    EXPECT_TRUE(w.Visible(w.flow.Made("PriestProtectionWater").at(0)));
    for (const char* alias : {"PriestProtectionFire", "PriestProtectionAll"}) {
        EXPECT_FALSE(w.Visible(w.flow.Made(alias).at(0))) << alias;
    }
    EXPECT_EQ(w.Var(unit, "hCurrentProtectionShield"), first[0]);

    // The next life: the three shields go, an unknown arcane gives none.
    w.flow.TraceSlots({Slot::scene_destroyRuntimeObject});
    w.flow.ClearTrace();
    w.flow.SendTo(unit, "CharacterSuperPriestAI", "onStart",
                  {Arg::Number(9), Arg::Number(2), Arg::Number(6), Arg::Number(5)});
    w.flow.Tick();
    const Texts destroyed = w.flow.TraceTexts("call scene.destroyRuntimeObject");
    ASSERT_EQ(destroyed.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(destroyed[i].find(first[i] + ")"), std::string::npos) << destroyed[i];
    }
    const Texts second = w.flow.ItemsOf(unit, "CharacterSuperPriestAI", "tShieldProtectionsTable");
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], w.O(w.flow.Made("PriestProtectionEarth").at(0)));
    EXPECT_EQ(second[1], "nil");
    EXPECT_EQ(w.flow.ItemsOf(unit, "CharacterSuperPriestAI", "tShieldProtectionArcaneID"),
              (Texts{"n:2", "n:9", "n:6"}));

    // The life after: the nil left by the unknown arcane is skipped.
    w.flow.ClearTrace();
    const size_t mark = w.flow.Host().LogTexts().size();
    w.flow.SendTo(unit, "CharacterSuperPriestAI", "onStart",
                  {Arg::Number(0), Arg::Number(1), Arg::Number(6), Arg::Number(5)});
    w.flow.Tick();
    const Texts again = w.flow.TraceTexts("call scene.destroyRuntimeObject");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0].find(second[0] + ")"), std::string::npos) << again[0];
    EXPECT_NE(again[1].find(second[2] + ")"), std::string::npos) << again[1];
    const std::vector<std::string> log = w.flow.Host().LogTexts();
    for (size_t i = mark; i < log.size(); ++i) {
        EXPECT_EQ(log[i].find("invalid argument"), std::string::npos) << log[i];
    }
}
