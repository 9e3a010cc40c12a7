// A power's hit on a unit: who is told, the hit sound, the death
// bookkeeping and the reaction each power hands to the unit's kind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "UnitWorld.h"
#include "characters/CharacterAI.h"
#include "support/TraceLines.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

// Drives hits through CharacterAI on a simulated level and checks what comes out: messages in
// order, sound calls, unit variables, states and history labels. A test builds a HitWorld, makes a
// unit with Unit, bends its variables or state, then calls Hit, which empties the trace, sends
// onHit and runs one tick. What the hit sent is then read back as text and compared with the
// expected lines. Changes to a unit belong between Unit and Hit, because Unit writes its own
// starting values. The constants below are the hit types; they travel as message numbers, so the
// fireball's 6 shows up as n:6 in a message and as AfterHit6 in the history.
constexpr float kHitByCrush = 1, kHitByBolt = 2, kHitByMeteors = 3, kHitByRollingStone = 4, kHitByFlood = 5,
                kHitByFireball = 6, kHitByTempest = 7, kHitByFirewall = 8, kHitByBlizzard = 9, kHitByRift = 10,
                kHitByTornado = 11, kHitByRain = 12, kHitByBlizzardFreeze = 13;

// A level with the player "Player1", a power object at (0, 0, 4) and units
// of any type standing at the origin on a path object, sensor 0 on.
struct HitWorld {
    UnitWorld world;
    // Refers to the flow inside world, so world has to stay declared before it. A copied HitWorld
    // would still refer to the flow of the one it was copied from, which is why the tests build a
    // fresh one in place.
    FlowModelHost& flow = world.flow;
    Object* player = nullptr;
    Object* power = nullptr;
    Object* path = nullptr;

    HitWorld() {
        world.level.SetSessionBool("DebugConfiguration", "bDebugCharacter", true);
        player = flow.AddSceneObject(0x300);
        // Hit passes 1 as the player, and the tests expect the messages for that player at the
        // object with this tag.
        flow.TagObject(player, "Player1");
        power = flow.AddSceneObject(0x310);
        // The distance of 4 along z gives the blast a direction. With the power on the unit's spot
        // there would be no horizontal part, as the rift test at the end of the reactions shows.
        flow.PlaceObject(power, 0, 0, 4);
        path = flow.AddSceneObject(0x320);
    }

    Object* Unit(const std::string& type) {
        Object* unit = world.InitUnit(type, UnitWorld::KindOf(type));
        flow.PlaceObject(unit, 0, 0, 0);
        // The path is what receives onUnregisterCharacter when the unit dies, and the 10 points
        // set below come back as n:10 in the score message.
        world.Set(unit, "hCurrentPath", Arg::ObjectRef(path));
        world.Set(unit, "nNbPoint", Arg::Number(10));
        world.Set(unit, "bActive", Arg::Boolean(true));
        // A hit is refused while sensor 0 is off, so a unit has to start with it on to be hit at
        // all.
        SetSensor(unit, true);
        return unit;
    }
    // Sets the attribute directly instead of sending a message. The unit must carry sensor
    // attributes, since the pointer is used as it comes.
    static void SetSensor(Object* unit, bool on) {
        auto* sensors = static_cast<ObjectSensorAttributes*>(unit->GetAttributes(Object::kAttributeSensor));
        sensors->SetSensorActive(0, on);
    }
    // Sends the state change from a temporary model run in the unit's name. The tick lets the
    // change take effect before the test goes on, so a following Hit meets the unit already in the
    // new state.
    void Enter(Object* unit, const char* state) {
        world.RunAsUnit(unit, [&] {
            CharacterAI model;
            model.SendStateChange(OVXX::S(state));
        });
        flow.Tick();
    }
    // The hit delivered in one tick; the trace holds what it sent.
    void Hit(Object* unit, float type, float force = 20) {
        // Cleared first, so messages from the setup or from an earlier hit never mix with those of
        // this one.
        flow.ClearTrace();
        // The arguments are the player (1, later found in nPlayerKillerId), the hit type, a 3 that
        // returns as the last number of the player's hit and score messages, the power object and
        // the force.
        flow.SendTo(unit, "CharacterAI", "onHit",
                    {Arg::Number(1), Arg::Number(type), Arg::Number(3), Arg::ObjectRef(power), Arg::Number(force)});
        flow.Tick();
    }
    // History labels (every twelfth item).
    Texts Labels(Object* unit) {
        const Texts items = world.Items(unit, "tHistory");
        Texts labels;
        // An entry takes twelve items with its label first, so 24 items give the labels at 0 and
        // 12. A change to the entry's length must be matched here, or other fields would be read
        // as labels.
        for (size_t i = 0; i < items.size(); i += 12) {
            labels.push_back(items[i]);
        }
        return labels;
    }
    std::string O(const Object* o) const { return world.O(o); }
};

}  // namespace

// The full road of a worker killed by the fireball, in order.
TEST(CharacterHitAccepted, FireballOnAWorkerInOrder) {
    HitWorld w;
    Object* unit = w.Unit("Worker");
    const std::string u = w.O(unit);
    const std::string p = w.O(w.power);
    w.flow.TraceSlots({Slot::sound_play, Slot::sound_setPitch});
    // The next random number is fixed, so the pitch expected below is exactly 0.95.
    w.flow.QueueRandom({0.95f});
    w.Hit(unit, kHitByFireball);

    // The whole list is compared, so an added, missing or reordered message fails. The score
    // carries the unit's 10 points, power 6 and the 3 from Hit. The blast points from the power at
    // z 4 to the unit at z 0 and is raised by half that length: (0, 0.5, -1) divided by its length
    // 1.118 gives (0, 0.447, -0.894). The ragdoll's own messages come last, after the two posts.
    EXPECT_EQ(Events(w.flow.TraceTexts()),
              (Texts{"send " + w.O(w.player) + " PowerManagerAI.onPowerHasHitACharacter(n:6, n:3)",
                     "send u0 AchievementsAI.onUpdateSpecificValueForAchievement(n:6, n:1, n:0, b:1, b:1)",
                     "send " + w.O(w.player) +
                         " ScoreManagerAI.onUpdateScore(n:0, n:0, n:0, s:CharacterWorkerAI, "
                         "n:10, n:6, n:3)",
                     "now " + w.O(w.path) + " PathQueueManagerAI.onUnregisterCharacter(" + u + ")",
                     "send o256 CharacterFactoryAI.onCharacterDead(" + u + ")",
                     "send " + u + " CharacterAI.onActivateRagDoll()",
                     "post 0 " + u + " CharacterAI.onHitByBlast(n:0, n:0.447214, n:-0.894427, n:20)",
                     "post 0 " + u + " CharacterWorkerAI.onHit(n:6, " + p + ", n:20)",
                     // the ragdoll starts and registers with the factory
                     "send " + u + " CharacterWorkerAI.onStopAnim()",
                     "send o256 CharacterFactoryAI.onRegisterRagdollCharacter(" + u + ")"}));
    EXPECT_EQ(w.flow.TraceTexts("call sound."),
              (Texts{"call sound.play(" + u + ", n:7, n:1, b:0, n:1)", "call sound.setPitch(" + u + ", n:7, n:0.95)"}));
    EXPECT_EQ(w.world.Var(unit, "bDying"), "b:1");
    EXPECT_EQ(w.world.Var(unit, "bActive"), "b:0");
    EXPECT_EQ(w.world.Var(unit, "nPlayerKillerId"), "n:1");
    EXPECT_EQ(w.world.Var(unit, "hCurrentRagdollPower"), p);
    EXPECT_EQ(w.world.State(unit), "Ragdoll");
    const Texts labels = w.Labels(unit);
    // Stops the test here when there are fewer than two labels; size() is unsigned, so size() - 2
    // would otherwise wrap round to a huge index.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[labels.size() - 2], "s:Before Hit");
    EXPECT_EQ(labels.back(), "s:AfterHit6");

    // A second hit is refused: the unit is dying.
    w.Hit(unit, kHitByBolt);
    EXPECT_TRUE(Events(w.flow.TraceTexts()).empty());
    // The entry is written before the refusal, so the history ends with Before Hit and no
    // AfterHit2 follows.
    EXPECT_EQ(w.Labels(unit).back(), "s:Before Hit");
}

// Refused hits leave nothing but the history entry.
TEST(CharacterHitRefused, CutSceneRagdollDyingBuildingOrSensorOff) {
    // A null state or variable means that step is left out, so each row carries a single reason
    // for refusal.
    struct Case {
        const char* name;
        const char* state;
        const char* variable;
        bool sensorOn;
    };
    const Case cases[] = {
        {"cutScene", "cutScene", nullptr, true}, {"Ragdoll", "Ragdoll", nullptr, true},
        {"dying", nullptr, "bDying", true},      {"building worker", nullptr, "bConstruct", true},
        {"sensor off", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        HitWorld w;
        Object* unit = w.Unit("Worker");
        if (c.state != nullptr) {
            w.Enter(unit, c.state);
        }
        if (c.variable != nullptr) {
            w.world.Set(unit, c.variable, Arg::Boolean(true));
        }
        // Has to come after Enter: starting the ragdoll switches sensor 0 off, and without this
        // line the Ragdoll row would be refused for its sensor and prove nothing about its state.
        HitWorld::SetSensor(unit, c.sensorOn);
        // Taken after the setup, so whatever history the setup wrote is part of the baseline and
        // the hit may add exactly one label.
        const Texts before = w.Labels(unit);
        w.Hit(unit, kHitByCrush);
        EXPECT_TRUE(Events(w.flow.TraceTexts()).empty()) << c.name;
        // The hit names player 1, so a 0 here shows that the refusal came before the killer was
        // stored.
        EXPECT_EQ(w.world.Var(unit, "nPlayerKillerId"), "n:0") << c.name;
        Texts expected = before;
        expected.push_back("s:Before Hit");
        EXPECT_EQ(w.Labels(unit), expected) << c.name;
    }
    // A building super worker is not a building worker: it is hit.
    HitWorld w;
    Object* unit = w.Unit("SuperWorker");
    // The same flag that protects the worker in the table above; here the unit must die in spite
    // of it.
    w.world.Set(unit, "bConstruct", Arg::Boolean(true));
    w.Hit(unit, kHitByCrush);
    EXPECT_EQ(w.world.Var(unit, "bDying"), "b:1");
}

// One table over power and kind: the hit sound, the reaction and the
// event handed to the kind.
TEST(CharacterHitReactions, PowerByKind) {
    struct Kind {
        const char* type;
        bool sound;  // plays the hit sound
    };
    const Kind kinds[] = {{"Worker", true},  {"SuperWorker", false}, {"Supervisor", true},
                          {"Priest", false}, {"SuperPriest", false}, {"Urn", true}};
    struct Power {
        float type;
        float sound;  // 0: none
        bool pitched;
    };
    const Power powers[] = {{kHitByCrush, 4, false},         {kHitByBolt, 2, true},      {kHitByMeteors, 9, false},
                            {kHitByRollingStone, 6, false},  {kHitByFlood, 0, false},    {kHitByFireball, 7, true},
                            {kHitByTempest, 3, false},       {kHitByFirewall, 8, false}, {kHitByBlizzard, 0, false},
                            {kHitByRift, 5, false},          {kHitByTornado, 3, false},  {kHitByRain, 0, false},
                            {kHitByBlizzardFreeze, 0, false}};
    // Runs 6 kinds against 13 powers, 78 hits in all. Each pair gets its own world, because a unit
    // that is dying refuses the next hit.
    for (const Kind& k : kinds) {
        for (const Power& pw : powers) {
            HitWorld w;
            Object* unit = w.Unit(k.type);
            const std::string u = w.O(unit);
            const std::string p = w.O(w.power);
            const std::string kind = UnitWorld::KindOf(k.type);
            // The cast to int matters: to_string on the float 6 would give 6.000000, while the
            // trace writes n:6.
            const std::string t = "n:" + std::to_string(static_cast<int>(pw.type));
            w.flow.TraceSlots({Slot::sound_play, Slot::sound_setPitch});
            w.flow.QueueRandom({1.05f});
            w.Hit(unit, pw.type);
            const std::string where = std::string(k.type) + " power " + t;

            Texts sounds;
            // Both sides must allow the sound: a priest is silent under the fireball, and a worker
            // is silent under the flood, whose sound is 0. Only the bolt and the fireball add a
            // pitch, which is the queued 1.05.
            if (k.sound && pw.sound != 0) {
                const std::string n = "n:" + std::to_string(static_cast<int>(pw.sound));
                sounds.push_back("call sound.play(" + u + ", " + n + ", n:1, b:0, n:1)");
                if (pw.pitched) {
                    sounds.push_back("call sound.setPitch(" + u + ", " + n + ", n:1.05)");
                }
            }
            EXPECT_EQ(w.flow.TraceTexts("call sound."), sounds) << where;

            const Texts events = Events(w.flow.TraceTexts());
            // The leading space and the closing dot tie the match to messages addressed to this
            // unit's kind. Those to its CharacterAI, and the score message that merely names the
            // kind as an argument, stay out.
            const Texts toKind = Matching(events, " " + u + " " + kind + ".");
            const Texts ragdoll = Matching(events, "CharacterAI.onActivateRagDoll");
            std::string state = "Idle";
            Texts expected;
            Texts expectedRagdoll;
            // The rolling stone's onHit is sent at once with the type alone, without power or
            // force, unlike the posted hit of the fireball and the meteors.
            if (pw.type == kHitByRollingStone) {
                expected = {"send " + u + " " + kind + ".onHit(" + t + ")"};
                expectedRagdoll = {"send " + u + " CharacterAI.onActivateRagDoll()"};
            } else if (pw.type == kHitByTornado || pw.type == kHitByTempest) {
                // No onHit reaches the kind here, so expected stays empty until the ragdoll's
                // entry adds to it below. The capture goes to CharacterAI instead, and only the
                // tempest passes its type along and sets bInTempest.
                state = "Ragdoll";
                const std::string reg = pw.type == kHitByTornado ? "onRegisterInTornado(" + p + ")"
                                                                 : "onRegisterInTempest(" + p + ", " + t + ")";
                EXPECT_EQ(Matching(events, "CharacterAI.onRegisterIn"), Texts{"post 0 " + u + " CharacterAI." + reg})
                    << where;
                EXPECT_EQ(w.world.Var(unit, "bInTempest"), pw.type == kHitByTempest ? "b:1" : "b:0") << where;
            } else if (pw.type == kHitByFireball || pw.type == kHitByMeteors) {
                expected = {"post 0 " + u + " " + kind + ".onHit(" + t + ", " + p + ", n:20)"};
                expectedRagdoll = {"send " + u + " CharacterAI.onActivateRagDoll()"};
            } else if (pw.type == kHitByRift) {
                state = "Idle";
                expected = {"post 0 " + u + " " + kind + ".onHit(" + t + ", " + p + ", n:20)"};
                expectedRagdoll = {"send " + u + " CharacterAI.onActivateRagDoll()"};
            } else if (pw.type == kHitByFlood) {
                // The flood reaches the ragdoll without onActivateRagDoll, so expectedRagdoll
                // stays empty. Its blast has nil for x and z, and the kind's hit is posted with
                // the type only.
                state = "Ragdoll";
                expected = {"post 0 " + u + " " + kind + ".onHit(" + t + ")"};
                EXPECT_EQ(Matching(events, "onHitByBlast"),
                          Texts{"post 0 " + u + " CharacterAI.onHitByBlast(nil, n:0, nil, n:20)"})
                    << where;
            } else {
                // Left for this branch are crush, bolt, firewall, rain and both blizzard types.
                // The kind hears of the hit immediately and the state remains Idle, although the
                // unit is already dying.
                expected = {"now " + u + " " + kind + ".onHit(" + t + ", " + p + ", n:20)"};
            }
            // Entering the ragdoll stops the kind's animation (an urn carrier
            // drops its urn first).
            if (state == "Ragdoll" || !expectedRagdoll.empty()) {
                state = "Ragdoll";
                if (kind == "CharacterUrn") {
                    expected.push_back("send " + u + " " + kind + ".onUrnFalling()");
                }
                expected.push_back("send " + u + " " + kind + ".onStopAnim()");
            }
            EXPECT_EQ(toKind, expected) << where;
            EXPECT_EQ(ragdoll, expectedRagdoll) << where;
            EXPECT_EQ(w.world.State(unit), state) << where;
            EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bDying"), "b:1") << where;
            EXPECT_EQ(Matching(events, "onCharacterDead").size(), 1u) << where;
            // substr(2) drops the n: in front, so n:13 gives AfterHit13.
            EXPECT_EQ(w.Labels(unit).back(), "s:AfterHit" + t.substr(2)) << where;
        }
    }
}

// Sensor 0 goes off in the hit for the plain deaths, and when the ragdoll
// starts for the fireball.
TEST(CharacterHitReactions, PlainDeathSwitchesSensorZeroOff) {
    for (const float type :
         {kHitByCrush, kHitByBolt, kHitByFirewall, kHitByRain, kHitByBlizzard, kHitByBlizzardFreeze, kHitByFireball}) {
        HitWorld w;
        Object* unit = w.Unit("Worker");
        // Switched on only after the unit is set up, so the count below concerns the hit alone.
        w.flow.TraceSlots({Slot::sensor_setActiveAt});
        w.Hit(unit, type);
        const bool plain = type != kHitByFireball;
        const Texts lines = w.flow.TraceTexts();
        // Gives the index of the first trace line that begins with the prefix, or -1 when there is
        // none. rfind with position 0 can match only at the start of the line. The indexes let the
        // test compare the order of two lines.
        const auto at = [&](const std::string& prefix) {
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].rfind(prefix, 0) == 0) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        };
        // Exactly one call for every type: the sensor is neither left on nor switched twice when
        // the ragdoll does the work.
        EXPECT_EQ(w.flow.TraceTexts("call sensor.setActiveAt").size(), 1u) << type;
        // The fireball's blast leaves it to the ragdoll's entry.
        const int ragdoll = at("send " + w.O(unit) + " CharacterAI.onActivateRagDoll");
        EXPECT_EQ(ragdoll < 0, plain) << type;
        if (!plain) {
            // Both lines must exist for this to hold: the checks above have already covered the
            // single sensor call and the presence of the activation.
            EXPECT_GT(at("call sensor.setActiveAt"), ragdoll) << type;
        }
    }
}

// The iceTruckKiller challenge counts frozen units killed by anything but
// rain and the blizzard.
TEST(CharacterHitAccepted, FrozenKillsCountForTheChallenge) {
    const struct {
        float type;
        bool counted;
    } cases[] = {{kHitByFireball, true},
                 {kHitByCrush, true},
                 {kHitByRain, false},
                 {kHitByBlizzard, false},
                 {kHitByBlizzardFreeze, false}};
    for (const auto& c : cases) {
        HitWorld w;
        Object* unit = w.Unit("Worker");
        // Set before the state is entered, so that the freeze is still running when the hit
        // arrives after Enter's tick.
        w.world.Set(unit, "nFrozenDuration", Arg::Number(100));  // frozen through the test
        w.Enter(unit, "frozen");
        w.Hit(unit, c.type);
        // Compares the full list, so a counted kill must report exactly once with the value 1, and
        // the other powers must send nothing at all.
        EXPECT_EQ(w.flow.TraceTexts("send u0 ChallengeAI.onUpdateChallenge"),
                  c.counted ? Texts{"send u0 ChallengeAI.onUpdateChallenge(s:iceTruckKiller, n:1)"} : Texts{})
            << c.type;
    }
}

// Scored once, unregistered unless berserk; the berserker effect is freed
// by number only.
TEST(CharacterHitAccepted, ScoreUnregistrationAndBerserkerEffect) {
    struct Case {
        bool scored;
        bool berserk;
        Arg fxIndex;
        bool finishes;
    };
    // The rows cover the three forms of the index: -1 is a number but stands for no effect, 3 is a
    // running effect to finish, and nil is no number. The second row also turns off both the score
    // and the unregistration.
    const Case cases[] = {
        {false, false, Arg::Number(-1), false}, {true, true, Arg::Number(3), true}, {false, false, Arg::Nil(), false}};
    for (const Case& c : cases) {
        HitWorld w;
        Object* unit = w.Unit("Worker");
        w.world.Set(unit, "bHasAlreadyScored", Arg::Boolean(c.scored));
        w.world.Set(unit, "bBerserkerMode", Arg::Boolean(c.berserk));
        w.world.Set(unit, "nBerserkerFxIndex", c.fxIndex);
        w.Hit(unit, kHitByCrush);
        const Texts events = Events(w.flow.TraceTexts());
        EXPECT_EQ(Matching(events, "onUpdateScore").size(), c.scored ? 0u : 1u);
        EXPECT_EQ(Matching(events, "onUnregisterCharacter").size(), c.berserk ? 0u : 1u);
        EXPECT_EQ(Matching(events, "onFinishBerserkerFx"),
                  c.finishes ? Texts{"send o256 CharacterFxManager.onFinishBerserkerFx(n:3)"} : Texts{});
        // The index ends at -1 in every row, even when it began as nil, so a later hit finds no
        // effect to finish a second time.
        EXPECT_EQ(w.world.Var(unit, "nBerserkerFxIndex"), "n:-1");
    }
}

// A siege tower of three states dies on the hit at its last state; each
// hit still stops the berserker effect and reaches the tower's kind.
TEST(CharacterHitSiegeTower, OnlyTheLastStateKills) {
    HitWorld w;
    Object* unit = w.Unit("SiegeTower");
    const std::string u = w.O(unit);
    // The tower's state count and current state are supplied as answers to variable reads. The
    // current one is raised by hand in the loop, so the test does not depend on the tower's kind
    // advancing it.
    w.flow.AnswerVariable("CharacterWoodTowerAI", "nNbState", Arg::Number(3), unit);
    // With 3 states the last index is 2. The hits at 0 and 1 leave the tower alive and active, so
    // the same unit can take the next one; the hit at 2 sets bDying and brings the score and the
    // death message.
    for (int d = 0; d < 3; ++d) {
        w.flow.AnswerVariable("CharacterWoodTowerAI", "nDestructionState", Arg::Number(static_cast<float>(d)), unit);
        // Needed in each round, because a hit resets the index to -1 and the next one would have
        // nothing to finish.
        w.world.Set(unit, "nBerserkerFxIndex", Arg::Number(2));
        w.Hit(unit, kHitByCrush);
        const Texts events = Events(w.flow.TraceTexts());
        const bool last = d == 2;
        EXPECT_EQ(Matching(events, "onPowerHasHitACharacter").size(), 1u) << d;
        EXPECT_EQ(Matching(events, "onUpdateSpecificValueForAchievement").size(), 1u) << d;
        EXPECT_EQ(Matching(events, "onFinishBerserkerFx").size(), 1u) << d;
        EXPECT_EQ(Matching(events, "onUpdateScore").size(), last ? 1u : 0u) << d;
        EXPECT_EQ(Matching(events, "onCharacterDead").size(), last ? 1u : 0u) << d;
        EXPECT_EQ(Matching(events, "CharacterWoodTowerAI.onHit"),
                  Texts{"now " + u + " CharacterWoodTowerAI.onHit(n:1, " + w.O(w.power) + ", n:20)"})
            << d;
        EXPECT_EQ(w.world.Var(unit, "bDying"), last ? "b:1" : "b:0") << d;
        EXPECT_EQ(w.world.Var(unit, "bActive"), last ? "b:0" : "b:1") << d;
    }
}

// A frozen two-state tower is scored on the hit, once, whether it dies or
// not.
TEST(CharacterHitSiegeTower, FrozenTwoStateTowerIsScoredOnce) {
    // With two states, 0 is a hit the tower survives and 1, the last state, is one that kills it.
    for (const float d : {0.0f, 1.0f}) {
        HitWorld w;
        Object* unit = w.Unit("SiegeTower");
        w.flow.AnswerVariable("CharacterWoodTowerAI", "nNbState", Arg::Number(2), unit);
        w.flow.AnswerVariable("CharacterWoodTowerAI", "nDestructionState", Arg::Number(d), unit);
        w.world.Set(unit, "nFrozenDuration", Arg::Number(100));  // frozen through the test
        w.Enter(unit, "frozen");
        w.Hit(unit, kHitByCrush);
        EXPECT_EQ(Matching(Events(w.flow.TraceTexts()), "onUpdateScore").size(), 1u) << d;
        // The flag is set even when the tower survives. As the scoring test shows, a unit carrying
        // it is not scored again, so the later killing hit adds no points.
        EXPECT_EQ(w.world.Var(unit, "bHasAlreadyScored"), "b:1") << d;
        // A dying frozen tower keeps its state.
        EXPECT_EQ(w.world.State(unit), "frozen") << d;
    }
}

// Tornado, tempest and flood on the units that are not human.
TEST(CharacterHitReactions, SiegeTowerAndBoatCaptures) {
    struct Case {
        // The expected lines use placeholders because the texts for the unit and the power are
        // known only once the world is built.
        const char* type;
        float power;
        Texts expected;  // with @U the unit and P the power
    };
    // The number after post is the delay: the kind gets onHit first and the capture 0.1 later. A
    // tower is registered in tornado, tempest and tsunami, a boat only in the tsunami. The rift
    // row shows a power without capture, whose hit is handed over immediately.
    const Case cases[] = {
        {"SiegeTower",
         kHitByTornado,
         {"post 0 @U CharacterWoodTowerAI.onHit(n:11, b:0)",
          "post 0.1 @U CharacterWoodTowerAI.onRegisterInTornado(@P, n:11)"}},
        {"SiegeTower",
         kHitByTempest,
         {"post 0 @U CharacterWoodTowerAI.onHit(n:7, b:0)",
          "post 0.1 @U CharacterWoodTowerAI.onRegisterInTempest(@P)"}},
        {"SiegeTower",
         kHitByFlood,
         {"post 0 @U CharacterWoodTowerAI.onHit(n:5, @P, n:20)",
          "post 0.1 @U CharacterWoodTowerAI.onRegisterInTsunami(@P)"}},
        {"SiegeTower", kHitByRift, {"now @U CharacterWoodTowerAI.onHit(n:10, @P, n:20)"}},
        {"Boat", kHitByTornado, {"post 0 @U CharacterBoatAI.onHit(n:11)"}},
        {"Boat", kHitByTempest, {"post 0 @U CharacterBoatAI.onHit(n:7)"}},
        {"Boat",
         kHitByFlood,
         {"post 0 @U CharacterBoatAI.onHit(n:5, @P, n:20)", "post 0.1 @U CharacterBoatAI.onRegisterInTsunami(@P)"}},
    };
    for (const Case& c : cases) {
        HitWorld w;
        Object* unit = w.Unit(c.type);
        // One state with index 0 means the tower is already at its last state, so the single hit
        // kills it.
        w.flow.AnswerVariable("CharacterWoodTowerAI", "nNbState", Arg::Number(1), unit);
        w.flow.AnswerVariable("CharacterWoodTowerAI", "nDestructionState", Arg::Number(0), unit);
        w.Hit(unit, c.power);
        const std::string u = w.O(unit);
        Texts expected;
        for (std::string line : c.expected) {
            // Each expected line must contain @U: without it find returns npos and replace throws.
            // @P is optional and therefore checked first. The loop works on a copy of the line, as
            // the table is const.
            line.replace(line.find("@U"), 2, u);
            const size_t at = line.find("@P");
            if (at != std::string::npos) {
                line.replace(at, 2, w.O(w.power));
            }
            expected.push_back(line);
        }
        const std::string kind = UnitWorld::KindOf(c.type);
        EXPECT_EQ(Matching(Events(w.flow.TraceTexts()), " " + u + " " + kind + "."), expected) << c.type << c.power;
        // Unlike the human kinds, these units never enter the ragdoll, even when captured.
        EXPECT_EQ(w.world.State(unit), "Idle") << c.type;
    }
}

// Without ragdolls the fireball only changes the state and posts the kind's
// hit; the rift throws a unit on the power's spot straight up.
TEST(CharacterHitReactions, FireballWithoutRagdollsAndRiftStraightUp) {
    {
        HitWorld w;
        Object* unit = w.Unit("Worker");
        // With the flag off, neither the activation nor the blast is sent, but the kind must still
        // get its one onHit, and the state ends as Idle.
        w.world.Set(unit, "bRagdollOn", Arg::Boolean(false));
        w.Hit(unit, kHitByFireball);
        const Texts events = Events(w.flow.TraceTexts());
        EXPECT_TRUE(Matching(events, "onActivateRagDoll").empty());
        EXPECT_TRUE(Matching(events, "onHitByBlast").empty());
        EXPECT_EQ(Matching(events, "CharacterWorkerAI.onHit").size(), 1u);
        EXPECT_EQ(w.world.State(unit), "Idle");
    }
    HitWorld r;
    Object* other = r.Unit("Worker");
    // Puts the unit exactly where the power stands. The offset is then zero and has no direction
    // to normalise, so the blast must come out as (0, 1, 0).
    r.flow.PlaceObject(other, 0, 0, 4);
    r.Hit(other, kHitByRift);
    EXPECT_EQ(Matching(Events(r.flow.TraceTexts()), "onHitByBlast"),
              Texts{"post 0 " + r.O(other) + " CharacterAI.onHitByBlast(n:0, n:1, n:0, n:20)"});
}

// Non-finite forces count as 0, with an error.
TEST(CharacterHitBadInput, NonFiniteForceCountsAsZero) {
    HitWorld w;
    Object* unit = w.Unit("Worker");
    // Emptied before the hit, so the error found below can only come from it.
    w.world.level.ClearLog();
    // The crush suits this check because it passes the force straight on to the kind, where the
    // replacement is visible as n:0.
    w.Hit(unit, kHitByCrush, INFINITY);
    EXPECT_EQ(Matching(Events(w.flow.TraceTexts()), "CharacterWorkerAI.onHit"),
              Texts{"now " + w.O(unit) + " CharacterWorkerAI.onHit(n:1, " + w.O(w.power) + ", n:0)"});
    EXPECT_TRUE(w.world.level.Logged("[CHARACTER] CharacterAI.onHit: nForce is not finite, 0 used"));
}

// Only the super priest takes base resistances.
TEST(CharacterHitResistance, BaseResistanceForTheSuperPriestOnly) {
    for (const char* type : {"SuperPriest", "Priest", "Worker"}) {
        HitWorld w;
        Object* unit = w.Unit(type);
        w.flow.SendTo(unit, "CharacterAI", "onSetBaseResistance",
                      {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4)});
        w.flow.Tick();
        // The type is turned into a std::string first, since comparing two char pointers would
        // compare addresses and not text. The four values differ, so a swapped order would show as
        // well. Refused values leave both tables at zero.
        const Texts expected =
            std::string(type) == "SuperPriest" ? Texts{"n:1", "n:2", "n:3", "n:4"} : Texts{"n:0", "n:0", "n:0", "n:0"};
        EXPECT_EQ(w.world.Items(unit, "tResistTable"), expected) << type;
        EXPECT_EQ(w.world.Items(unit, "tCurrentResistTab"), expected) << type;
    }
}
