// The kind models' reaction to a power's hit: the death clip per power and
// kind, the flood's tsunami death, the ragdoll way and its delay, each
// kind's own extra steps, and the fall of the carried object.

#include <gtest/gtest.h>

#include <algorithm>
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

// Each name goes to w.Make and picks the expected column. SuperWorker has no column of its own in
// the clip table and takes the worker's.
const char* const kHitTypes[] = {"Worker", "SuperWorker", "Urn", "Priest", "SuperPriest", "Supervisor"};

// Both priest kinds share one set of expectations below, so a difference between them needs this
// helper split up.
bool IsPriest(const std::string& type) {
    return type == "Priest" || type == "SuperPriest";
}

// The urn carrier spells its state in lower case, and states are compared as exact strings, so one
// common name would fail for it.
std::string DyingOf(const std::string& type) {
    return type == "Urn" ? "dying" : "Dying";
}

// A power object at (0, 0, z) in front of (z > 0) or behind the unit at the
// origin, which faces +Z.
Object* PowerAt(KindWorld& w, Object* unit, float z) {
    // Only z varies, so the power stands straight ahead, straight behind or exactly on the unit.
    // The handle is made and used inside RunAsKind, because the move goes through the script call
    // and not through the Object itself.
    Object* power = w.flow.AddSceneObject(0x7000);
    w.RunAsKind(unit, [&] {
        const OVXX::AIVariable h = w.flow.Host().H(AIModelManager::kHandleObject, power);
        OVXX::object.setTranslation(h, OVXX::N(0.0f), OVXX::N(0.0f), OVXX::N(z), 0);
    });
    return power;
}

// Matches a whole trace line, not a part of one. It serves where further calls are allowed; where
// the number of calls matters the tests compare the full list.
bool Has(const Texts& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

}  // namespace

// One row per power: the death clip each kind picks (-1 the ragdoll way),
// the state it changes to, the dying code, bDieWithoutAnim and, on the
// ragdoll way, ragdollDying after nRagDollTimeBeforeDying.
TEST(UnitModelHitsTable, ClipPerKindAndPower) {
    // Failure messages print the position in this enum, so "Worker row 7" means kFloodBusy.
    // Inserting a value in the middle shifts the numbers after it.
    enum Power {
        kCrush,
        kBolt,
        kFirewall,
        kBlizzardBehind,
        kBlizzardFront,
        kBlizzardLevel,
        kBlizzardNoObject,
        kFloodBusy,
        kFloodIdle,
        kSeven,
        kNinetyNine,
        kNil,
        kText
    };
    struct Row {
        Power power;
        float worker, urn, priest, supervisor;  // -1: ragdoll
    };
    // The blizzard rows show how the side is chosen: a worker dies with 15 when the power is
    // behind it and with 16 when it is in front, on the same spot, or not an object at all. The
    // supervisor plays 5 in all four rows.
    const Row rows[] = {
        {kCrush, 1, 1, 8, 3},
        {kBolt, 2, 2, 9, 4},
        {kFirewall, 3, 3, 12, 6},
        {kBlizzardBehind, 15, 16, 20, 5},
        {kBlizzardFront, 16, 17, 21, 5},
        {kBlizzardLevel, 16, 17, 21, 5},
        {kBlizzardNoObject, 16, 17, 21, 5},
        {kFloodBusy, 8, 8, 8, -1},
        {kFloodIdle, -1, -1, 8, -1},
        {kSeven, -1, -1, -1, -1},
        {kNinetyNine, -1, -1, -1, -1},
        {kNil, -1, -1, -1, -1},
        {kText, -1, -1, -1, -1},
    };
    for (const Row& row : rows) {
        for (const std::string type : kHitTypes) {
            // A fresh world for each pair of row and kind keeps the clip index, flags and delayed
            // deaths of one hit out of the next.
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            Object* carried = KindWorld::Part(unit, {0, 1});
            // The delay lies between the two ragdoll checks further down, 2.3 s and 2.6 s after
            // the hit. Changing it means moving those as well.
            w.Set(unit, "nRagDollTimeBeforeDying", Arg::Number(2.5f));
            const bool priest = IsPriest(type);
            // The tsunami death needs a unit that is already resisting. Priests and the supervisor
            // start from idle in this row too, so for them both flood rows are the same case and
            // expect the same clip.
            if (row.power == kFloodBusy && !priest && type != "Supervisor") {
                w.Enter(unit, "resist");
            } else {
                w.Enter(unit, IdleOf(type));
            }
            std::vector<Arg> hit;
            switch (row.power) {
                case kCrush:
                    hit = {Arg::Number(1)};
                    break;
                case kBolt:
                    hit = {Arg::Number(2)};
                    break;
                case kFirewall:
                    hit = {Arg::Number(8)};
                    break;
                case kBlizzardBehind:
                    hit = {Arg::Number(9), Arg::ObjectRef(PowerAt(w, unit, -3))};
                    break;
                case kBlizzardFront:
                    hit = {Arg::Number(9), Arg::ObjectRef(PowerAt(w, unit, 3))};
                    break;
                case kBlizzardLevel:
                    hit = {Arg::Number(9), Arg::ObjectRef(PowerAt(w, unit, 0))};
                    break;
                case kBlizzardNoObject:
                    // A text where the power object belongs must not break the choice of side; the
                    // hit falls back to the front clip.
                    hit = {Arg::Number(9), Arg::Text("stone")};
                    break;
                case kFloodBusy:
                case kFloodIdle:
                    // Both flood rows send the same hit. What tells them apart is the state
                    // entered above, "resist" or idle.
                    hit = {Arg::Number(5)};
                    break;
                case kSeven:
                    hit = {Arg::Number(7)};
                    break;
                case kNinetyNine:
                    // A power without a death clip, followed by arguments it has no use for: the
                    // extra ones must not change the ragdoll outcome.
                    hit = {Arg::Number(99), Arg::Nil(), Arg::Number(3)};
                    break;
                case kNil:
                    // An empty list sends onHit without a power at all, which has to end on the
                    // ragdoll way too.
                    hit = {};
                    break;
                case kText:
                    // The text "2" is not read as the number 2. If it were, the worker would play
                    // bolt clip 2 instead of taking the ragdoll way.
                    hit = {Arg::Text("2")};
                    break;
            }
            // Picks the column for the kind; the last branch serves both Worker and SuperWorker. A
            // negative value means that no clip may start.
            const float clip = type == "Urn"          ? row.urn
                               : priest               ? row.priest
                               : type == "Supervisor" ? row.supervisor
                                                      : row.worker;
            const bool ragdoll = clip < 0.0f;
            const bool tsunami = row.power == kFloodBusy && !priest && type != "Supervisor";
            const std::string what = type + " row " + std::to_string(row.power);
            // Tracing starts after Make and Enter, so that what those play does not upset the
            // exact call lists below.
            w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackSpeed});
            w.flow.SendTo(unit, w.KindOf(unit), "onHit", hit);
            w.flow.Tick();
            // On the ragdoll way the index itself must read -1, so the table value is compared
            // unchanged for every row.
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), clip) << what;
            // The priests' and supervisor's Dying entry writes code 0, as
            // does the flood wave's dying entry.
            const bool reset = tsunami || (!ragdoll && (priest || type == "Supervisor"));
            // Read the nested choice from the left: 0 if a dying entry has reset the code, else 5
            // for priests and 4 for the rest. The supervisor thus ends at 0 after power 1, which
            // has clip 3, but stays at 4 after power 7, which has none.
            EXPECT_EQ(w.Number(unit, "nCharacterState"), reset ? 0.0f : priest ? 5.0f : 4.0f) << what;
            // The supervisor is left out of the flag check. For the other kinds the flag is true
            // only on the ragdoll way, and the tsunami death counts as a death with animation.
            if (type != "Supervisor") {
                EXPECT_EQ(w.Var(unit, "bDieWithoutAnim"), tsunami ? "b:0" : ragdoll ? "b:1" : "b:0") << what;
            }
            const std::string u = w.O(mesh);
            if (tsunami) {
                EXPECT_EQ(w.State(unit), "tsunamiDying") << what;
                // Looks for the call among others instead of comparing the list, since clip 8 is
                // started more than once on this way.
                EXPECT_TRUE(Has(w.Calls("animation.setCurrentClip", mesh),
                                "call animation.setCurrentClip(" + u + ", n:0, n:8)"))
                    << what;
                // The dying entry plays 8 again, the carried object with it.
                EXPECT_TRUE(Has(w.Calls("animation.setCurrentClip", carried),
                                "call animation.setCurrentClip(" + w.O(carried) + ", n:0, n:8)"))
                    << what;
            } else if (!ragdoll) {
                EXPECT_EQ(w.State(unit), DyingOf(type)) << what;
                const std::string c = std::to_string(static_cast<int>(clip));
                // The full list is compared, so a death clip started twice fails as well as a
                // wrong one.
                EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh),
                          Texts{"call animation.setCurrentClip(" + u + ", n:0, n:" + c + ")"})
                    << what;
                // The death clip's speed: all but the priests.
                const bool speed = !priest;
                EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh).size(), speed ? 1u : 0u) << what;
            } else {
                // Right after the hit a ragdoll death shows neither a new state nor a clip. The
                // state must still be idle after 2.3 s and have changed by 2.6 s, which brackets
                // the 2.5 s set above.
                EXPECT_EQ(w.State(unit), IdleOf(type)) << what;
                EXPECT_TRUE(w.Calls("animation.setCurrentClip", mesh).empty()) << what;
                w.flow.RunFor(2.3f);
                EXPECT_EQ(w.State(unit), IdleOf(type)) << what;
                w.flow.RunFor(0.3f);
                EXPECT_EQ(w.State(unit), "ragdollDying") << what;
            }
        }
    }
}

// The posted ragdollDying comes even after another state was entered, and
// after 1 s under "bRagdollDisable".
TEST(UnitModelHitsRagdoll, PostedDeathArrives) {
    for (const bool disabled : {false, true}) {
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bRagdollDisable", disabled);
        Object* unit = w.Make("Worker");
        // The field is 3 in both passes, so a death after 1 s can only come from the switch
        // overriding it.
        w.Set(unit, "nRagDollTimeBeforeDying", Arg::Number(3));
        w.flow.SendTo(unit, "CharacterWorkerAI", "onHit", {Arg::Number(99)});
        w.flow.Tick();
        // Leaves the state in which the hit arrived. A delayed change bound to that state would be
        // lost here and the unit would stay in "resist".
        w.Enter(unit, "resist");
        const float delay = disabled ? 1.0f : 3.0f;
        // Checks 0.2 s before and 0.2 s after the due time: at 2.8 s and 3.2 s normally, at 0.8 s
        // and 1.2 s with the ragdoll disabled.
        w.flow.RunFor(delay - 0.2f);
        EXPECT_EQ(w.State(unit), "resist") << disabled;
        w.flow.RunFor(0.4f);
        EXPECT_EQ(w.State(unit), "ragdollDying") << disabled;
    }
}

// Each kind's own steps of a hit: sounds, the urn's emitters, the hidden
// hammer, the priests' shield stop, the simplified-animation switch.
TEST(UnitModelHitsMembers, KindSteps) {
    for (const std::string type : kHitTypes) {
        // Power 1 has a death clip for every kind and 99 has none, so the two values cover the
        // clip way and the ragdoll way.
        for (const float power : {1.0f, 99.0f}) {
            KindWorld w;
            w.level.SetSessionBool("DebugConfiguration", "bSimpleAnim", true);
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            const std::string u = w.O(unit);
            const std::string what = type + " " + std::to_string(power);
            w.flow.TraceSlots({Slot::sound_play, Slot::sfx_stopAllParticleEmitters, Slot::sfx_startParticleEmitterAt,
                               Slot::object_setVisible, Slot::animation_setEnabled});
            // Set up before the hit is sent, so that an event raised during the hit is counted.
            DeliveredEvents events(w);
            w.flow.SendTo(unit, w.KindOf(unit), "onHit", {Arg::Number(power)});
            w.flow.Tick();
            w.flow.Tick();
            // The hit's own sound comes first (a Dying entry may add its own).
            const Texts sounds = w.flow.TraceTexts("call sound.play");
            // Both kinds play one sound at volume argument 0.8 but with different numbers, 2 for
            // the urn carrier and 1 for the super worker. Only the first sound is compared. The
            // worker must stay silent for both powers, while priests and supervisor are not
            // checked here.
            if (type == "SuperWorker" || type == "Urn") {
                const std::string n = type == "Urn" ? "2" : "1";
                ASSERT_FALSE(sounds.empty()) << what;
                EXPECT_EQ(sounds.front(), "call sound.play(" + u + ", n:" + n + ", n:0.8, b:0, n:1)") << what;
            } else if (type == "Worker") {
                EXPECT_TRUE(sounds.empty()) << what;
            }
            if (type == "Urn") {
                const std::string urn = w.O(KindWorld::Part(unit, {0, 1}));
                // Comparing the whole list fixes the order too: the stop must come before emitters
                // 2 and 3 start, or it would end what was just started.
                EXPECT_EQ(w.flow.TraceTexts("call sfx."), (Texts{"call sfx.stopAllParticleEmitters(" + urn + ")",
                                                                 "call sfx.startParticleEmitterAt(" + urn + ", n:2)",
                                                                 "call sfx.startParticleEmitterAt(" + urn + ", n:3)"}))
                    << what;
            }
            if (type == "SuperWorker") {
                Object* hammer = KindWorld::Part(unit, {0, 3});
                // The hammer's visibility is touched only on the ragdoll way. A death clip leaves
                // it alone.
                EXPECT_EQ(w.Calls("object.setVisible", hammer).size(), power == 99.0f ? 1u : 0u) << what;
            }
            // The stop is due exactly once for each priest kind, with a death clip or without one,
            // and must not appear for the others.
            EXPECT_EQ(events.Count(w.KindOf(unit) + ".onTriggerProtectionStop"), IsPriest(type) ? 1u : 0u) << what;
            // Checked on the clip way only, because the ragdoll switches the animation off by
            // itself and would blur the count.
            if (power == 1.0f) {
                // "bSimpleAnim" switches the animation off for the worker,
                // urn carrier and priest only.
                const bool simple = type == "Worker" || type == "Urn" || type == "Priest";
                EXPECT_EQ(w.Calls("animation.setEnabled", mesh).size(), simple ? 1u : 0u) << what;
            }
        }
    }
}

// The carried object's fall on the ragdoll way: its clip once from its
// first keyframe at 60, under each kind's conditions; onHit only while the
// flag is false, onRagdollAnimateSecondaryObject every time.
TEST(UnitModelHitsCarried, FallAnimation) {
    // The last three members describe the conditions of a fall: the flag that records it, whether
    // the shared use setting must allow it, and whether the object's animation is switched on
    // first.
    struct Case {
        const char* type;
        std::vector<u32> part;
        std::vector<u32> second;  // the strap
        float clip;
        const char* flag;
        bool needsUse;  // CharacterAI.bSecObjectUseAnimation
        bool enables;
    };
    const Case cases[] = {
        {"Worker", {0, 1}, {}, 1, "bStoneAnimated", true, true},
        {"SuperWorker", {0, 1}, {}, 1, "bStoneAnimated", true, true},
        {"Urn", {0, 1}, {}, 1, "bUrnAnimated", true, true},
        {"Priest", {0, 1}, {}, 8, "bStaffAnimated", false, true},
        {"SuperPriest", {0, 1}, {}, 8, "bStaffAnimated", false, true},
        {"Supervisor", {1, 0}, {1, 1}, 3, "bWhipAlreadyAnimated", false, false},
    };
    for (const Case& c : cases) {
        for (const bool use : {true, false}) {
            KindWorld w;
            Object* unit = w.Make(c.type);
            // This setting lives in CharacterAI and not in the kind's own model, hence SetVarOf
            // with the model's name instead of Set.
            w.flow.SetVarOf(unit, "CharacterAI", "bSecObjectUseAnimation", Arg::Boolean(use));
            const std::string kind = w.KindOf(unit);
            const std::string what = std::string(c.type) + (use ? " use" : "");
            std::vector<Object*> parts = {KindWorld::Part(unit, c.part)};
            if (!c.second.empty()) {
                parts.push_back(KindWorld::Part(unit, c.second));
            }
            w.flow.TraceSlots({Slot::animation_setEnabled, Slot::animation_setPlaybackSpeed,
                               Slot::animation_setPlaybackMode, Slot::animation_setCurrentClip,
                               Slot::animation_setPlaybackKeyFrame});
            w.flow.SendTo(unit, kind, "onHit", {Arg::Number(99)});
            w.flow.Tick();
            // With the setting off, only kinds that do not need it still drop their object.
            // Worker, super worker and urn carrier keep theirs, priests and supervisor do not.
            const bool falls = use || !c.needsUse;
            const std::string clip = std::to_string(static_cast<int>(c.clip));
            // A clip's first keyframe is expected at its index times 100, so clip 8 starts at 800
            // and clip 3 at 300.
            const std::string first = std::to_string(static_cast<int>(c.clip) * 100);
            for (Object* part : parts) {
                const std::string o = w.O(part);
                Texts expected;
                if (falls) {
                    if (c.enables) {
                        expected.push_back("call animation.setEnabled(" + o + ", b:1)");
                    }
                    // The calls are compared in this order, so moving one inside the fall breaks
                    // the test even if the same calls are made.
                    expected.push_back("call animation.setPlaybackSpeed(" + o + ", n:0, n:60)");
                    expected.push_back("call animation.setPlaybackMode(" + o + ", n:0, n:0)");
                    expected.push_back("call animation.setCurrentClip(" + o + ", n:0, n:" + clip + ")");
                    expected.push_back("call animation.setPlaybackKeyFrame(" + o + ", n:0, n:" + first + ")");
                }
                Texts calls;
                for (const std::string& line : w.flow.TraceTexts("call animation.")) {
                    // The object is the first argument. Including the bracket and the comma keeps
                    // one object's text from matching another that merely begins with it.
                    if (line.find("(" + o + ",") != std::string::npos) {
                        calls.push_back(line);
                    }
                }
                // The ragdoll's own switch-off of the animation comes first.
                calls.erase(std::remove(calls.begin(), calls.end(), "call animation.setEnabled(" + o + ", b:0)"),
                            calls.end());
                // Where no fall is due the expected list is empty, so any animation call on the
                // part other than the removed switch-off fails.
                EXPECT_EQ(calls, expected) << what;
            }
            // The flag must follow the fall itself, not the hit: a hit that leaves the object
            // alone leaves it false.
            EXPECT_EQ(w.Var(unit, c.flag), falls ? "b:1" : "b:0") << what;

            // A second hit with the flag set leaves the object alone; the
            // ragdoll's own event starts the fall again.
            w.Set(unit, c.flag, Arg::Boolean(true));
            // Drops the calls of the first hit, so that the counts below belong to the second hit
            // and to the event alone.
            w.flow.ClearTrace();
            w.flow.SendTo(unit, kind, "onHit", {Arg::Number(99)});
            w.flow.Tick();
            EXPECT_TRUE(w.Calls("animation.setCurrentClip", parts[0]).empty()) << what;
            w.flow.SendTo(unit, kind, "onRagdollAnimateSecondaryObject");
            w.flow.Tick();
            // This holds in the passes with the use setting off too. The event therefore skips
            // that setting as well as the flag, unlike onHit.
            EXPECT_EQ(w.Calls("animation.setCurrentClip", parts[0]).size(), 1u) << what;
        }
    }
}

// The worker's hidden stone never falls; the super worker's flag is set
// even without a stone; the urn on the ground ignores the ragdoll's event;
// "bAnimationDisable" skips every fall.
TEST(UnitModelHitsCarried, Guards) {
    {
        KindWorld w;
        // Set before Make, since the factory is what hides the object. The use setting is switched
        // on below, so the hidden stone is the only thing left to prevent the fall.
        w.level.Set("bDoNotShowSecondaryObject", Arg::Boolean(true));
        Object* unit = w.Make("Worker");
        w.flow.SetVarOf(unit, "CharacterAI", "bSecObjectUseAnimation", Arg::Boolean(true));
        w.flow.TraceSlots({Slot::animation_setCurrentClip});
        w.flow.SendTo(unit, "CharacterWorkerAI", "onHit", {Arg::Number(99)});
        w.flow.SendTo(unit, "CharacterWorkerAI", "onRagdollAnimateSecondaryObject");
        w.flow.Tick();
        EXPECT_TRUE(w.flow.TraceTexts("call animation.setCurrentClip").empty());
        EXPECT_EQ(w.Var(unit, "bStoneAnimated"), "b:0");
    }
    {
        KindWorld w;
        Object* unit = w.Make("SuperWorker");
        // Without a stone there is no clip to play, yet the rest of the event must still run: the
        // flag is set and the hammer's visibility is changed.
        w.Set(unit, "hStone", Arg::Nil());
        w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::object_setVisible});
        w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onRagdollAnimateSecondaryObject");
        w.flow.Tick();
        EXPECT_TRUE(w.flow.TraceTexts("call animation.setCurrentClip").empty());
        EXPECT_EQ(w.Var(unit, "bStoneAnimated"), "b:1");
        EXPECT_EQ(w.Calls("object.setVisible", KindWorld::Part(unit, {0, 3})).size(), 1u);
    }
    {
        KindWorld w;
        Object* unit = w.Make("Urn");
        // The event must leave the flag false as well as play nothing, so the guard has to come
        // before the flag is written.
        w.Set(unit, "bOnlyUrnActive", Arg::Boolean(true));
        w.flow.TraceSlots({Slot::animation_setCurrentClip});
        w.flow.SendTo(unit, "CharacterUrn", "onRagdollAnimateSecondaryObject");
        w.flow.Tick();
        EXPECT_TRUE(w.flow.TraceTexts("call animation.setCurrentClip").empty());
        EXPECT_EQ(w.Var(unit, "bUrnAnimated"), "b:0");
    }
    for (const std::string type : kHitTypes) {
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        Object* unit = w.Make(type);
        // Allows the fall on purpose, so that only "bAnimationDisable" can explain an empty trace.
        w.flow.SetVarOf(unit, "CharacterAI", "bSecObjectUseAnimation", Arg::Boolean(true));
        w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackSpeed});
        w.flow.SendTo(unit, w.KindOf(unit), "onHit", {Arg::Number(99)});
        w.flow.SendTo(unit, w.KindOf(unit), "onRagdollAnimateSecondaryObject");
        // Power 1 brings in the death clip way, so clip and speed of the character itself must be
        // skipped too, not just those of the carried object.
        w.flow.SendTo(unit, w.KindOf(unit), "onHit", {Arg::Number(1)});
        w.flow.Tick();
        EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty()) << type;
    }
}
