// The kind models' end-of-game clips, the waiting animation, the frozen
// playback of a ragdoll and the reaction to cut-scenes.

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

// The playback calls these tests compare, plus math.random so that a test can count the draws
// behind a random speed. Tests pick out one call by its name, or every playback call by the prefix
// "call animation.", which leaves the draws out.
const std::vector<Slot> kEndOfGamePlayback = {Slot::animation_setCurrentClip, Slot::animation_setPlaybackMode,
                                              Slot::animation_setPlaybackSpeed, Slot::math_random};

// The carried part that follows the body's clips: stone, staff or whip.
Object* Carried(Object* unit, const std::string& type) {
    // The path depends on the kind: the supervisor's carried part is at {1, 0}, the others' at {0,
    // 1}. The body is at {0, 0} for all kinds used here.
    return KindWorld::Part(unit, type == "Supervisor" ? std::vector<u32>{1, 0} : std::vector<u32>{0, 1});
}

}  // namespace

// Several units told in the same frame start their sequences at the times
// drawn for them, each in [0, 0.5).
TEST(UnitModelEndOfGameDelay, UnitsOfAWaveStartApart) {
    KindWorld w;
    const std::vector<std::string> types = {"Worker", "SuperWorker", "Priest", "Supervisor"};
    // Draw i belongs to unit i, since the messages go out in the same order as the units were
    // made. Any two draws are at least 0.1 apart, twice the tolerance used below, so a unit that
    // started on a neighbour's draw would show up.
    const std::vector<float> draws = {0.05f, 0.45f, 0.2f, 0.3f};
    std::vector<Object*> units;
    for (const std::string& type : types) {
        units.push_back(w.Make(type));
    }
    // The draws must be queued before the messages are delivered, because the handler takes its
    // delay from them.
    w.flow.QueueRandom(draws);
    for (Object* unit : units) {
        w.flow.SendTo(unit, w.KindOf(unit), "onVictory");
    }
    w.flow.Tick();
    const float start = w.flow.GetTotalTime();
    // -1 marks a unit not yet seen in toVictory. Only the first sighting is kept, and a unit that
    // never gets there keeps -1 and fails the comparison below.
    std::vector<float> entered(units.size(), -1.0f);
    // 0.6 s leaves room for the latest start: the draw of 0.45 plus the tolerance of 0.05 ends at
    // 0.5.
    while (w.flow.GetTotalTime() - start < 0.6f) {
        w.flow.Tick();
        for (size_t i = 0; i < units.size(); ++i) {
            if (entered[i] < 0.0f && w.State(units[i]) == "toVictory") {
                entered[i] = w.flow.GetTotalTime() - start;
            }
        }
    }
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_NEAR(entered[i], draws[i], 0.05f) << types[i];
    }
}

// The first clip once, then its loop: the end test (exactly equal or at
// least), the loop's clip and speed (random or the entry's) and the idle
// state. The last frame noted is lowered by 5 and the body put 2 frames
// further, which only an "at least" test ends on.
TEST(UnitModelEndOfGameClips, FirstClipThenLoop) {
    // One row per kind and outcome, with two rows for a priest's victory because the draw decides
    // its clips. The draw is queued only for those rows; elsewhere the 0 is a filler.
    struct Case {
        const char* type;
        bool victory;
        float draw;  // the priests' choice of victory clip
        float first;
        float loop;
        bool atLeast;
        bool randomSpeed;
        bool carriedLoops = true;  // false: the carried part keeps its last clip
    };
    // The Priest rows at 0.5 and 0.49 pin the limit of the choice: 0.5 and above gives clips 17
    // and 18, anything below gives 27 and 28. The super priest's 0.7 and 0.1 fall on either side
    // of the same limit. The two victory pairs also differ in their loop's speed, which is random
    // only after 27.
    const Case cases[] = {
        {"Worker", true, 0, 10, 11, false, true},        {"Worker", false, 0, 19, 20, false, true},
        {"SuperWorker", true, 0, 10, 11, false, true},   {"SuperWorker", false, 0, 19, 20, false, true},
        {"Priest", true, 0.5f, 17, 18, true, false},     {"Priest", true, 0.49f, 27, 28, true, true},
        {"Priest", false, 0, 10, 11, true, false},       {"SuperPriest", true, 0.7f, 17, 18, true, false},
        {"SuperPriest", true, 0.1f, 27, 28, true, true}, {"SuperPriest", false, 0, 10, 11, true, false},
        {"Supervisor", true, 0, 14, 12, true, true},     {"Supervisor", false, 0, 15, 13, true, false},
        {"Urn", true, 0, 10, 11, false, true},           {"Urn", false, 0, 18, 19, false, true, false},
    };
    for (const Case& c : cases) {
        // The first clip is part of the label because a priest's two victory rows are otherwise
        // the same.
        const std::string what = std::string(c.type) + (c.victory ? " victory " : " defeat ") + Num(c.first);
        const std::string state = c.victory ? "toVictory" : "toDefeat";
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* carried = Carried(unit, c.type);
        // A code other than 0, so that the 0 expected after the entry can only come from the entry
        // itself.
        w.Set(unit, "nCharacterState", Arg::Number(1));
        w.flow.TraceSlots(kEndOfGamePlayback);
        w.flow.ClearTrace();
        // The search also matches "SuperPriest". Queuing a draw for the other rows would leave it
        // in front of the 1.1 queued further down, and the loop's speed would then be worked out
        // from the wrong number.
        if (std::string(c.type).find("Priest") != std::string::npos && c.victory) {
            w.flow.QueueRandom({c.draw});
        }
        w.Enter(unit, state);
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.first) << what;
        EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(c.first)) << what;
        EXPECT_EQ(w.Number(unit, "nCharacterState"), 0.0f) << what;
        // Comparing with a list of one text also checks that the call is made exactly once. Mode 0
        // goes with the clip played once and mode 2, below, with the loop.
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, c.first)}) << what;
        EXPECT_EQ(w.Calls("animation.setPlaybackMode", mesh), Texts{Mode(w, mesh, 0)}) << what;
        EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), Texts{Speed(w, mesh, 60)}) << what;
        // The carried part plays the clip too.
        EXPECT_EQ(w.Calls("animation.setCurrentClip", carried), Texts{Clip(w, carried, c.first)}) << what;

        // One keyframe short of the end, both kinds of end test must still hold the state.
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(c.first) - 1);
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), state) << what;
        // With clip 10, whose last keyframe is 1030, the noted end becomes 1025 and the body
        // stands at 1027. An "at least" test passes there, while an "exactly equal" test does not
        // and waits. Changing the variable also proves that the state compares with the noted
        // frame and not with the clip's real end.
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(LastKeyFrame(c.first) - 5));
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(c.first) - 3);
        w.flow.ClearTrace();
        // Must be queued before the ticks, as the draw is taken when the first clip ends. It
        // scales the speed of 60: 60 x 1.1 = 66, the value expected below.
        w.flow.QueueRandom({1.1f});
        w.flow.Tick();
        w.flow.Tick();
        // The exact kinds must still be in the sequence after two ticks past the noted end, and
        // leave once the body stands right on it. The trace is not cleared in between, so a loop
        // started too early would still be counted by the checks that follow.
        if (!c.atLeast) {
            EXPECT_EQ(w.State(unit), state) << what;
            w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(c.first) - 5);
            w.flow.Tick();
            w.flow.Tick();
        }
        EXPECT_EQ(w.State(unit), IdleOf(c.type)) << what;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.loop) << what;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, c.loop)}) << what;
        EXPECT_EQ(w.Calls("animation.setPlaybackMode", mesh), Texts{Mode(w, mesh, 2)}) << what;
        // Kinds without a random speed make no speed call at all here, so their loop goes on at
        // the 60 set on entry.
        EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), c.randomSpeed ? Texts{Speed(w, mesh, 66)} : Texts{})
            << what;
        EXPECT_EQ(w.flow.TraceTexts("call math.random(").size(), c.randomSpeed ? 1u : 0u) << what;
        // On an urn carrier's defeat the carried part gets no second clip call and stays with clip
        // 18 while the body goes on to 19.
        EXPECT_EQ(w.Calls("animation.setCurrentClip", carried),
                  c.carriedLoops ? Texts{Clip(w, carried, c.loop)} : Texts{})
            << what;
    }
}

// With the animations off the sequences leave on their first update for
// the idle state with the loop clip noted, no clip played and no speed set.
TEST(UnitModelEndOfGameClips, AnimationDisabled) {
    struct Case {
        const char* type;
        bool victory;
        float loop;
    };
    const Case cases[] = {{"Worker", true, 11},       {"Worker", false, 20},     {"SuperWorker", true, 11},
                          {"SuperWorker", false, 20}, {"Priest", false, 11},     {"SuperPriest", true, 18},
                          {"Supervisor", true, 12},   {"Supervisor", false, 13}, {"Urn", true, 11},
                          {"Urn", false, 19}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.type) + (c.victory ? " victory" : " defeat");
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        Object* unit = w.Make(c.type);
        w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackSpeed});
        w.flow.ClearTrace();
        // 0.9 lies on the upper side of the priests' choice, which is why the super priest's
        // victory row expects loop 18 and not 28.
        w.flow.QueueRandom({0.9f});
        w.Enter(unit, c.victory ? "toVictory" : "toDefeat");
        // A single tick, since no keyframe has to be reached: the first update already leaves the
        // state.
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), IdleOf(c.type)) << what;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.loop) << what;
        EXPECT_EQ(w.Number(unit, "nCharacterState"), 0.0f) << what;
        EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty()) << what;
    }
}

// onStopAnim stops the body and its carried part with no guard: a unit in
// toVictory freezes there and its clip never reaches its end.
TEST(UnitModelEndOfGameStopAnim, FreezesWhateverTheUnitDoes) {
    for (const char* type : {"Worker", "SuperWorker", "Urn", "Priest", "SuperPriest", "Supervisor"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        Object* carried = Carried(unit, type);
        w.Enter(unit, "toVictory");
        // Set after the entry, because entering toVictory writes 0 to the code. 4 is the code at
        // which the workers and the urn carrier ignore onWaitingAnimation, so this shows that
        // onStopAnim acts even then.
        w.Set(unit, "nCharacterState", Arg::Number(4));
        w.flow.TraceSlots({Slot::animation_setPlaybackSpeed});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onStopAnim");
        w.flow.Tick();
        EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), Texts{Speed(w, mesh, 0)}) << type;
        EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", carried), Texts{Speed(w, carried, 0)}) << type;
        // Read once the speed is 0. The comparison after a further second is exact, so even a
        // slight drift of the body would fail.
        const float frame = KeyFrameOf(w, unit, mesh);
        w.flow.RunFor(1.0f);
        EXPECT_EQ(KeyFrameOf(w, unit, mesh), frame) << type;
        EXPECT_EQ(w.State(unit), "toVictory") << type;
    }
}

// toWaitingAnim: the workers clear their resistance and play 13 then 4,
// the priests 2 then 3, the loop at the entry's speed; an "at least" end.
TEST(UnitModelWaitingAnim, ClipThenLoop) {
    struct Case {
        const char* type;
        float first;
        float loop;
        bool clearsResistance;
    };
    const Case cases[] = {{"Worker", 13, 4, true},
                          {"SuperWorker", 13, 4, true},
                          {"Urn", 13, 4, true},
                          {"Priest", 2, 3, false},
                          {"SuperPriest", 2, 3, false}};
    for (const Case& c : cases) {
        // Both modes share the checks on the resistance and the clip number; the playback checks
        // further down apply only with the animations on.
        for (const bool disabled : {false, true}) {
            const std::string what = std::string(c.type) + (disabled ? " off" : "");
            KindWorld w;
            w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", disabled);
            Object* unit = w.Make(c.type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            Object* carried = KindWorld::Part(unit, {0, 1});
            // 7 is neither 0 nor the cleared value -1, so clearing it and leaving it alone give
            // different results.
            w.Set(unit, "nPowerResistanceId", Arg::Number(7));
            w.flow.TraceSlots(kEndOfGamePlayback);
            w.flow.ClearTrace();
            w.Enter(unit, "toWaitingAnim");
            // Only the disabled run ticks here: it needs one update to reach the idle state and
            // note the loop. The other run is checked straight after the entry, while the first
            // clip is still the current one.
            if (disabled) {
                w.flow.Tick();
            }
            EXPECT_EQ(w.Number(unit, "nPowerResistanceId"), c.clearsResistance ? -1.0f : 7.0f) << what;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), disabled ? c.loop : c.first) << what;
            if (disabled) {
                EXPECT_EQ(w.State(unit), IdleOf(c.type)) << what;
                EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty()) << what;
                continue;
            }
            EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, c.first)}) << what;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", carried), Texts{Clip(w, carried, c.first)}) << what;
            EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh), Texts{Speed(w, mesh, 60)}) << what;
            w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(c.first) - 1);
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), "toWaitingAnim") << what;
            w.flow.ClearTrace();
            // Two keyframes past the end, a place an exact comparison would miss. For clip 2,
            // which ends at 222, the state holds at 221 and leaves at 224.
            w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(c.first) + 2);
            w.flow.Tick();
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), IdleOf(c.type)) << what;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.loop) << what;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, c.loop)}) << what;
            EXPECT_EQ(w.Calls("animation.setPlaybackMode", mesh), Texts{Mode(w, mesh, 2)}) << what;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", carried), Texts{Clip(w, carried, c.loop)}) << what;
            EXPECT_TRUE(w.Calls("animation.setPlaybackSpeed", mesh).empty()) << what;
        }
    }
}

// onWaitingAnimation: nothing at the dying code, otherwise code 2 and the
// waiting clip, or the resistance in progress restarted.
TEST(UnitModelWaitingAnim, Handler) {
    struct Case {
        const char* type;
        float code;
        float resistance;
        const char* state;  // "" : unchanged
    };
    // The code that blocks the handler differs by kind: 4 for the workers and the urn carrier, 5
    // for the priest. A resistance of -1 means none is in progress, and the rows with 5 expect
    // toResist instead of the waiting clip.
    const Case cases[] = {{"Worker", 4, -1, ""},
                          {"Worker", 1, -1, "toWaitingAnim"},
                          {"Worker", 1, 5, "toResist"},
                          {"SuperWorker", 4, -1, ""},
                          {"SuperWorker", 0, -1, "toWaitingAnim"},
                          {"SuperWorker", 1, 5, "toResist"},
                          {"Priest", 5, -1, ""},
                          {"Priest", 1, -1, "toWaitingAnim"},
                          {"Urn", 4, -1, ""},
                          {"Urn", 1, -1, "toWaitingAnim"},
                          {"Urn", 1, 5, "toResist"}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.type) + " " + Num(c.code) + " " + Num(c.resistance);
        KindWorld w;
        Object* unit = w.Make(c.type);
        // Taken before the message, as the idle state a unit starts in has a different name from
        // kind to kind.
        const std::string before = w.State(unit);
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        w.Set(unit, "nPowerResistanceId", Arg::Number(c.resistance));
        w.flow.SendTo(unit, w.KindOf(unit), "onWaitingAnimation");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), c.state[0] != '\0' ? c.state : before) << what;
        // Both outcomes that act, the waiting clip and the restarted resistance, leave code 2; an
        // ignored message must leave the code as it was.
        EXPECT_EQ(w.Number(unit, "nCharacterState"), c.state[0] != '\0' ? 2.0f : c.code) << what;
    }
}

// onCutScene, start and end, by kind and code.
TEST(UnitModelCutScene, StartAndEnd) {
    struct Case {
        const char* type;
        float code;
        const char* state;  // entered before, "" : as made
        bool on;
        const char* after;  // "" : unchanged
    };
    // The workers and the urn carrier go to toWaitingAnim at the start and, from code 2, to
    // toWalking at the end. The super worker at code 5 goes back to Building instead. The priests
    // and the supervisor keep their state in all their rows, whatever their code.
    const Case cases[] = {
        {"Worker", 4, "", true, ""},
        {"Worker", 4, "", false, ""},
        {"Worker", 1, "workerWalking", true, "toWaitingAnim"},
        {"Worker", 2, "Idle", false, "toWalking"},
        {"SuperWorker", 4, "", false, ""},
        {"SuperWorker", 1, "workerWalking", true, "toWaitingAnim"},
        {"SuperWorker", 2, "Idle", false, "toWalking"},
        {"SuperWorker", 5, "Idle", false, "Building"},
        {"Priest", 1, "PriestWalking", true, ""},
        {"Priest", 3, "toProtectAnim", false, ""},
        {"Priest", 5, "PriestIdle", true, ""},
        {"SuperPriest", 3, "PriestIdle", true, ""},
        {"Supervisor", 2, "flogging", true, ""},
        {"Supervisor", 1, "supervisorWalking", false, ""},
        {"Urn", 4, "", true, ""},
        {"Urn", 1, "walking", true, "toWaitingAnim"},
        {"Urn", 2, "idle", false, "toWalking"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.type) + " " + Num(c.code) + " " + c.state + (c.on ? " on" : " off");
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        if (c.state[0] != '\0') {
            w.Enter(unit, c.state);
        }
        // Set after entering the state, because an entry can write the code itself, as toVictory
        // does.
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        const std::string before = w.State(unit);
        w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackSpeed});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onCutScene", {Arg::Boolean(c.on)});
        w.flow.Tick();
        w.flow.Tick();
        const std::string after = w.State(unit);
        if (c.after[0] == '\0') {
            EXPECT_EQ(after, before) << what;
        } else {
            // The transition may be over by now: the states it leads to
            // count.
            EXPECT_TRUE(after == c.after ||
                        (std::string(c.after) == "toWalking" && (after == "workerWalking" || after == "walking")))
                << what << " " << after;
        }
        // Keeping its state does not mean a priest does nothing: in PriestIdle, at a code other
        // than 5, it sets clip 0 once. The check compares two booleans, so the other rows must not
        // show that single call. Only the super priest's row at code 3 meets the condition; the
        // Priest row at code 5 covers the exception.
        const bool priestIdle = std::string(c.type).find("Priest") != std::string::npos &&
                                std::string(c.state) == "PriestIdle" && c.code != 5;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh) == Texts{Clip(w, mesh, 0)}, priestIdle) << what;
        if ((std::string(c.type) == "Worker" || std::string(c.type) == "Urn") && c.on && c.code != 4) {
            // Only the first speed call is compared, so later ones within the two ticks may set
            // another speed.
            EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh).front(), Speed(w, mesh, 60)) << what;
        }
    }
}

// The super worker back to building after a cut-scene triggers its un-pop
// effect; a resisting worker restarts its resist clips at the start and
// again at the end of a cut-scene.
TEST(UnitModelCutScene, BuildingAndResistance) {
    {
        KindWorld w;
        Object* unit = w.Make("SuperWorker");
        w.Enter(unit, "Idle");
        w.Set(unit, "nCharacterState", Arg::Number(5));
        // Cleared after the entry so that only effects sent because of the cut-scene are counted.
        // Sent messages show up in the trace without any slot being chosen, unlike the playback
        // calls.
        w.flow.ClearTrace();
        w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onCutScene", {Arg::Boolean(false)});
        w.flow.Tick();
        EXPECT_EQ(w.flow.TraceTexts("send " + w.O(w.level.factory) + " CharacterFxManager.onTriggerUnPopFx(").size(),
                  1u);
        EXPECT_EQ(w.State(unit), "Building");
    }
    for (const char* type : {"Worker", "SuperWorker"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        w.Enter(unit, "workerWalking");
        w.Set(unit, "nCharacterState", Arg::Number(1));
        // A resistance in progress turns both ends of the cut-scene towards the resist clips; with
        // -1 the worker would take the waiting clip 13.
        w.Set(unit, "nPowerResistanceId", Arg::Number(korvaConstants::kPowerBlizzard.ToNumber()));
        w.Set(unit, "nResistTime", Arg::Number(-1));
        w.flow.TraceSlots({Slot::animation_setCurrentClip});
        // Waiting, the blizzard's standing loop; walking, its walking intro.
        for (const bool on : {true, false}) {
            // The same unit goes through both passes, so the order matters: the end of the
            // cut-scene starts from the code 2 that its start left behind, and brings it back to
            // 1. Clearing the trace keeps the clips of the two passes apart.
            w.flow.ClearTrace();
            w.flow.SendTo(unit, w.KindOf(unit), "onCutScene", {Arg::Boolean(on)});
            w.flow.Tick();
            w.flow.Tick();
            EXPECT_EQ(w.Number(unit, "nCharacterState"), on ? 2.0f : 1.0f) << type << on;
            const Texts clips = w.Calls("animation.setCurrentClip", mesh);
            // Looks for the clip anywhere in the list, since others may be set during the two
            // ticks. Clip 13, the plain waiting clip, must not be among them.
            EXPECT_TRUE(Contains(clips, Clip(w, mesh, on ? 26 : 32))) << type << on;
            EXPECT_FALSE(Contains(clips, Clip(w, mesh, 13))) << type << on;
        }
    }
}

// An urn carrier whose urn is down or on the ground ignores cut-scenes.
TEST(UnitModelCutScene, UrnOnTheGroundIgnoresThem) {
    for (const bool on : {true, false}) {
        KindWorld w;
        Object* unit = w.Make("Urn");
        w.Enter(unit, "walking");
        // Without this flag, a carrier walking at code 1 would go to toWaitingAnim when the
        // cut-scene starts, as the table of StartAndEnd shows. With it, the state, the code and
        // the playback must all stay untouched.
        w.Set(unit, "bOnlyUrnActive", Arg::Boolean(true));
        w.Set(unit, "nCharacterState", Arg::Number(1));
        w.flow.TraceSlots(kEndOfGamePlayback);
        w.flow.ClearTrace();
        w.flow.SendTo(unit, "CharacterUrn", "onCutScene", {Arg::Boolean(on)});
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "walking") << on;
        EXPECT_EQ(w.Number(unit, "nCharacterState"), 1.0f) << on;
        EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty()) << on;
    }
}
