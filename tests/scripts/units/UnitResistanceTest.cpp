// The supervisor's and priests' resistance, the walkers' resist countdown,
// the end of the walk-resuming clips, the priests' protection handlers and
// the super priest's shield rotation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// Counts the immediate onStartWalking calls in the trace so far. The trace keeps growing until
// ClearTrace, so a test clears it first and reads later counts as totals, not as the calls of the
// last frame.
size_t StartWalkingNow(KindWorld& w, Object* unit) {
    return w.flow.TraceTexts("now " + w.O(unit) + " CharacterAI.onStartWalking()").size();
}

}  // namespace

// onPlayResistAnim per model and code: the guard leaves the power alone;
// otherwise the power is kept and walking units resist walking, priests
// otherwise brace waiting, the supervisor otherwise stays.
TEST(UnitResistanceStart, GuardsPerModel) {
    // One row is a model and a state code with the outcome of onPlayResistAnim. kept means that
    // the handler stored the new power and reset the time; it is separate from state, since
    // {"Supervisor", 0, true, ""} takes the power and still stays in its idle state.
    struct Case {
        const char* type;
        float code;
        bool kept;
        const char* state;  // "" stays
    };
    const Case cases[] = {
        {"Priest", 5, false, ""},
        {"Priest", 4, false, ""},
        {"Priest", 1, true, "resistWalking"},
        {"Priest", 2, true, "toResistWait"},
        {"Priest", 3, true, "toResistWait"},
        {"SuperPriest", 5, false, ""},
        {"SuperPriest", 1, true, "resistWalking"},
        {"SuperPriest", 0, true, "toResistWait"},
        {"Supervisor", 4, false, ""},
        {"Supervisor", 2, false, ""},
        {"Supervisor", 3, false, ""},
        {"Supervisor", 1, true, "resistWalking"},
        {"Supervisor", 0, true, ""},
    };
    // Each row gets a world of its own, so a state or variable changed by one row can't decide the
    // next.
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        // Read before the message goes out, because this is the state that rows with "" must still
        // have afterwards.
        const std::string idle = w.State(unit);
        const std::string what = std::string(c.type) + " " + std::to_string(c.code);
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        // The start values differ from what the handler writes, so a refused and an accepted start
        // can be told apart: power -1 becomes 9, and in the next line time 7 becomes -1.
        w.Set(unit, "nPowerResistanceId", Arg::Number(-1));
        w.Set(unit, "nResistTime", Arg::Number(7));
        // The second argument false asks for a lasting resistance, which leaves nResistTime at -1.
        // With true, as in the one-shot test, it ends at 0.
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(9), Arg::Boolean(false)});
        w.flow.Tick();
        EXPECT_EQ(w.Number(unit, "nPowerResistanceId"), c.kept ? 9.0f : -1.0f) << what;
        EXPECT_EQ(w.Number(unit, "nResistTime"), c.kept ? -1.0f : 7.0f) << what;
        EXPECT_EQ(w.State(unit), c.state[0] != '\0' ? c.state : idle) << what;
    }
    // A power id that is not finite is refused.
    KindWorld w;
    // Code 1 is one the table above shows a priest accepting, so here the refusal can only come
    // from the power id itself.
    Object* unit = w.Make("Priest");
    w.Set(unit, "nCharacterState", Arg::Number(1));
    w.Set(unit, "nPowerResistanceId", Arg::Number(-1));
    // Cleared after the setup, so that the single warning counted below belongs to the refused
    // message.
    w.level.ClearLog();
    w.flow.SendTo(unit, "CharacterPriestAI", "onPlayResistAnim",
                  {Arg::Number(std::numeric_limits<float>::quiet_NaN()), Arg::Boolean(true)});
    w.flow.Tick();
    // This also catches a stored NaN, since NaN compares unequal to -1 and to every other number.
    EXPECT_EQ(w.Number(unit, "nPowerResistanceId"), -1.0f);
    EXPECT_EQ(w.level.Log(LogRecorder::kWarning).size(), 1u);
}

// A one-shot start posts its own stop after nResistOnceDuration: two starts
// one second apart give two stops, each at its own start + duration.
TEST(UnitResistanceStart, OneShotStopsPerStart) {
    // At 60 ticks a second the duration of 2 is 120 ticks. The first start runs in tick 1 and its
    // stop is due about tick 121; the second start runs in tick 62 and its stop is due about tick
    // 182. The counts are read at ticks 120, 123 and 183.
    for (const char* type : {"Priest", "SuperPriest", "Supervisor"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.Set(unit, "nCharacterState", Arg::Number(0));
        w.Set(unit, "nResistOnceDuration", Arg::Number(2));
        // Listens to the queue itself, because the trace leaves out events sent through
        // this.sendEvent. It is declared after the world so that it is destroyed first, while the
        // queue its destructor resets still exists.
        DeliveredEvents delivered(w);
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(9), Arg::Boolean(true)});
        w.flow.Tick();
        EXPECT_EQ(w.Number(unit, "nResistTime"), 0.0f) << type;
        for (int i = 0; i < 60; ++i) {
            w.flow.Tick();
        }
        // The same power id is used again, so both stops have the same text and only their number
        // and timing separate the two starts.
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(9), Arg::Boolean(true)});
        w.flow.Tick();
        const std::string stop = w.KindOf(unit) + ".onStopResistAnim";
        // The first stop lands two seconds after the first start, while the
        // second start still runs.
        for (int i = 0; i < 58; ++i) {
            // Brings the run to tick 120, just before the first stop is due. An earlier stop would
            // show up in the next check.
            w.flow.Tick();
        }
        EXPECT_EQ(delivered.Count(stop), 0u) << type;
        // Three ticks, 121 to 123, leave a little room for rounding in the summed frame times.
        // They stay far from tick 182, so a second stop here would mean that the starts don't keep
        // their own times.
        w.flow.Tick();
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(delivered.Count(stop), 1u) << type;
        for (int i = 0; i < 60; ++i) {
            w.flow.Tick();
        }
        EXPECT_EQ(delivered.Count(stop), 2u) << type;
    }
}

// onStopResistAnim clears the power before any guard; a frozen unit
// changes nothing; otherwise priests walk, wait or protect by code and the
// supervisor walks only from code 1.
TEST(UnitResistanceStop, ClearsThenBranches) {
    // frozen is not a variable of the unit: it selects what the stubbed CharacterAI state query
    // answers. The rows pair the same code with and without it, as in {"Priest", 1}, to show that
    // the freeze alone holds the state back.
    struct Case {
        const char* type;
        float code;
        bool frozen;
        const char* state;  // "" stays
    };
    const Case cases[] = {
        {"Priest", 5, false, ""},
        {"Priest", 4, false, ""},
        {"Priest", 1, true, ""},
        {"Priest", 1, false, "PriestWalking"},
        {"Priest", 2, false, "toWaitingAnim"},
        {"Priest", 3, false, "toProtectAnim"},
        {"SuperPriest", 0, false, "toProtectAnim"},
        {"SuperPriest", 2, true, ""},
        {"Supervisor", 4, false, ""},
        {"Supervisor", 2, false, ""},
        {"Supervisor", 3, false, ""},
        {"Supervisor", 1, true, ""},
        {"Supervisor", 1, false, "supervisorWalking"},
        {"Supervisor", 0, false, ""},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        const std::string idle = w.State(unit);
        const std::string what = std::string(c.type) + " " + std::to_string(c.code) + (c.frozen ? " frozen" : "");
        // Has to be in place before the message is delivered, since the handler asks for the state
        // while it runs. "Walking" stands for any state that isn't frozen.
        AnswerCharacterAIState(w, c.frozen ? "frozen" : "Walking");
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        w.Set(unit, "nPowerResistanceId", Arg::Number(9));
        w.flow.SendTo(unit, w.KindOf(unit), "onStopResistAnim", {Arg::Number(9)});
        w.flow.Tick();
        // Expected in all rows, even those for codes 4 and 5 and the frozen ones. If the clearing
        // moved behind a guard, those rows would still read 9.
        EXPECT_EQ(w.Number(unit, "nPowerResistanceId"), -1.0f) << what;
        EXPECT_EQ(w.State(unit), c.state[0] != '\0' ? c.state : idle) << what;
    }
}

// onResumeWalking: priests ignore it when hit, restart the walk, take only
// code 1 while frozen, keep it for the wave's end, else walk again; the
// supervisor ignores it when hit or flogging.
TEST(UnitResistanceResume, PerModel) {
    // resistance is the power id the unit holds when the message comes: -1 is none, and 9 sends it
    // to resistWalking instead of a plain walk. codeAfter is the state code expected afterwards,
    // which becomes 1 even for a frozen priest whose state does not change.
    struct Case {
        const char* type;
        float code;
        bool frozen;
        float resistance;
        const char* state;  // "" stays
        float codeAfter;    // -1: not checked
        bool restart;
    };
    const Case cases[] = {
        {"Priest", 5, false, -1, "", 5, false},
        {"Priest", 2, true, -1, "", 1, true},
        {"SuperPriest", 3, true, -1, "", 1, true},
        {"Priest", 4, false, -1, "", 4, true},
        {"Priest", 2, false, 9, "resistWalking", 1, false},
        {"SuperPriest", 0, false, -1, "PriestWalking", 1, true},
        // The transition from code 3 restarts the walk on entry.
        {"Priest", 3, false, -1, "toWalkingAnim", 1, false},
        {"Supervisor", 4, false, -1, "", 4, false},
        {"Supervisor", 2, false, -1, "", 2, false},
        {"Supervisor", 3, true, -1, "", 1, false},
        {"Supervisor", 0, false, -1, "supervisorWalking", 1, false},
        {"Supervisor", 0, false, 9, "resistWalking", 1, false},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        const std::string idle = w.State(unit);
        const std::string what = std::string(c.type) + " " + std::to_string(c.code) + (c.frozen ? " frozen" : "");
        AnswerCharacterAIState(w, c.frozen ? "frozen" : "Walking");
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        w.Set(unit, "nPowerResistanceId", Arg::Number(c.resistance));
        // Starts at 2 so that the value 1 expected for a priest with code 4 must have been written
        // by the handler. In the same way bHasToRestart starts false, and a true one can only come
        // from the message.
        w.Set(unit, "nPreviousStateInTsunami", Arg::Number(2));
        w.Set(unit, "bHasToRestart", Arg::Boolean(false));
        w.flow.SendTo(unit, w.KindOf(unit), "onResumeWalking");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), c.state[0] != '\0' ? c.state : idle) << what;
        if (c.codeAfter >= 0) {
            EXPECT_EQ(w.Number(unit, "nCharacterState"), c.codeAfter) << what;
        }
        // The restart flag is compared for priests only, and not when they go to resistWalking, so
        // the restart column says nothing in those rows.
        if (std::string(c.type) != "Supervisor" && std::string(c.state) != "resistWalking") {
            EXPECT_EQ(w.Var(unit, "bHasToRestart"), c.restart ? "b:1" : "b:0") << what;
        }
        // With code 4 the code itself stays at 4, and the walking code 1 is kept in this variable
        // instead.
        if (std::string(c.type) == "Priest" && c.code == 4) {
            EXPECT_EQ(w.Number(unit, "nPreviousStateInTsunami"), 1.0f) << what;
        }
    }
}

// The walkers' countdown sends onStopResistAnim with the power once the
// time falls below 0, not before.
TEST(UnitResistanceCountdown, StopsBelowZero) {
    // Worked through with a frame of 1/60 s: 0.02 falls to about 0.0033 after the first loop,
    // which is not below 0 and sends nothing. The second loop brings it to about -0.0133 and the
    // stop goes out.
    for (const char* type : {"Worker", "SuperWorker", "Urn"}) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.Set(unit, "nPowerResistanceId", Arg::Number(6));
        w.Set(unit, "nResistTime", Arg::Number(0.02f));
        DeliveredEvents delivered(w);
        const std::string stop = w.KindOf(unit) + ".onStopResistAnim";
        // The loop method is called directly, so the unit needn't be in a resist state. WithWalker
        // makes a new model object for each call; the remaining time carries over because it is a
        // variable of the unit.
        WithWalker(w, unit, [&](auto& m) { m.resist_onLoop(); });
        EXPECT_NEAR(w.Number(unit, "nResistTime"), 0.02f - FlowModelHost::kFrame, 1e-5) << type;
        // Events sent by the loop are queued, so a tick is needed before the count means anything.
        w.flow.Tick();
        EXPECT_EQ(delivered.Count(stop), 0u) << type;
        WithWalker(w, unit, [&](auto& m) { m.resist_onLoop(); });
        w.flow.Tick();
        EXPECT_EQ(delivered.Count(stop), 1u) << type;
    }
}

// The end of the walk-resuming clip: before the keyframe nothing; at it
// the walking state, CharacterAI told (at once or queued) and the flags.
TEST(UnitResistanceWalkEnd, PerModel) {
    // now and queued count the two ways of telling CharacterAI, and a row has at most one of them.
    // Priests without restart have neither: they change to PriestWalking without starting the walk
    // again.
    struct Case {
        const char* type;
        bool restart;
        const char* walking;
        size_t now;     // onStartWalking run at once
        size_t queued;  // onStartWalking queued
    };
    const Case cases[] = {
        {"Worker", false, "workerWalking", 1, 0},
        {"SuperWorker", false, "workerWalking", 0, 1},
        {"Urn", false, "walking", 1, 0},
        {"Priest", false, "PriestWalking", 0, 0},
        {"Priest", true, "PriestWalking", 1, 0},
        {"SuperPriest", true, "PriestWalking", 1, 0},
        {"SuperPriest", false, "PriestWalking", 0, 0},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        const bool priest = std::string(c.type).find("Priest") != std::string::npos;
        const std::string what = std::string(c.type) + (c.restart ? " restart" : "");
        const std::string idle = w.State(unit);
        // No clip is played here. The last key frame is set by hand, and the mesh's playback frame
        // is set to 29 and then 30 to stand on either side of the limit.
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(30));
        // Both flags are set for every kind, though priests are checked on bHasToRestart and the
        // others on bInTransitionToWalk. The latter starts true so that its clearing can be seen.
        w.Set(unit, "bHasToRestart", Arg::Boolean(c.restart));
        w.Set(unit, "bInTransitionToWalk", Arg::Boolean(true));
        w.flow.ClearTrace();
        // WithKind compiles this body for all six model classes, and their loop methods have
        // different names. The requires checks pick the one a class has and drop the other call,
        // without which the body would not compile.
        const auto frame = [&] {
            WithKind(w, unit, [&](auto& m) {
                if constexpr (requires { m.toWalkingAnim_onLoop(); }) {
                    m.toWalkingAnim_onLoop();
                } else if constexpr (requires { m.toWalking_onLoop(); }) {
                    m.toWalking_onLoop();
                }
            });
            w.flow.Tick();
        };
        w.flow.SetPlaybackKeyFrame(mesh, 29);
        frame();
        EXPECT_EQ(w.State(unit), idle) << what;
        EXPECT_EQ(StartWalkingNow(w, unit), 0u) << what;
        w.flow.SetPlaybackKeyFrame(mesh, 30);
        frame();
        EXPECT_EQ(w.State(unit), c.walking) << what;
        // The trace was not cleared after frame 29, but the count there was 0, so a call counted
        // now comes from frame 30.
        EXPECT_EQ(StartWalkingNow(w, unit), c.now) << what;
        EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onStartWalking()").size(), c.queued) << what;
        if (priest) {
            EXPECT_EQ(w.Var(unit, "bHasToRestart"), "b:0") << what;
        } else {
            EXPECT_EQ(w.Var(unit, "bInTransitionToWalk"), "b:0") << what;
        }
        if (std::string(c.type) == "Worker") {
            EXPECT_EQ(w.Var(unit, "bSaveHistory"), "b:1");
        }
    }
}

// The priests' protection handlers: all ignored when hit; the protection
// (code 3), waiting (code 2), the resist sound 2, and the shield's stop
// only with a shield and a delay.
TEST(UnitResistancePriests, ProtectionHandlers) {
    // Each handler is tried in its own world, with code 1, which lets it act, and with code 5,
    // where state, code and sound must stay untouched.
    for (const char* type : {"Priest", "SuperPriest"}) {
        for (const bool hit : {false, true}) {
            const std::string what = std::string(type) + (hit ? " hit" : "");
            const float code = hit ? 5.0f : 1.0f;
            {
                KindWorld w;
                Object* unit = w.Make(type);
                const std::string idle = w.State(unit);
                w.Set(unit, "nCharacterState", Arg::Number(code));
                w.flow.SendTo(unit, w.KindOf(unit), "onProtectAnim");
                w.flow.Tick();
                EXPECT_EQ(w.State(unit), hit ? idle : "toProtectAnim") << what;
                EXPECT_EQ(w.Number(unit, "nCharacterState"), hit ? 5.0f : 3.0f) << what;
            }
            {
                KindWorld w;
                Object* unit = w.Make(type);
                const std::string idle = w.State(unit);
                w.Set(unit, "nCharacterState", Arg::Number(code));
                // A power is held here, so the priest waits in toResistWait. Without one, code 2
                // leads to toWaitingAnim, as the stop test shows.
                w.Set(unit, "nPowerResistanceId", Arg::Number(9));
                w.flow.SendTo(unit, w.KindOf(unit), "onWaitingAnimation");
                w.flow.Tick();
                EXPECT_EQ(w.State(unit), hit ? idle : "toResistWait") << what;
                EXPECT_EQ(w.Number(unit, "nCharacterState"), hit ? 5.0f : 2.0f) << what;
            }
            {
                KindWorld w;
                Object* unit = w.Make(type);
                w.Set(unit, "nCharacterState", Arg::Number(code));
                w.flow.TraceSlots({Slot::sound_play});
                w.flow.ClearTrace();
                w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistSound");
                w.flow.Tick();
                // The text ends after the sound number, so the remaining arguments of the call are
                // left open.
                EXPECT_EQ(w.flow.TraceTexts("call sound.play(" + w.O(unit) + ", n:2, ").size(), hit ? 0u : 1u) << what;
            }
        }
        // sent tells whether the shield should receive onStopWithDelay. A delay of 0 is still a
        // delay and is passed on, while nil, a boolean and infinity are not.
        struct Stop {
            bool shield;
            Arg delay;
            bool sent;
        };
        const Stop stops[] = {
            {true, Arg::Number(3), true},       {true, Arg::Number(0), true},
            {false, Arg::Number(3), false},     {true, Arg::Nil(), false},
            {true, Arg::Boolean(false), false}, {true, Arg::Number(std::numeric_limits<float>::infinity()), false}};
        for (const Stop& s : stops) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* shield = w.flow.AddSceneObject(0x950);
            // The two priest kinds keep their shield in different variables; with the wrong name
            // the handler would find no shield and the rows expecting a stop would fail.
            const char* variable = std::string(type) == "Priest" ? "hProtectionShield" : "hCurrentProtectionShield";
            w.Set(unit, variable, s.shield ? Arg::ObjectRef(shield) : Arg::Nil());
            w.flow.ClearTrace();
            w.flow.SendTo(unit, w.KindOf(unit), "onTriggerProtectionStop", {s.delay});
            w.flow.Tick();
            EXPECT_EQ(w.flow.TraceTexts("send " + w.O(shield) + " PriestProtectionAI.onStopWithDelay(").size(),
                      s.sent ? 1u : 0u)
                << type << " " << s.shield;
        }
    }
}

// The super priest's rotation: each change shows the next shield with its
// arcane's bonuses (999, all four for "All"), base resistances 1000 and 1,
// sound 4; one generation switches once; the order wraps to index 0; while
// dying the chain posts but shows nothing.
TEST(UnitResistanceSuperPriest, ShieldRotation) {
    KindWorld w;
    Object* unit = w.Make("SuperPriest");
    // Captured by reference and raised for each shield made, so every shield is a different object
    // and the comparisons by index below can tell them apart.
    u32 next = 0x900;
    for (const char* suffix : {"Fire", "Water", "Earth", "Air", "All"}) {
        w.flow.DefineAlias(std::string("PriestProtection") + suffix,
                           [&w, &next] { return w.flow.AddSceneObject(next++); });
    }
    w.flow.TraceSlots({Slot::sound_play});
    w.flow.ClearTrace();
    // Arcanes fire and water (water first, then fire, then "All"), radius
    // 2.5, a change every 4 s.
    w.flow.SendTo(unit, "CharacterSuperPriestAI", "onStart",
                  {Arg::Number(0), Arg::Number(1), Arg::Number(2.5f), Arg::Number(4)});
    w.flow.Tick();
    const Texts shields = w.flow.ItemsOf(unit, "CharacterSuperPriestAI", "tShieldProtectionsTable");
    // Two arcanes and the "All" shield make three entries. This must stop the test on failure,
    // because the checks below index the list.
    ASSERT_EQ(shields.size(), 3u);
    const std::string self = w.O(unit);
    // Checks everything one change must leave behind. Each trace line is expected exactly once, so
    // the trace has to be cleared before every change. For water, arcane 1, the second bonus is
    // 999 with the others 0, and the second resistance is 1000 with the others 1.
    const auto check = [&](size_t index, const std::string& bonuses, const std::string& resistances,
                           const std::string& arcane) {
        const std::string what = "shield " + std::to_string(index);
        EXPECT_EQ(w.Var(unit, "hCurrentProtectionShield"), shields[index]) << what;
        EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "hProtectionShield"), shields[index]) << what;
        EXPECT_EQ(w.flow
                      .TraceTexts("post 0 " + shields[index] + " PriestProtectionAI.onStart(" + bonuses + ", n:2.5, " +
                                  arcane + ")")
                      .size(),
                  1u)
            << what;
        EXPECT_EQ(w.flow.TraceTexts("send " + self + " CharacterAI.onSetBaseResistance(" + resistances + ")").size(),
                  1u)
            << what;
        EXPECT_EQ(w.flow.TraceTexts("call sound.play(" + self + ", n:4, ").size(), 1u) << what;
    };
    check(0, "n:0, n:999, n:0, n:0", "n:1, n:1000, n:1, n:1", "n:1");
    EXPECT_EQ(w.Number(unit, "nNbChangeShield"), 1.0f);

    // The chain's own change comes 4 s later.
    w.flow.ClearTrace();
    // Four seconds are 240 ticks. After 238 the counter must still be 1, and the four ticks that
    // follow cross the due time with a small margin.
    for (int i = 0; i < 238; ++i) {
        w.flow.Tick();
    }
    EXPECT_EQ(w.Number(unit, "nNbChangeShield"), 1.0f);
    for (int i = 0; i < 4; ++i) {
        w.flow.Tick();
    }
    EXPECT_EQ(w.Number(unit, "nNbChangeShield"), 2.0f);
    check(1, "n:999, n:0, n:0, n:0", "n:1000, n:1, n:1, n:1", "n:0");
    // The shield that was replaced is disabled at once, not through the queue.
    EXPECT_EQ(w.flow.TraceTexts("now " + shields[0] + " PriestProtectionAI.onDisable()").size(), 1u);

    // Two changes of one generation switch once; the order then wraps.
    w.flow.ClearTrace();
    // The argument is matched with nNbChangeShield, now 2. The first message switches and raises
    // it to 3, so the second one, still carrying 2, is out of date and ignored. This keeps a
    // repeated message from starting a second chain.
    w.flow.SendTo(unit, "CharacterSuperPriestAI", "onNextShieldProtection", {Arg::Number(2)});
    w.flow.SendTo(unit, "CharacterSuperPriestAI", "onNextShieldProtection", {Arg::Number(2)});
    w.flow.Tick();
    check(2, "n:999, n:999, n:999, n:999", "n:1000, n:1000, n:1000, n:1000", "n:6");
    EXPECT_EQ(w.Number(unit, "nNbChangeShield"), 3.0f);
    // Index 2 was the last of three, so the next index is already back at 0 while the "All" shield
    // is still showing.
    EXPECT_EQ(w.Number(unit, "nNextProtectionIndex"), 0.0f);

    w.flow.ClearTrace();
    w.flow.SendTo(unit, "CharacterSuperPriestAI", "onNextShieldProtection", {Arg::Number(3)});
    w.flow.Tick();
    check(0, "n:0, n:999, n:0, n:0", "n:1, n:1000, n:1, n:1", "n:1");

    // Dying: the chain goes on, nothing is shown.
    w.flow.SetVarOf(unit, "CharacterAI", "bDying", Arg::Boolean(true));
    w.flow.ClearTrace();
    w.flow.SendTo(unit, "CharacterSuperPriestAI", "onNextShieldProtection", {Arg::Number(4)});
    w.flow.Tick();
    EXPECT_EQ(w.Var(unit, "hCurrentProtectionShield"), shields[0]);
    // The messages with 3 and 4 each raised the counter by one, so it reads 5 although the second
    // of them showed no shield.
    EXPECT_EQ(w.Number(unit, "nNbChangeShield"), 5.0f);
    EXPECT_TRUE(w.flow.TraceTexts("call sound.play(" + self + ", n:4, ").empty());

    // Hit: the chain stops.
    w.Set(unit, "nCharacterState", Arg::Number(5));
    w.flow.ClearTrace();
    // Carries the current counter value, so it can't be dropped as out of date. The counter
    // staying at 5 shows that the hit code ended the chain, where dying alone still raised it.
    w.flow.SendTo(unit, "CharacterSuperPriestAI", "onNextShieldProtection", {Arg::Number(5)});
    w.flow.Tick();
    EXPECT_EQ(w.Number(unit, "nNbChangeShield"), 5.0f);
}

// CreateProtectionShield: the prefix and the element's name; nil for "All"
// and any other arcane.
TEST(UnitResistanceSuperPriest, CreateProtectionShield) {
    KindWorld w;
    Object* unit = w.Make("SuperPriest");
    // "All" gets an alias too, so the nil expected for arcane 6 comes from the method's own choice
    // and not from a name that can't be created.
    for (const char* suffix : {"Fire", "Water", "Earth", "Air", "All"}) {
        w.flow.DefineAlias(std::string("PriestProtection") + suffix, [&w] { return w.flow.AddSceneObject(0x980); });
    }
    struct Case {
        float arcane;
        const char* alias;  // "" nil
    };
    const Case cases[] = {{0, "PriestProtectionFire"},
                          {1, "PriestProtectionWater"},
                          {2, "PriestProtectionEarth"},
                          {3, "PriestProtectionAir"},
                          {6, ""},
                          {17, ""}};
    for (const Case& c : cases) {
        std::string made;
        WithKind(w, unit, [&](auto& m) {
            // Only classes that have the method compile this part; for the others the body is
            // empty. Should it never run, made stays empty and the rows that expect a shield fail.
            if constexpr (requires { m.CreateProtectionShield(OVXX::N(0.0f)); }) {
                const OVXX::AIVariable shield = m.CreateProtectionShield(OVXX::N(c.arcane));
                made = shield.type == OVXX::AIVariable::kTypeNil ? "" : "made";
            }
        });
        EXPECT_EQ(made.empty(), c.alias[0] == '\0') << c.arcane;
        if (c.alias[0] != '\0') {
            // All rows share one world, and this count of 1 holds because each alias is asked for
            // by a single row. A second row with the same arcane would need a different number.
            EXPECT_EQ(w.flow.Made(c.alias).size(), 1u) << c.alias;
        }
    }
}
