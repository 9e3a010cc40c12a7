// The kind models' shared playback: layer speed and clips on the character
// and its carried objects, the debug switch that turns them off, and the
// return to waiting or walking after a reaction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitModels.h"
#include "UnitReactions.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Path = std::vector<u32>;
using Paths = std::vector<Path>;

namespace {

// Every part a kind may animate: body mesh, carried object, spare part,
// hammer, whip, strap.
const Paths kAllParts = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}};

// The defaults give a plain unit. The case tables fill it by position, so {true, false} hides the
// stone and {false, true} removes the hammer; swapping the members would silently swap the cases.
struct UnitSetup {
    bool hideStone = false;  // the factory hides secondary objects
    bool noHammer = false;
};

// The level switch must be written before Make, because the factory reads it, while the hammer can
// only be removed once the unit exists. Checking the result of Set makes a misspelt member fail
// here instead of letting the case pass without effect.
Object* MakeUnit(KindWorld& w, const std::string& type, const UnitSetup& setup) {
    w.level.Set("bDoNotShowSecondaryObject", Arg::Boolean(setup.hideStone));
    Object* unit = w.Make(type);
    if (setup.noHammer) {
        EXPECT_TRUE(w.Set(unit, "hHammer", Arg::Nil()));
    }
    return unit;
}

// The parts (of kAllParts) that got a call whose text ends with the tail.
Paths PartsCalled(KindWorld& w, Object* unit, const std::string& function, const std::string& tail) {
    // The result keeps the order of kAllParts, and expected lists must be written in that order to
    // compare equal. A part with several matching calls appears once, so callers who care about
    // repeats also count the trace lines.
    Paths out;
    for (const Path& path : kAllParts) {
        Object* part = KindWorld::Part(unit, path);
        // Kinds differ in the parts they have, and a missing one is skipped.
        if (part == nullptr) {
            continue;
        }
        const Texts calls = w.Calls(function, part);
        // Only the end of the line is compared, since its start holds the object. The length check
        // comes first because the subtraction would wrap around on a line shorter than the tail.
        if (std::any_of(calls.begin(), calls.end(), [&](const std::string& line) {
                return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
            })) {
            out.push_back(path);
        }
    }
    return out;
}

const std::vector<Slot> kAnimationSlots = {Slot::animation_setPlaybackSpeed, Slot::animation_setPlaybackMode,
                                           Slot::animation_setCurrentClip, Slot::animation_setPlaybackKeyFrame};

}  // namespace

// applyAnimationSpeed(f) sets 60 f keyframes a second on the character and
// the carried objects each kind drives; 0 stops them, 1 restores 60.
TEST(UnitModelPlaybackSpeed, CharacterAndCarriedObjects) {
    struct Case {
        const char* type;
        UnitSetup setup;
        Paths driven;
    };
    const Case cases[] = {
        {"Worker", {}, {{0, 0}, {0, 1}}},
        {"Worker", {true, false}, {{0, 0}}},
        {"SuperWorker", {}, {{0, 0}, {0, 1}, {0, 3}}},
        {"SuperWorker", {false, true}, {{0, 0}, {0, 1}}},
        {"Urn", {}, {{0, 0}, {0, 1}}},
        {"Priest", {}, {{0, 0}, {0, 1}}},
        {"SuperPriest", {}, {{0, 0}, {0, 1}}},
        {"Supervisor", {}, {{0, 0}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = MakeUnit(w, c.type, c.setup);
        w.flow.TraceSlots(kAnimationSlots);
        // The factors expect 30, 0 and 60. Ending with 1 after 0 shows that a stopped unit gets
        // its full speed back.
        for (const float factor : {0.5f, 0.0f, 1.0f}) {
            w.flow.ClearTrace();
            // The lambda takes auto& because each kind has a model class of its own, so the same
            // body is compiled for each of them.
            WithKind(w, unit, [&](auto& m) { m.applyAnimationSpeed(OVXX::N(factor)); });
            EXPECT_EQ(PartsCalled(w, unit, "animation.setPlaybackSpeed", "n:0, " + Num(60.0f * factor) + ")"), c.driven)
                << c.type << " " << factor;
            // The total must match as well. It catches a second call on a driven part and a call
            // on an object outside kAllParts, neither of which the list above shows.
            EXPECT_EQ(w.flow.TraceTexts("call animation.setPlaybackSpeed").size(), c.driven.size()) << c.type;
        }
    }
}

// playClip's mode and clip reach the character and the kind's carried
// objects; the explicit first keyframe only where the kind sets it.
TEST(UnitModelPlaybackClip, CarriedObjectsAndKeyFrames) {
    struct Case {
        const char* type;
        UnitSetup setup;
        bool characterOnly;
        bool hammer;
        Paths clip;
        Paths keyFrame;
    };
    // The hammer argument swaps the carried object: {0, 3} is played instead of {0, 1}, not along
    // with it. Asking for the character only wins over the hammer. The supervisor drives whip and
    // strap even then, and priests set the keyframe on the carried object alone.
    const Case cases[] = {
        {"Worker", {}, false, false, {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}}},
        {"Worker", {}, true, false, {{0, 0}}, {{0, 0}}},
        {"Worker", {true, false}, false, false, {{0, 0}}, {{0, 0}}},
        {"SuperWorker", {}, false, false, {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}}},
        {"SuperWorker", {}, false, true, {{0, 0}, {0, 3}}, {{0, 0}, {0, 3}}},
        {"SuperWorker", {}, true, true, {{0, 0}}, {{0, 0}}},
        {"SuperWorker", {false, true}, false, false, {{0, 0}}, {{0, 0}}},
        {"Urn", {}, false, false, {{0, 0}, {0, 1}}, {}},
        {"Urn", {}, true, false, {{0, 0}}, {}},
        {"Priest", {}, false, false, {{0, 0}, {0, 1}}, {{0, 1}}},
        {"Priest", {}, true, false, {{0, 0}}, {}},
        {"SuperPriest", {}, false, false, {{0, 0}, {0, 1}}, {{0, 1}}},
        {"Supervisor", {}, true, false, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = MakeUnit(w, c.type, c.setup);
        w.flow.TraceSlots(kAnimationSlots);
        // Clip 3 and mode 2 differ on purpose, so mixed-up arguments would show. The first
        // keyframe follows from the clip, 3 times 100.
        WithKind(w, unit, [&](auto& m) { PlayClip(m, 3, 2, c.characterOnly, c.hammer); });
        const std::string what = std::string(c.type) + (c.characterOnly ? " only" : "") + (c.hammer ? " hammer" : "");
        EXPECT_EQ(PartsCalled(w, unit, "animation.setPlaybackMode", "n:0, n:2)"), c.clip) << what;
        EXPECT_EQ(PartsCalled(w, unit, "animation.setCurrentClip", "n:0, n:3)"), c.clip) << what;
        EXPECT_EQ(PartsCalled(w, unit, "animation.setPlaybackKeyFrame", "n:0, n:300)"), c.keyFrame) << what;
        // Together with the line above this rules out a keyframe call with any value other than
        // 300.
        EXPECT_EQ(w.flow.TraceTexts("call animation.setPlaybackKeyFrame").size(), c.keyFrame.size()) << what;
        // Starting a clip must leave the speed as it is; that is the task of applyAnimationSpeed
        // alone.
        EXPECT_TRUE(w.flow.TraceTexts("call animation.setPlaybackSpeed").empty()) << what;
    }
}

// Playing the clip the character already plays: the worker, super worker
// and supervisor start it again, the urn carrier and priests go on.
TEST(UnitModelPlaybackClip, SameClipRestartsOrGoesOn) {
    // The number is the keyframe expected after the second play: 300 is the start of clip 3, 310
    // the place where it was left.
    const std::pair<const char*, float> cases[] = {{"Worker", 300}, {"SuperWorker", 300}, {"Supervisor", 300},
                                                   {"Urn", 310},    {"Priest", 310},      {"SuperPriest", 310}};
    for (const auto& [type, expected] : cases) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        WithKind(w, unit, [&](auto& m) { PlayClip(m, 3, 0, false); });
        // Moves the character ten keyframes into the clip. Without this step a restart and a
        // continued clip would both read 300.
        w.flow.SetPlaybackKeyFrame(mesh, 310);
        WithKind(w, unit, [&](auto& m) { PlayClip(m, 3, 0, false); });
        EXPECT_EQ(KeyFrameOf(w, unit, mesh), expected) << type;
    }
}

// "bAnimationDisable" true turns both functions off; false, a missing
// entry or an unbound peltoSave let them run.
TEST(UnitModelPlaybackDebug, AnimationDisable) {
    enum Switch { kTrue, kFalse, kMissing, kUnbound };
    for (const char* type : {"Worker", "SuperWorker", "Urn", "Priest", "SuperPriest", "Supervisor"}) {
        for (const Switch s : {kTrue, kFalse, kMissing, kUnbound}) {
            KindWorld w;
            Object* unit = w.Make(type);
            if (s == kTrue || s == kFalse) {
                // kMissing and kUnbound write no entry, so the model meets a dictionary without
                // the value or no function to ask.
                w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", s == kTrue);
            }
            // These pointers are static and outlive the world, so they are saved in every pass and
            // put back straight after the calls. Left null, they would change the passes and tests
            // that follow.
            const OVXX::PluginFunction dictionary = peltoSave::getSessionDictionaryFn;
            const OVXX::PluginFunction boolean = peltoSave::getSessionBoolFn;
            if (s == kUnbound) {
                peltoSave::getSessionDictionaryFn = nullptr;
                peltoSave::getSessionBoolFn = nullptr;
            }
            w.flow.TraceSlots(kAnimationSlots);
            // Each function is called once, so the checks expect exactly one speed call and one
            // clip call on the body, or none with the switch on.
            WithKind(w, unit, [&](auto& m) {
                m.applyAnimationSpeed(OVXX::N(0.5f));
                PlayClip(m, 4, 0, false);
            });
            peltoSave::getSessionDictionaryFn = dictionary;
            peltoSave::getSessionBoolFn = boolean;
            Object* mesh = KindWorld::Part(unit, {0, 0});
            EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh).size(), s == kTrue ? 0u : 1u) << type << s;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh).size(), s == kTrue ? 0u : 1u) << type << s;
            // With the switch on, the whole trace must be empty, which covers the carried objects
            // too.
            if (s == kTrue) {
                EXPECT_TRUE(w.flow.TraceTexts("call animation.").empty()) << type;
            }
        }
    }
}

// goToWaitingAnimation and goToWalking of the worker, super worker and urn
// carrier: a resistance in progress is taken up again (toResist), else the waiting or
// walking state; walking again from the waiting code tells CharacterAI.
TEST(UnitModelPlaybackReturn, WaitingAndWalking) {
    // The notice is the start of the trace line, "now " or "send ", so the test also fixes the
    // manner in which each kind tells CharacterAI.
    struct Kind {
        const char* type;
        const char* notice;  // how onStartWalking reaches CharacterAI
        bool saveHistory;
    };
    const Kind kinds[] = {{"Worker", "now ", true}, {"SuperWorker", "send ", false}, {"Urn", "now ", false}};
    for (const Kind& k : kinds) {
        {
            KindWorld w;
            Object* unit = w.Make(k.type);
            const std::string idle = w.State(unit);
            w.Set(unit, "bInTransitionToWalk", Arg::Boolean(true));
            // An id of 7 stands for a resistance in progress and -1 for none. Waiting sets code 2
            // and clears the transition flag even when the unit goes back to resisting.
            w.Set(unit, "nPowerResistanceId", Arg::Number(7));
            WithWalker(w, unit, [&](auto& m) { m.goToWaitingAnimation(); });
            w.flow.Tick();
            EXPECT_EQ(w.Var(unit, "nCharacterState"), "n:2") << k.type;
            EXPECT_EQ(w.Var(unit, "bInTransitionToWalk"), "b:0") << k.type;
            EXPECT_EQ(w.State(unit), "toResist") << k.type;

            // The same unit goes on without a resistance, so the same call now leads to the
            // waiting state.
            w.Set(unit, "nPowerResistanceId", Arg::Number(-1));
            WithWalker(w, unit, [&](auto& m) { m.goToWaitingAnimation(); });
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), "toWaitingAnim") << k.type;

            w.flow.ClearTrace();
            WithWalker(w, unit, [&](auto& m) { m.goToWalking(); });
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), "toWalking") << k.type;
            // Without a resistance the unit goes to "toWalking", and no onStartWalking notice may
            // appear in the trace up to here.
            EXPECT_TRUE(w.flow.TraceTexts(std::string(k.notice) + w.O(unit) + " CharacterAI.onStartWalking").empty());
        }
        // Code 2 is waiting and 1 is walking. Only the change from 2 to 1 is news to CharacterAI,
        // so a unit that already walks sends nothing.
        for (const float code : {2.0f, 1.0f}) {
            KindWorld w;
            Object* unit = w.Make(k.type);
            const std::string idle = w.State(unit);
            w.Set(unit, "nPowerResistanceId", Arg::Number(7));
            w.Set(unit, "nCharacterState", Arg::Number(code));
            // Cleared first, so that a true value afterwards can only come from goToWalking. Only
            // the worker sets it, and only from code 2.
            w.Set(unit, "bSaveHistory", Arg::Boolean(false));
            w.flow.ClearTrace();
            WithWalker(w, unit, [&](auto& m) { m.goToWalking(); });
            w.flow.Tick();
            const Texts told = w.flow.TraceTexts(std::string(k.notice) + w.O(unit) + " CharacterAI.onStartWalking");
            EXPECT_EQ(told.size(), code == 2.0f ? 1u : 0u) << k.type << code;
            if (std::string(k.type) != "Urn") {
                EXPECT_EQ(w.Var(unit, "bSaveHistory"), k.saveHistory && code == 2.0f ? "b:1" : "b:0") << k.type;
            }
            // The code becomes 1 from either start, although the pending resistance sends the unit
            // to "toResist" instead of the walking state.
            EXPECT_EQ(w.Var(unit, "nCharacterState"), "n:1") << k.type;
            EXPECT_EQ(w.State(unit), "toResist") << k.type;
        }
    }
}
