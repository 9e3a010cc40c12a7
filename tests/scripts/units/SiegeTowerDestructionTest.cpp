// The siege tower's body: its set-up, its start, the hits that knock parts
// off and break it apart, and the fade of the broken parts.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "TowerBody.h"
#include "scripts/characters/UnitWorld.h"

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

// The parts knocked off by a first hit that does not destroy the tower, in the order they break.
// The tests compare whole lists, so this order matters as much as the members.
const std::vector<int> kFirstBreak = {2, 3, 18};

// Keeps ascending order: skipping 2, 3 and 18 of 19 gives 0, 1, 4 and so on up to 17, which is 16
// parts.
std::vector<int> AllBut(const std::vector<int>& skipped, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        bool skip = false;
        for (const int s : skipped) {
            skip = skip || s == i;
        }
        if (!skip) {
            out.push_back(i);
        }
    }
    return out;
}

// Counts lines, not occurrences: a line that holds the text twice adds 1. The text may stand
// anywhere in the line, so callers pass enough of the call to be unambiguous.
size_t Count(const Texts& lines, const std::string& part) {
    size_t n = 0;
    for (const std::string& line : lines) {
        n += line.find(part) != std::string::npos;
    }
    return n;
}

// The sound numbers played on the tower, in order.
std::vector<std::string> Sounds(const TowerBody& t) {
    std::vector<std::string> out;
    for (const std::string& line : t.On(t.unit, "sound.play")) {
        // The number runs from the first "n:" to the next comma, so "n:6," gives "6". A true flag
        // standing between two other arguments adds " loop".
        const size_t at = line.find("n:");
        out.push_back(line.substr(at + 2, line.find(',', at) - at - 2) +
                      (line.find(", b:1, ") != std::string::npos ? " loop" : ""));
    }
    return out;
}

}  // namespace

// onInit: the body, the sensor id, the gate's last frame, the scale, the
// parts' poses item 3i first, the collision bits and the scale channels.
TEST(SiegeTowerDestructionStart, InitRecordsTheParts) {
    // The options are the part count, the length of the channel table and the variables written to
    // the model. A length of -1 leaves the table full, at 19 names.
    TowerBody t({19, -1, {{"nScaleTower", Arg::Number(1.5f)}}});
    EXPECT_EQ(t.Var("hWoodtower"), t.O(t.body));
    EXPECT_EQ(t.On(t.unit, "sensor.setIDAt"), Texts{"sensor.setIDAt(n:0, n:24)"});
    EXPECT_EQ(t.Var("nOpenGateLastFrame"), "n:222");
    EXPECT_EQ(t.On(t.unit, "object.setScale"), Texts{"object.setScale(n:1.5, n:1.5, n:1.5)"});
    const Texts positions = t.Items("tPositionAtInit");
    // 19 parts with three coordinates each make 57 items; the rotations are stored as three
    // numbers per part too.
    ASSERT_EQ(positions.size(), 57u);
    EXPECT_EQ(t.Items("tRotationAtInit").size(), 57u);
    // Part i rests at (i, 2i, -i), so part 4 fills items 12, 13 and 14 with 4, 8 and -4. Part 0
    // needs its own case because its z is written "n:0", without a sign.
    for (const int i : {0, 4, 18}) {
        const std::string x = std::to_string(i);
        EXPECT_EQ(positions[3 * i], "n:" + x) << i;
        EXPECT_EQ(positions[3 * i + 1], "n:" + std::to_string(2 * i)) << i;
        EXPECT_EQ(positions[3 * i + 2], i == 0 ? "n:0" : "n:-" + x) << i;
    }
    // The first part, the last part and the tower itself stand for the whole set. Each gets one
    // call per bit, 16 for the mask and 16 for the category, and the checks sample bits at both
    // settings.
    for (const Object* o : {t.parts[0], t.parts[18], t.unit}) {
        const Texts mask = t.On(o, "dynamics.setCollisionMaskBit");
        const Texts category = t.On(o, "dynamics.setCollisionCategoryBit");
        ASSERT_EQ(mask.size(), 16u);
        ASSERT_EQ(category.size(), 16u);
        EXPECT_EQ(mask[0], "dynamics.setCollisionMaskBit(n:0, b:1)");
        EXPECT_EQ(mask[15], "dynamics.setCollisionMaskBit(n:15, b:0)");
        EXPECT_EQ(category[0], "dynamics.setCollisionCategoryBit(n:0, b:0)");
        EXPECT_EQ(category[1], "dynamics.setCollisionCategoryBit(n:1, b:1)");
    }
    EXPECT_EQ(t.On(t.body, "animation.setIgnoreScaleChannels"), Texts{"animation.setIgnoreScaleChannels(b:1)"});
    EXPECT_EQ(t.On(t.parts[7], "animation.setIgnoreScaleChannels"), Texts{"animation.setIgnoreScaleChannels(b:1)"});
    // This is the start of the warning about too few parts or channel names, which a full tower
    // must not log.
    EXPECT_FALSE(t.LogHas("Siege tower: "));
}

// onStart after a destruction: the arguments stored, every part restored
// at its recorded pose, clip 0 looping, sounds 6 then 0 looping, the
// continuous powers dated nInvicibilityDuration back.
TEST(SiegeTowerDestructionStart, StartRestoresEveryPart) {
    // With nNbState 1 a single hit destroys the tower, so the second onStart has to restore it
    // from its broken state.
    TowerBody t({19, -1, {{"nNbState", Arg::Number(1)}, {"nInvicibilityDuration", Arg::Number(2.5f)}}});
    Object* blast = t.flow.AddSceneObject(0x700);
    t.Start();
    t.Send("onHit", {Arg::Number(1), Arg::ObjectRef(blast), Arg::Number(5)});
    // Part 5 is moved far from its recorded (5, 10, -5), so that only a real restore can bring it
    // back.
    t.flow.PlaceObject(t.parts[5], 40, 40, 40);
    t.Set("bCutScene", Arg::Boolean(true));
    t.flow.ClearTrace();
    // The second argument ends up in nTowerWaveDifficulty, the third in nFinalAngle and the fourth
    // in hCharacterFactory. The trace was cleared just before, so the calls checked below belong
    // to this start alone.
    t.Send("onStart", {Arg::Number(3), Arg::Number(2), Arg::Number(45), Arg::ObjectRef(t.level.factory)});
    EXPECT_EQ(t.Var("nTowerWaveDifficulty"), "n:2");
    EXPECT_EQ(t.Var("nFinalAngle"), "n:45");
    EXPECT_EQ(t.Var("hCharacterFactory"), t.O(t.level.factory));
    // The hit count begins again at 0; otherwise the earlier hit would count towards the next
    // destruction.
    EXPECT_EQ(t.Var("nDestructionState"), "n:0");
    EXPECT_EQ(t.Var("bIsWalking"), "b:1");
    EXPECT_EQ(t.Var("bCutScene"), "b:0");
    EXPECT_EQ(t.On(t.unit, "dynamics.setCollisionsEnabled"), Texts{"dynamics.setCollisionsEnabled(b:1)"});
    for (int i = 0; i < 19; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "TowerPart%02d", i);
        // Restoring switches collisions back on for parts 3, 4 and 18, and for no other part.
        const bool collides = i == 3 || i == 4 || i == 18;
        // The trace keeps call order, so the list is built in that order: channel, playback speed
        // and body first, then collisions where they apply, then the transform, the looks and the
        // clip.
        Texts expected = {"animation.setObjectChannel(s:" + std::string(name) + ")",
                          "animation.setPlaybackSpeed(n:0, n:60)", "dynamics.setEnabled(b:0)",
                          "dynamics.setGravityEnabled(b:0)"};
        if (collides) {
            expected.push_back("dynamics.setCollisionsEnabled(b:1)");
        }
        // Part 5 expects the translation 5, 10, -5 and part 0 expects 0, 0, 0. The closing 1
        // differs from the 0 used when a broken part is placed in the world.
        const std::string x = std::to_string(i);
        for (const std::string& line :
             {std::string("object.setTransformOption(n:0, b:1)"), std::string("object.setTransformOption(n:1, b:1)"),
              std::string("object.setTransformOption(n:2, b:1)"), std::string("shape.setMeshOpacity(n:1)"),
              std::string("object.setVisible(b:1)"), std::string("sfx.stopAllParticleEmitters()"),
              "object.setTranslation(n:" + x + ", n:" + std::to_string(2 * i) + ", n:" + (i == 0 ? "0" : "-" + x) +
                  ", n:1)",
              std::string("object.setRotation(n:0, n:0, n:0, n:1)"), std::string("animation.setPlaybackMode(n:0, n:2)"),
              std::string("animation.setCurrentClip(n:0, n:0)"), std::string("animation.setEnabled(b:1)")}) {
            expected.push_back(line);
        }
        EXPECT_EQ(t.On(t.parts[i]), expected) << "part " << i;
    }
    // The position is read back from the object as well, since the trace proves only that the call
    // was made.
    const auto at = t.flow.PositionOf(t.parts[5]);
    EXPECT_FLOAT_EQ(at[0], 5);
    EXPECT_FLOAT_EQ(at[2], -5);
    // The body only restarts its clip: it gets no transform, visibility or dynamics call, unlike
    // the parts.
    EXPECT_EQ(t.On(t.body), (Texts{"animation.setPlaybackSpeed(n:0, n:60)", "animation.setPlaybackMode(n:0, n:2)",
                                   "animation.setCurrentClip(n:0, n:0)", "animation.setEnabled(b:1)"}));
    EXPECT_EQ(Sounds(t), (Texts{"6", "0 loop"}));
    EXPECT_EQ(t.flow.KeysOf(t.unit, TowerBody::kModel, "htPowerLastHitTime"), (Texts{"7", "8", "10", "11"}));
    // The clock stands at 100 and nInvicibilityDuration is 2.5, which gives 97.5 for each of the
    // four powers.
    for (const char* key : {"7", "8", "10", "11"}) {
        EXPECT_EQ(t.flow.AtOf(t.unit, TowerBody::kModel, "htPowerLastHitTime", key), "n:97.5") << key;
    }
}

// The hits by nNbState: what each hit plays, logs, breaks and destroys.
TEST(SiegeTowerDestructionHits, HitsByCount) {
    // One hit and what is expected right after it: detached lists the parts this hit broke off,
    // while table is the whole list of destroyed parts the model holds at that moment.
    struct Hit {
        float power;
        std::vector<std::string> sounds;
        std::vector<int> detached;
        std::vector<int> table;
        bool destroyed;
        std::string log;  // the change-state line's values, "" for none
    };
    struct Case {
        float nbState;
        std::vector<Hit> hits;
    };
    // rest is the 16 parts that the first break spares. all puts the first break in front of them,
    // because a last hit that directly follows it appends to the table.
    const std::vector<int> rest = AllBut(kFirstBreak, 19);
    std::vector<int> all = kFirstBreak;
    all.insert(all.end(), rest.begin(), rest.end());
    // The hit count is compared with nNbState: at 2.5 the second hit still leaves the tower
    // standing and logs 2/2.5. Hits that do not destroy play sound 5; a destroying hit plays 3 for
    // power 1 and 4 for powers 3, 6 and 8. With nNbState 3 the middle hit breaks nothing and
    // leaves the table empty, so the last one lists only its own 16 parts.
    const Case cases[] = {
        {2, {{1, {"5"}, kFirstBreak, kFirstBreak, false, "1/2"}, {1, {"3"}, rest, all, true, ""}}},
        {2, {{4, {"5"}, kFirstBreak, kFirstBreak, false, "1/2"}, {6, {"4"}, rest, all, true, ""}}},
        {1, {{8, {"4"}, rest, rest, true, ""}}},
        {0, {{3, {"4"}, rest, rest, true, ""}}},  // below 1 counts as 1
        {3,
         {{1, {"5"}, kFirstBreak, kFirstBreak, false, "1/3"},
          {1, {"5"}, {}, {}, false, "2/3"},
          {1, {"3"}, rest, rest, true, ""}}},
        {2.5f, {{1, {"5"}, kFirstBreak, kFirstBreak, false, "1/2.5"}, {1, {"5"}, {}, {}, false, "2/2.5"}}},
    };
    for (const Case& c : cases) {
        TowerBody t({19, -1, {{"nNbState", Arg::Number(c.nbState)}}});
        Object* blast = t.flow.AddSceneObject(0x700);
        t.Start();
        int n = 0;
        for (const Hit& hit : c.hits) {
            const std::string at = "nNbState " + std::to_string(c.nbState) + " hit " + std::to_string(++n);
            // Trace, log and velocities are all emptied before each hit, so the counts below are
            // those of this hit and not sums.
            t.flow.ClearTrace();
            t.level.ClearLog();
            t.velocities.clear();
            t.Send("onHit", {Arg::Number(hit.power), Arg::ObjectRef(blast), Arg::Number(5)});
            t.flow.Tick();
            EXPECT_EQ(Sounds(t), hit.sounds) << at;
            EXPECT_EQ(t.Detached(), hit.detached) << at;
            EXPECT_EQ(t.Destroyed(), hit.table) << at;
            // Each part broken off is thrown once, since these hits name a blast object; a middle
            // hit throws none.
            EXPECT_EQ(t.velocities.size(), hit.detached.size()) << at;
            // The destroying hit is counted too, so the state ends at the number of hits sent.
            EXPECT_EQ(t.Var("nDestructionState"), "n:" + std::to_string(n)) << at;
            // A destroying hit has an empty log text, and then no change-state line may be found.
            EXPECT_EQ(t.level.Logged("[CHARACTERS] Siege tower change state: " + hit.log), !hit.log.empty()) << at;
            const Texts sent = t.flow.TraceTexts("send ");
            EXPECT_EQ(Count(sent, "CharacterFactoryAI.onRemoveCharactersInSiegeTower(" + t.O(t.unit) + ")"),
                      hit.destroyed ? 1u : 0u)
                << at;
            // The removal carries the launch it belongs to.
            EXPECT_EQ(Count(t.flow.TraceTexts("post 4 "),
                            "CharacterAI.onDestroy(" + t.flow.VarOf(t.unit, "CharacterAI", "nCharacterIndex") + ")"),
                      hit.destroyed ? 1u : 0u)
                << at;
            EXPECT_EQ(t.On(t.unit, "dynamics.setEnabled"), hit.destroyed ? Texts{"dynamics.setEnabled(b:0)"} : Texts{})
                << at;
            EXPECT_EQ(t.On(t.unit, "sound.stop"), hit.destroyed ? Texts{"sound.stop(n:0)"} : Texts{}) << at;
            // The fade is posted 2 s ahead, once per part broken by this hit, so parts that broke
            // earlier are not posted again.
            EXPECT_EQ(Count(t.flow.TraceTexts("post 2 "), "CharacterWoodTowerAI.onFadeOut(o"), hit.detached.size())
                << at;
            // A rolling tower hit without being destroyed rolls on damaged.
            EXPECT_EQ(t.On(t.body, "animation.setCurrentClip"),
                      hit.destroyed ? Texts{} : Texts{"animation.setCurrentClip(n:0, n:1)"})
                << at;
            EXPECT_EQ(Count(sent, "CharacterAI.onStartWalking()"), hit.destroyed ? 0u : 1u) << at;
        }
        // The model is back in Idle after the last hit of a row, whether or not that hit destroyed
        // the tower.
        EXPECT_EQ(t.State(), "Idle");
    }
}

// A detached part: off its channel, a body with gravity (and collisions at
// the last hit), no longer inheriting, kept where it is in the world,
// thrown from the blast; the bolt lights its emitters.
TEST(SiegeTowerDestructionHits, DetachedPartsBecomeBodies) {
    // The blast at (2, 0, -2) is about 6.2 away from part 3 at (3, 6, -3), far inside the
    // nDistanceMax of 100.
    TowerBody t({19, -1, {{"nNbState", Arg::Number(2)}, {"nDistanceMax", Arg::Number(100)}}});
    Object* blast = t.flow.AddSceneObject(0x700);
    t.flow.PlaceObject(blast, 2, 0, -2);
    t.Start();
    t.flow.ClearTrace();
    t.Send("onHit", {Arg::Number(2), Arg::ObjectRef(blast), Arg::Number(5)});
    // The three inheritance options go off before the world pose is written, so the part keeps its
    // place without following the tower. The last entry stops at "n:" because the throw's values
    // are not compared here.
    const Texts first = {"animation.setObjectChannel(s:None)",     "dynamics.setEnabled(b:1)",
                         "dynamics.setGravityEnabled(b:1)",        "dynamics.setIdle(b:0)",
                         "object.setTransformOption(n:2, b:0)",    "object.setTransformOption(n:1, b:0)",
                         "object.setTransformOption(n:0, b:0)",    "object.setTranslation(n:3, n:6, n:-3, n:0)",
                         "object.setRotation(n:0, n:0, n:0, n:0)", "sfx.startAllParticleEmitters()",
                         "dynamics.setLinearVelocity(n:"};
    // After the damaged rolling clip's mode and clip.
    Texts part3 = t.On(t.parts[3]);
    ASSERT_GE(part3.size(), 2u);
    EXPECT_EQ(part3[1], "animation.setCurrentClip(n:0, n:1)");
    // The two clip calls come from the damaged rolling animation, not from the detachment, and are
    // dropped so that both lists begin at the channel call.
    part3.erase(part3.begin(), part3.begin() + 2);
    ASSERT_GE(part3.size(), first.size());
    // The throw is the part's last call; cutting it to the length of the expected text removes its
    // numbers.
    part3.back() = part3.back().substr(0, first.back().size());
    EXPECT_EQ(Texts(part3.begin(), part3.begin() + static_cast<long>(first.size())), first);
    ASSERT_EQ(t.velocities.size(), 3u);
    // Index 1 is part 3, as the throws follow the order 2, 3, 18.
    EXPECT_EQ(t.velocities[1].first, t.parts[3]);
    // Away from the blast: part 3 lies at +x and above it.
    EXPECT_GT(t.velocities[1].second[0], 0.0f);
    EXPECT_GT(t.velocities[1].second[1], 0.0f);

    // This second hit reaches nNbState 2 and is the last. Its collision call comes fourth, after
    // the channel, the body and gravity, where the first break had the idle call.
    t.flow.ClearTrace();
    t.Send("onHit", {Arg::Number(1), Arg::ObjectRef(blast), Arg::Number(5)});
    const Texts part7 = t.On(t.parts[7]);
    ASSERT_GE(part7.size(), 4u);
    EXPECT_EQ(part7[3], "dynamics.setCollisionsEnabled(b:1)");
    // Power 1 starts no emitters, unlike the power 2 of the first hit. Part 3 is already off and
    // gets no further call.
    EXPECT_EQ(t.On(t.parts[7], "sfx.startAllParticleEmitters"), Texts{});
    EXPECT_EQ(t.On(t.parts[3]), Texts{});
}

// A tornado or tempest hit carries no object: nothing is thrown; the
// parts go to that power when its registration comes, each to its model.
TEST(SiegeTowerDestructionHits, PowersCarryTheBrokenParts) {
    struct Case {
        float power;
        const char* handler;
        const char* model;
    };
    // In each row the hit and the later registration use the same power number; the handler and
    // the receiving model differ.
    for (const Case& c :
         {Case{11, "onRegisterInTornado", "PowerTornado"}, Case{7, "onRegisterInTempest", "PowerTempestAI"},
          Case{5, "onRegisterInTsunami", "PowerTsunami_WaveAI"}}) {
        TowerBody t;
        Object* power = t.flow.AddSceneObject(0x700);
        t.Start();
        // The start dated the powers from a clock of 100. Moving it to 120 tells a hit's date
        // apart from the one left by the start.
        t.now = 120;
        t.flow.ClearTrace();
        // false stands where the blast object would be, so no throw can be worked out.
        t.Send("onHit", {Arg::Number(c.power), Arg::Boolean(false)});
        EXPECT_EQ(t.velocities.size(), 0u) << c.model;
        EXPECT_EQ(t.Destroyed(), kFirstBreak) << c.model;
        // Registration hands over the parts in the destroyed table, in table order, so the hit has
        // to come first.
        t.Send(c.handler, {Arg::ObjectRef(power), Arg::Number(c.power)});
        Texts expected;
        for (const int i : kFirstBreak) {
            expected.push_back("send " + t.O(power) + " " + c.model + ".onRegisterPhysicObject(" + t.O(t.parts[i]) +
                               ")");
        }
        EXPECT_EQ(t.flow.TraceTexts("send " + t.O(power)), expected) << c.model;
        // The flood neither resumes the walk nor dates its hit.
        const bool flood = c.power == 5;
        EXPECT_EQ(Count(t.flow.TraceTexts("send "), "CharacterAI.onStartWalking()"), flood ? 0u : 1u) << c.model;
        // The flood has no entry of its own checked: key 7 is read to show that it still holds the
        // start's 99.
        const std::string key = c.power == 11 ? "11" : "7";
        EXPECT_EQ(t.flow.AtOf(t.unit, TowerBody::kModel, "htPowerLastHitTime", key), flood ? "n:99" : "n:120")
            << c.model;
        // After the flood nActivePower reads -1; the other two leave their own number there.
        EXPECT_EQ(t.Var("nActivePower"), flood ? "n:-1" : "n:" + key) << c.model;
    }
}

// Under "bRagdollDisable" the parts stay where they are, are not tabled,
// and fade anyway; the tower's own collisions are never switched.
TEST(SiegeTowerDestructionHits, RagdollDisabledPartsOnlyFade) {
    // The switch is set after onInit but before onStart, so the start itself already makes no
    // dynamics call on part 5 or on the tower.
    TowerBody t({19, -1, {{"nNbState", Arg::Number(2)}}});
    t.level.SetSessionBool("DebugConfiguration", "bRagdollDisable", true);
    Object* blast = t.flow.AddSceneObject(0x700);
    t.Start();
    EXPECT_EQ(t.On(t.parts[5], "dynamics.setEnabled"), Texts{});
    EXPECT_EQ(t.On(t.unit, "dynamics.setCollisionsEnabled"), Texts{});
    t.flow.ClearTrace();
    t.Send("onHit", {Arg::Number(1), Arg::ObjectRef(blast), Arg::Number(5)});
    t.Send("onHit", {Arg::Number(1), Arg::ObjectRef(blast), Arg::Number(5)});
    // The two hits break 3 and then 16 parts, 19 in all, and the trace was cleared before both, so
    // one sum covers them.
    EXPECT_EQ(t.Detached().size(), 19u);
    EXPECT_EQ(t.Destroyed(), std::vector<int>{});
    EXPECT_EQ(t.velocities.size(), 0u);
    EXPECT_EQ(Count(t.flow.TraceTexts("post 2 "), "onFadeOut"), 19u);
    EXPECT_EQ(t.On(t.unit, "dynamics.setCollisionsEnabled"), Texts{});
    EXPECT_EQ(t.On(t.parts[5], "dynamics.setEnabled"), Texts{});
    EXPECT_EQ(t.On(t.parts[5], "object.setTranslation"), Texts{});
}

// A part fades from 2 s after it broke by 0.1 every 0.1 s; at 0 it is
// hidden, its body switched off only when it has one.
TEST(SiegeTowerDestructionFade, BrokenPartsFadeOut) {
    // With nNbState 3 this hit is not the last, and only parts 2, 3 and 18 break and fade.
    TowerBody t({19, -1, {{"nNbState", Arg::Number(3)}}});
    // Part 2 alone is given a body, so parts 2 and 3 can show both endings of the fade.
    t.bodies = {t.parts[2]};
    t.Start();
    t.Send("onHit", {Arg::Number(1), Arg::Boolean(false)});
    t.flow.RunFor(1.9f);
    // The opacity of 1 comes from the start's restore. A part with no entry would read -1 and
    // fail, instead of adding a zero to the map.
    EXPECT_EQ(t.opacity.count(t.parts[2]) ? t.opacity[t.parts[2]] : -1, 1.0f);
    // At 2.05 s one step has run, from 1 to 0.9.
    t.flow.RunFor(0.15f);
    EXPECT_NEAR(t.opacity[t.parts[2]], 0.9f, 1e-5f);
    // Half a second more brings about five steps, to roughly 0.4. The bounds leave room for a step
    // landing one frame earlier or later.
    t.flow.RunFor(0.5f);
    EXPECT_GT(t.opacity[t.parts[2]], 0.35f);
    EXPECT_LT(t.opacity[t.parts[2]], 0.55f);
    t.flow.ClearTrace();
    // Ten steps of 0.1 end near 3 s, and this runs to 3.55 s. The exact match also shows that each
    // part is hidden once, not again and again.
    t.flow.RunFor(1.0f);
    for (const int i : {2, 3}) {
        EXPECT_EQ(t.On(t.parts[i], "object.setVisible"), Texts{"object.setVisible(b:0)"}) << i;
    }
    EXPECT_EQ(t.On(t.parts[2], "dynamics.setEnabled"), Texts{"dynamics.setEnabled(b:0)"});
    EXPECT_EQ(t.On(t.parts[3], "dynamics.setEnabled"), Texts{});
    t.flow.ClearTrace();
    t.flow.RunFor(1.0f);
    // The chain of posts ends once a part is hidden.
    EXPECT_EQ(Count(t.flow.TraceTexts("post "), "onFadeOut"), 0u);
}

// onFadeOut(nil) fades every direct child of the tower object, each then
// fading on its own.
TEST(SiegeTowerDestructionFade, NilFadesTheTowersChildren) {
    TowerBody t;
    t.flow.ClearTrace();
    // The first step runs at once, without the 2 s wait that a hit puts in front of it.
    t.Send("onFadeOut", {Arg::Nil()});
    Object* child = UnitWorld::Part(t.unit, {0});
    EXPECT_NEAR(t.opacity[child], 0.9f, 1e-5f);
    // The body gets no opacity of its own from this call.
    EXPECT_EQ(t.opacity.count(t.body), 0u);
    EXPECT_EQ(Count(t.flow.TraceTexts("post 0.1 "), "onFadeOut(" + t.O(child) + ")"), 1u);
    // From 0.9 nine more steps are needed, about 0.9 s, so 1.5 s is enough to reach the hiding.
    t.flow.RunFor(1.5f);
    EXPECT_EQ(t.On(child, "object.setVisible"), Texts{"object.setVisible(b:0)"});
}

// Fewer parts than the hits name, or a short channel table: the missing
// parts are skipped, with one warning.
TEST(SiegeTowerDestructionStart, FewerPartsAndChannelsAreSkipped) {
    // Only the parts are short here: the table keeps its 19 names, yet the warning comes all the
    // same. Ten recorded poses make 30 position items.
    TowerBody t({10, -1, {{"nNbState", Arg::Number(2)}}});
    EXPECT_TRUE(t.LogHas("[CHARACTERS] Siege tower: 10 parts and 19 channel names, at least 19 of each expected"));
    EXPECT_EQ(t.Items("tPositionAtInit").size(), 30u);
    Object* blast = t.flow.AddSceneObject(0x700);
    t.Start();
    t.Send("onHit", {Arg::Number(1), Arg::ObjectRef(blast), Arg::Number(5)});
    // The first break names 2, 3 and 18; with ten parts 18 does not exist and the other two still
    // break. The last hit then completes the table to all ten.
    EXPECT_EQ(t.Destroyed(), (std::vector<int>{2, 3}));
    t.Send("onHit", {Arg::Number(1), Arg::ObjectRef(blast), Arg::Number(5)});
    EXPECT_EQ(t.Destroyed().size(), 10u);
    EXPECT_EQ(t.State(), "Idle");
}

// With two channel names, parts 0 and 1 can be bound to a channel. Part 2 and later ones skip only
// that call and are still restored, as the visibility call shows.
TEST(SiegeTowerDestructionStart, ShortChannelTableIsSkipped) {
    TowerBody s({19, 2, {}});
    s.flow.ClearTrace();
    s.Start();
    EXPECT_EQ(s.On(s.parts[1], "animation.setObjectChannel"), Texts{"animation.setObjectChannel(s:TowerPart01)"});
    EXPECT_EQ(s.On(s.parts[2], "animation.setObjectChannel"), Texts{});
    EXPECT_EQ(s.On(s.parts[2], "object.setVisible"), Texts{"object.setVisible(b:1)"});
}

// Without a factory the last hit still breaks the tower; no event is sent
// to it.
TEST(SiegeTowerDestructionHits, NoFactoryDropsItsEvent) {
    TowerBody t({19, -1, {{"nNbState", Arg::Number(1)}}});
    // onStart is sent directly here, with nil in the factory's place.
    t.Send("onStart", {Arg::Nil(), Arg::Number(1), Arg::Number(0), Arg::Nil()});
    t.flow.ClearTrace();
    t.Send("onHit", {Arg::Number(1), Arg::Nil()});
    // A tower destroyed by its first hit detaches 16 parts: 2, 3 and 18 belong to the first break,
    // which never took place.
    EXPECT_EQ(t.Detached().size(), 16u);
    EXPECT_EQ(Count(t.flow.TraceTexts("send "), "onRemoveCharactersInSiegeTower"), 0u);
}

// On the engine's own bodies: a broken part becomes a live body with
// gravity, thrown away from the blast and no longer following the tower;
// its last fade step switches the body off.
TEST(SiegeTowerDestructionHits, BrokenPartsAreLiveBodies) {
    TowerBody::Options options;
    options.bodies = true;
    options.variables = {{"nDistanceMax", Arg::Number(100)}};
    TowerBody t(options);
    Object* blast = t.flow.AddSceneObject(0x700);
    t.flow.PlaceObject(blast, 2, 0, -2);
    t.Start();
    // Part 3 is in the first break and part 5 is not, so one hit gives a broken and a whole body
    // to compare.
    const DYNController* broken = t.parts[3]->GetDynamicsController();
    const DYNController* whole = t.parts[5]->GetDynamicsController();
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(whole, nullptr);
    // The start switched the body off, so the enabled state seen after the hit comes from the
    // break.
    EXPECT_FALSE(broken->HasState(DYNController::kStateEnabled));
    t.Send("onHit", {Arg::Number(1), Arg::ObjectRef(blast), Arg::Number(5)});
    EXPECT_TRUE(broken->HasState(DYNController::kStateEnabled));
    EXPECT_TRUE(broken->HasState(DYNController::kStateGravity));
    EXPECT_FALSE(whole->HasState(DYNController::kStateEnabled));
    // From the blast at (2, 0, -2) to part 3 at (3, 6, -3) both x and y grow, so a throw away from
    // it has both positive.
    EXPECT_GT(broken->GetLinearVelocity().x, 0.0f);
    EXPECT_GT(broken->GetLinearVelocity().y, 0.0f);
    // The broken part loses the follow flag while the whole one keeps it and still moves with the
    // tower.
    EXPECT_EQ(t.parts[3]->GetTransform().GetFlags() & Transform::kFollowPosition, 0u);
    EXPECT_NE(t.parts[5]->GetTransform().GetFlags() & Transform::kFollowPosition, 0u);
    // 2 s of waiting and about 1 s of fading fit into 3.5 s. The trace still holds the start's own
    // visibility call, so only the last one is compared.
    t.flow.RunFor(3.5f);
    EXPECT_FALSE(broken->HasState(DYNController::kStateEnabled));
    EXPECT_EQ(t.On(t.parts[3], "object.setVisible").back(), "object.setVisible(b:0)");
}
