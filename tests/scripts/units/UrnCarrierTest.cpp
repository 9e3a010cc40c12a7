// The urn carrier's own road: the urn put down, its time on the ground and
// its sparing, the urn broken on the ground, and the emitters following the
// urn's joint.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "support/TraceLines.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

constexpr const char* kCharacterUrn = "CharacterUrn";
// Clip 15 of the host's clip banks spans [1500, 1535].
constexpr float kPutDownLast = 1535.0f;

// An urn carrier with its urn; the animation, sound and particle calls
// traced from the start of each test's own steps.
struct UrnCarrier {
    explicit UrnCarrier(bool carried = true) {
        KindWorld::Options options;
        options.parts.carried = carried;
        unit = w.Make("Urn", options);
        character = KindWorld::Part(unit, {0, 0});
        urn = carried ? KindWorld::Part(unit, {0, 1}) : character;
        w.flow.TraceSlots({Slot::animation_setIgnoreScaleChannels, Slot::animation_setCurrentClip,
                           Slot::animation_setEnabled, Slot::sound_play, Slot::sfx_stopAllParticleEmitters,
                           Slot::sfx_startParticleEmitterAt, Slot::sfx_setParticleEmitterTranslationAt,
                           Slot::sfx_setParticleEmitterRotationAt});
        w.flow.ClearTrace();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        w.flow.SendTo(unit, kCharacterUrn, handler, arguments);
        w.flow.Tick();
    }
    std::string State() { return w.State(unit); }
    std::string Var(const std::string& variable) { return w.Var(unit, variable); }

    KindWorld w;
    Object* unit = nullptr;
    Object* character = nullptr;
    Object* urn = nullptr;
};

}  // namespace

// onPutUrn: nothing at code 4; otherwise the scale channels back on unless
// animation is off, then the put-down.
TEST(UrnCarrierPutDown, PutUrnByCodeAndAnimationSwitch) {
    struct Case {
        float code;
        bool animationOff;
        bool putDown;
    };
    for (const Case& c : {Case{4, false, false}, Case{1, false, true}, Case{0, true, true}, Case{2, false, true}}) {
        UrnCarrier u;
        u.w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", c.animationOff);
        u.w.Set(u.unit, "nCharacterState", Arg::Number(c.code));
        u.Send("onPutUrn");
        const std::string at = "code " + std::to_string(c.code);
        EXPECT_EQ(u.w.Calls("animation.setIgnoreScaleChannels", u.character),
                  c.putDown && !c.animationOff
                      ? Texts{"call animation.setIgnoreScaleChannels(" + u.w.O(u.character) + ", b:0)"}
                      : Texts{})
            << at;
        EXPECT_EQ(u.State(), c.putDown ? "dyingForPuttingUrn" : "idle") << at;
        EXPECT_EQ(u.Var("bOnlyUrnActive"), c.putDown ? "b:1" : "b:0") << at;
    }
}

// The put-down's entry: clip 15 on carrier and urn, the mission event for
// player 1 and the carrier registered with user 1's cut-scene manager.
TEST(UrnCarrierPutDown, EntryPlaysTheClipAndTellsTheMissionAndCutScenes) {
    UrnCarrier u;
    u.w.flow.AddUser(1);
    u.Send("onPutUrn");
    EXPECT_EQ(u.Var("bOnlyUrnActive"), "b:1");
    EXPECT_EQ(u.Var("nCurrentClipIndex"), "n:15");
    EXPECT_EQ(u.w.Number(u.unit, "nCurrentAnimClipLastFrame"), kPutDownLast);
    EXPECT_EQ(u.w.Calls("animation.setCurrentClip", u.character),
              Texts{"call animation.setCurrentClip(" + u.w.O(u.character) + ", n:0, n:15)"});
    EXPECT_EQ(u.w.Calls("animation.setCurrentClip", u.urn),
              Texts{"call animation.setCurrentClip(" + u.w.O(u.urn) + ", n:0, n:15)"});
    EXPECT_EQ(Matching(u.w.flow.MissionEvents(), "onUrnPutDown"), Texts{"onUrnPutDown(n:1)"});
    EXPECT_EQ(u.w.flow.TraceTexts("send u1 "),
              Texts{"send u1 CutsceneManager.onRegisterCharacter(" + u.w.O(u.unit) + ")"});
}

// The put-down ends on the clip's last key frame exactly (not past it);
// under "bSimpleAnim" the animation stops there. Without animation it ends
// on the first loop.
TEST(UrnCarrierPutDown, EndsOnTheExactLastKeyFrame) {
    for (const bool simple : {false, true}) {
        UrnCarrier u;
        u.w.level.SetSessionBool("DebugConfiguration", "bSimpleAnim", simple);
        u.Send("onPutUrn");
        for (const float frame : {kPutDownLast - 1, kPutDownLast + 1}) {
            u.w.flow.SetPlaybackKeyFrame(u.character, frame);
            u.w.flow.Tick();
            u.w.flow.Tick();
            EXPECT_EQ(u.State(), "dyingForPuttingUrn") << frame;
        }
        u.w.flow.ClearTrace();
        u.w.flow.SetPlaybackKeyFrame(u.character, kPutDownLast);
        u.w.flow.Tick();
        u.w.flow.Tick();
        EXPECT_EQ(u.State(), "urnActive");
        EXPECT_EQ(u.w.Calls("animation.setEnabled", u.character).size(), simple ? 1u : 0u);
        EXPECT_EQ(u.w.Calls("animation.setEnabled", u.urn).size(), simple ? 1u : 0u);
    }
    UrnCarrier u;
    u.w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
    u.Send("onPutUrn");
    u.w.flow.Tick();
    EXPECT_EQ(u.State(), "urnActive");
    EXPECT_EQ(u.w.flow.TraceTexts("call animation.setCurrentClip"), Texts{});
}

// Spared on the first frame whose summed time is strictly above
// nActiveTimeOnGround; the sum is stored on that frame too.
TEST(UrnCarrierActive, SparedOnceTheTimeIsStrictlyPast) {
    UrnCarrier u;
    u.w.Set(u.unit, "nActiveTimeOnGround", Arg::Number(0.5f));
    u.w.Enter(u.unit, "urnActive");
    u.w.Set(u.unit, "nTimeSpentInUrnActive", Arg::Number(0.0f));
    u.w.flow.ClearTrace();
    u.w.flow.Tick(0.25f);
    u.w.flow.Tick(0.25f);
    EXPECT_EQ(u.Var("nTimeSpentInUrnActive"), "n:0.5");
    EXPECT_EQ(u.w.flow.TraceTexts("send u0 ChallengeAI"), Texts{});
    u.w.flow.Tick(0.25f);
    EXPECT_EQ(u.Var("nTimeSpentInUrnActive"), "n:0.75");
    EXPECT_EQ(u.w.flow.TraceTexts("send u0 ChallengeAI"),
              Texts{"send u0 ChallengeAI.onUpdateChallenge(s:scentedCandle, n:1)"});
    u.w.flow.Tick();
    EXPECT_EQ(u.State(), "fadingOut");
}

// The players of the urn's scene from user 1 on are told; user 0, players
// elsewhere and a single-user game get none; the challenge and the fade
// come always.
TEST(UrnCarrierActive, SparedUrnTellsThePlayersOfItsScene) {
    struct Case {
        Texts userScenes;  // users 1, 2...
        Texts told;
    };
    const Case cases[] = {
        {{}, {}},
        {{"Level", "Other"}, {"Player1"}},
        {{"Other", "Level"}, {"Player2"}},
        {{"Level", "Level"}, {"Player1", "Player2"}},
    };
    for (const Case& c : cases) {
        size_t asked = 0;
        UrnCarrier u;
        std::vector<Object*> players;
        for (u32 i = 0; i <= c.userScenes.size(); ++i) {
            if (i > 0) {
                u.w.flow.AddUser(i);
            }
            players.push_back(u.w.flow.AddSceneObject(0x900 + i));
            u.w.flow.TagObject(players.back(), "Player" + std::to_string(i));
        }
        u.w.flow.OverrideSlot(Slot::scene_getName, [&u](i32, const Value*, Value* results) {
            results[0] = u.w.flow.Host().S("Level");
            return 1;
        });
        u.w.flow.OverrideSlot(Slot::user_getSceneName, [&](i32, const Value*, Value* results) {
            results[0] = u.w.flow.Host().S(asked < c.userScenes.size() ? c.userScenes[asked] : "");
            ++asked;
            return 1;
        });
        u.w.Set(u.unit, "nActiveTimeOnGround", Arg::Number(0.0f));
        u.w.Enter(u.unit, "urnActive");
        u.w.flow.Tick();
        Texts expected;
        for (const std::string& tag : c.told) {
            expected.push_back("send " + u.w.O(players[std::stoul(tag.substr(6))]) + " ScoreManagerAI.onUrnSpared()");
        }
        EXPECT_EQ(Matching(u.w.flow.TraceTexts("send "), "onUrnSpared"), expected) << c.userScenes.size();
        EXPECT_EQ(asked, c.userScenes.size());
        EXPECT_EQ(u.w.flow.TraceTexts("send u0 ChallengeAI").size(), 1u);
        EXPECT_EQ(u.State(), "fadingOut");
    }
}

// A hit on the urn being put down or on the ground: code 4, sound 2, the
// emitters stopped then 2 and 3 started, and the fade; no death clip, no
// ragdoll, no sparing.
TEST(UrnCarrierHit, TheUrnDownBreaks) {
    for (const char* state : {"dyingForPuttingUrn", "urnActive"}) {
        UrnCarrier u;
        u.w.Set(u.unit, "nActiveTimeOnGround", Arg::Number(100.0f));
        if (std::string(state) == "dyingForPuttingUrn") {
            u.Send("onPutUrn");
        } else {
            u.w.Enter(u.unit, state);
        }
        u.w.flow.ClearTrace();
        u.Send("onHit", {Arg::Number(3)});
        u.w.flow.Tick();
        EXPECT_EQ(u.State(), "fadingOut") << state;
        EXPECT_EQ(u.Var("nCharacterState"), "n:4") << state;
        const std::string o = u.w.O(u.urn);
        EXPECT_EQ(
            Matching(u.w.flow.TraceTexts("call sfx."), "Emitter"),
            (Texts{"call sfx.stopAllParticleEmitters(" + o + ")", "call sfx.startParticleEmitterAt(" + o + ", n:2)",
                   "call sfx.startParticleEmitterAt(" + o + ", n:3)"}))
            << state;
        const Texts sounds = u.w.Calls("sound.play", u.unit);
        ASSERT_EQ(sounds.size(), 1u) << state;
        EXPECT_EQ(sounds[0].rfind("call sound.play(" + u.w.O(u.unit) + ", n:2, ", 0), 0u) << sounds[0];
        EXPECT_EQ(u.w.flow.TraceTexts("call animation.setCurrentClip"), Texts{}) << state;
        EXPECT_EQ(Matching(u.w.flow.TraceTexts("send "), "onUrnSpared"), Texts{}) << state;
        u.w.flow.RunFor(1.5f);
        EXPECT_EQ(u.State(), "fadingOut") << "no ragdoll after " << state;
    }
}

// While started, every emitter of a separate urn sits on the urn's joint,
// raised by nUrnHeightDisplacement, turned by -90 about X, in the urn's own
// space; before the start and with a merged urn nothing moves.
TEST(UrnCarrierEmitters, FollowTheUrnsJoint) {
    struct Case {
        bool carried;
        bool started;
        bool moves;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        Texts joints;
        UrnCarrier u(c.carried);
        u.w.flow.OverrideSlot(Slot::shape_getSkeletonJointTranslation, [&](i32 count, const Value* a, Value* r) {
            joints.push_back(count >= 3 && a[1].type == Value::kTypeString ? a[1].ToString() : "?");
            r[0] = Value::MakeNumber(1);
            r[1] = Value::MakeNumber(2);
            r[2] = Value::MakeNumber(3);
            return 3;
        });
        u.w.flow.OverrideSlot(Slot::shape_getSkeletonJointRotation, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(10);
            r[1] = Value::MakeNumber(20);
            r[2] = Value::MakeNumber(30);
            return 3;
        });
        u.w.flow.OverrideSlot(Slot::sfx_getParticleEmitterCount, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(2);
            return 1;
        });
        u.w.Set(u.unit, "sUrnBonesName", Arg::Text("UrnBone"));
        u.w.Set(u.unit, "nUrnHeightDisplacement", Arg::Number(0.5f));
        u.w.Set(u.unit, "bStarted", Arg::Boolean(c.started));
        u.w.flow.ClearTrace();
        u.w.flow.Tick();
        const std::string o = u.w.O(u.urn);
        Texts expected;
        if (c.moves) {
            for (const char* i : {"0", "1"}) {
                expected.push_back("call sfx.setParticleEmitterTranslationAt(" + o + ", n:" + i +
                                   ", n:1, n:2.5, n:3, n:2)");
                expected.push_back("call sfx.setParticleEmitterRotationAt(" + o + ", n:" + i +
                                   ", n:-80, n:20, n:30, n:2)");
            }
        }
        EXPECT_EQ(u.w.flow.TraceTexts("call sfx.setParticle"), expected) << c.carried << c.started;
        EXPECT_EQ(joints, c.moves ? Texts{"UrnBone"} : Texts{});
    }
}
