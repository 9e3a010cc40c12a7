// The kind models' reactions to water: the wet look, the wave's catch and
// release, the supervisor's recovery turn and the thaw.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitModels.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

constexpr const char* kWaterTypes[] = {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn"};

// The unit's global rotation, each angle rounded to 1e-3.
std::vector<float> Rotation(KindWorld& w, Object* unit) {
    std::vector<float> out;
    w.RunAsKind(unit, [&] {
        const OVXX::AIResults<3> r =
            OVXX::object.getRotation(w.flow.Host().H(AIModelManager::kHandleObject, unit), OVXX::N(0.0f));
        for (int i = 0; i < 3; ++i) {
            out.push_back(std::round(r[i].ToNumber() * 1000.0f) / 1000.0f);
        }
    });
    return out;
}

void Rotate(KindWorld& w, Object* unit, float x, float y, float z) {
    w.RunAsKind(unit, [&] {
        OVXX::object.setRotation(w.flow.Host().H(AIModelManager::kHandleObject, unit), OVXX::N(x), OVXX::N(y),
                                 OVXX::N(z), OVXX::N(0.0f));
    });
}

// Writes items of the kind's tOrientationTsunami: entry then release.
void Orientations(KindWorld& w, Object* unit, const std::vector<float>& six) {
    WithKind(w, unit, [&](auto& m) {
        const Value t = m.GetVariable(OVXX::S("tOrientationTsunami"));
        OVXX::table.setRangeAt(t, OVXX::N(0.0f), OVXX::N(six[0]), OVXX::N(six[1]), OVXX::N(six[2]), OVXX::N(six[3]),
                               OVXX::N(six[4]), OVXX::N(six[5]));
    });
}

Texts Looks(KindWorld& w) {
    Texts out;
    for (const std::string& line : w.flow.TraceTexts("call shape.overrideMesh")) {
        out.push_back(line.substr(std::string("call shape.overrideMesh").size()));
    }
    return out;
}

std::string Wet(const std::string& o) {
    return "MaterialSpecular(" + o + ", n:0.55, n:0.6, n:0.7, n:1)";
}
std::string WetFactors(const std::string& o) {
    return "SubsetMaterialSpecularFactors(" + o + ", n:0, n:0.8, n:100)";
}
std::string Dry(const std::string& o) {
    return "MaterialSpecular(" + o + ", n:0, n:0, n:0, n:1)";
}
std::string DryFactors(const std::string& o) {
    return "SubsetMaterialSpecularFactors(" + o + ", n:0, n:0, n:1)";
}

}  // namespace

// The wet look per kind, objects in the kind's order, and the dry look
// back: a worker whose stone is hidden changes only the body, an urn
// carrier with only the urn left only the urn.
TEST(UnitWaterWet, LookPerKind) {
    struct Case {
        const char* type;
        const char* flag;    // set true; "" none
        const char* second;  // the second object's variable; "" none
        bool secondFirst;    // the second object comes first (the urn)
        bool factorsFirst;   // the second object's factors call first
    };
    const Case cases[] = {{"Supervisor", "", "", false, false},
                          {"Priest", "", "", false, false},
                          {"SuperPriest", "", "", false, false},
                          {"Worker", "", "hStone", false, false},
                          {"Worker", "bSecondaryObjectDisable", "", false, false},
                          {"SuperWorker", "", "hStone", false, true},
                          {"Urn", "", "hCharacter", false, false},
                          {"Urn", "bOnlyUrnActive", "", false, false}};
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        const std::string what = std::string(c.type) + " " + c.flag;
        if (c.flag[0] != '\0') {
            w.Set(unit, c.flag, Arg::Boolean(true));
        }
        const bool urn = std::string(c.type) == "Urn";
        const std::string first = urn ? w.Var(unit, "hUrn") : w.Var(unit, "hCharacter");
        ASSERT_NE(first, "nil") << what;
        w.flow.TraceSlots(
            {Slot::shape_overrideMeshMaterialSpecular, Slot::shape_overrideMeshSubsetMaterialSpecularFactors});
        for (const bool wet : {true, false}) {
            w.flow.ClearTrace();
            w.flow.SendTo(unit, w.KindOf(unit), wet ? "onStartWet" : "onStopWet");
            w.flow.Tick();
            Texts expected = {wet ? Wet(first) : Dry(first), wet ? WetFactors(first) : DryFactors(first)};
            if (c.second[0] != '\0') {
                const std::string o = w.Var(unit, c.second);
                ASSERT_NE(o, "nil") << what;
                Texts more = {wet ? Wet(o) : Dry(o), wet ? WetFactors(o) : DryFactors(o)};
                if (c.factorsFirst) {
                    std::swap(more[0], more[1]);
                }
                expected.insert(expected.end(), more.begin(), more.end());
            }
            EXPECT_EQ(Looks(w), expected) << what << (wet ? " wet" : " dry");
        }
    }
}

// The wave's codes per kind, each kind's guard, the worker's sound 10, the
// supervisor's entry rotation; an urn carrier with only the urn left is not
// caught. The worker and the urn carrier write 4, then their bracing state
// writes 3 on entry, so a second entry saves 3.
TEST(UnitWaterTsunami, EntryCodesAndGuards) {
    struct Case {
        const char* type;
        float code;
        float guard;
    };
    const Case cases[] = {{"Supervisor", 3, 4}, {"Priest", 4, 5},      {"SuperPriest", 4, 5},
                          {"Worker", 3, 4},     {"SuperWorker", 3, 4}, {"Urn", 3, 4}};
    for (const Case& c : cases) {
        for (const bool guarded : {false, true}) {
            KindWorld w;
            Object* unit = w.Make(c.type);
            const std::string what = std::string(c.type) + (guarded ? " guarded" : "");
            const std::string idle = w.State(unit);
            w.Set(unit, "nCharacterState", Arg::Number(guarded ? c.guard : 1.0f));
            w.Set(unit, "nPreviousStateInTsunami", Arg::Number(-7));
            Rotate(w, unit, 10, 20, 30);
            w.flow.TraceSlots({Slot::sound_play});
            w.flow.SendTo(unit, w.KindOf(unit), "onEnterTsunami");
            w.flow.Tick();
            w.flow.Tick();
            EXPECT_EQ(w.Number(unit, "nCharacterState"), guarded ? c.guard : c.code) << what;
            EXPECT_EQ(w.Number(unit, "nPreviousStateInTsunami"), guarded ? -7.0f : 1.0f) << what;
            EXPECT_EQ(w.State(unit), guarded ? idle : "toTsunamiResist") << what;
            const bool worker = std::string(c.type) == "Worker";
            EXPECT_EQ(w.flow.TraceTexts("call sound.play(" + w.O(unit) + ", n:10").size(), worker && !guarded ? 1u : 0u)
                << what;
            if (std::string(c.type) == "Supervisor" && !guarded) {
                const Texts items = w.flow.ItemsOf(unit, w.KindOf(unit), "tOrientationTsunami");
                ASSERT_EQ(items.size(), 6u);
                EXPECT_EQ(Texts(items.begin(), items.begin() + 3), (Texts{"n:10", "n:20", "n:30"}));
            }
            if (!guarded && (worker || std::string(c.type) == "Urn")) {
                w.flow.SendTo(unit, w.KindOf(unit), "onEnterTsunami");
                w.flow.Tick();
                EXPECT_EQ(w.Number(unit, "nPreviousStateInTsunami"), 3.0f) << what;
                EXPECT_EQ(w.State(unit), "toTsunamiResist") << what;
            }
        }
    }
    KindWorld w;
    Object* urn = w.Make("Urn");
    w.Set(urn, "bOnlyUrnActive", Arg::Boolean(true));
    w.Set(urn, "nCharacterState", Arg::Number(1));
    w.flow.SendTo(urn, "CharacterUrn", "onEnterTsunami");
    w.flow.Tick();
    EXPECT_EQ(w.Number(urn, "nCharacterState"), 1.0f);
}

// The supervisor's release: the rotation into items 3-5, then by the saved
// code a recovery state or none; at code 4 nothing.
TEST(UnitWaterTsunami, SupervisorExit) {
    struct Case {
        float state;
        float previous;
        const char* next;  // "" stays
    };
    const Case cases[] = {{3, 1, "fromTsunamiToWalking"}, {3, 2, "fromTsunamiToFlogging"}, {3, 3, ""}, {4, 1, ""}};
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make("Supervisor");
        const std::string before = w.State(unit);
        Orientations(w, unit, {1, 2, 3, 4, 5, 6});
        w.Set(unit, "nCharacterState", Arg::Number(c.state));
        w.Set(unit, "nPreviousStateInTsunami", Arg::Number(c.previous));
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(1e6f));  // the recovery lasts
        Rotate(w, unit, 40, 50, 60);
        w.flow.SendTo(unit, "CharacterSupervisorAI", "onExitTsunami");
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), c.next[0] != '\0' ? c.next : before) << c.state << " " << c.previous;
        const bool acts = c.state != 4;
        EXPECT_EQ(w.flow.ItemsOf(unit, "CharacterSupervisorAI", "tOrientationTsunami"),
                  acts ? (Texts{"n:1", "n:2", "n:3", "n:40", "n:50", "n:60"})
                       : (Texts{"n:1", "n:2", "n:3", "n:4", "n:5", "n:6"}))
            << c.state << " " << c.previous;
    }
}

namespace {

// A supervisor in the recovery state, its onEnter's work done by hand:
// clip 3 (keyframes 300 to 323), the state ending at 323, released at
// (0, 90, 0) after being caught at (0, 30, 60).
struct Recovery {
    KindWorld w;
    Object* unit = nullptr;
    Object* mesh = nullptr;

    explicit Recovery(const char* state) {
        unit = w.Make("Supervisor");
        mesh = KindWorld::Part(unit, {0, 0});
        Orientations(w, unit, {0, 30, 60, 0, 90, 0});
        w.Enter(unit, state);
        // The recovery clip's entry replaced by clip 3 at its first frame.
        w.Set(unit, "nCurrentClipIndex", Arg::Number(3));
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(323));
        w.flow.SetPlaybackKeyFrame(mesh, 300);
    }
};

}  // namespace

// The turn from the release rotation to the entry one by the clip's ratio;
// at the last keyframe exactly the entry rotation, then walking (with
// CharacterAI.onStartWalking first) or flogging.
TEST(UnitWaterTsunami, SupervisorRecoveryTurn) {
    for (const std::string state : {"fromTsunamiToWalking", "fromTsunamiToFlogging"}) {
        Recovery r(state.c_str());
        EXPECT_EQ(Rotation(r.w, r.unit), (std::vector<float>{0, 90, 0})) << state;
        r.w.flow.SetPlaybackKeyFrame(r.mesh, 311.5f);
        r.w.flow.Tick();
        EXPECT_EQ(Rotation(r.w, r.unit), (std::vector<float>{0, 60, 30})) << state;
        EXPECT_EQ(r.w.State(r.unit), state);
        r.w.flow.ClearTrace();
        r.w.flow.SetPlaybackKeyFrame(r.mesh, 323);
        r.w.flow.Tick();
        EXPECT_EQ(Rotation(r.w, r.unit), (std::vector<float>{0, 30, 60})) << state;
        const bool walking = state == "fromTsunamiToWalking";
        EXPECT_EQ(r.w.flow.TraceTexts("send " + r.w.O(r.unit) + " CharacterAI.onStartWalking").size(),
                  walking ? 1u : 0u);
        r.w.flow.Tick();
        EXPECT_EQ(r.w.State(r.unit), walking ? "supervisorWalking" : "flogging");
    }
}

// Without animation the clock runs the turn over 60 keyframes a second; a
// clip whose last keyframe equals its first gives ratio 1; a keyframe that
// is not a number changes nothing, with an error.
TEST(UnitWaterTsunami, SupervisorRecoveryClockFlatClipAndBadKeyFrame) {
    {
        KindWorld w;
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
        Object* unit = w.Make("Supervisor");
        Orientations(w, unit, {0, 30, 60, 0, 90, 0});
        w.Set(unit, "nFlogTime", Arg::Number(0));
        w.Set(unit, "nCurrentAnimClipLastFrame", Arg::Number(60));
        w.Enter(unit, "fromTsunamiToFlogging");
        const float t = w.Number(unit, "nFlogTime");
        EXPECT_GT(t, 0.0f);
        const std::vector<float> r = Rotation(w, unit);
        EXPECT_NEAR(r[1], 90.0f - 60.0f * t, 0.01f);
        w.flow.RunFor(1.1f);
        EXPECT_EQ(w.State(unit), "flogging");
        EXPECT_EQ(Rotation(w, unit), (std::vector<float>{0, 30, 60}));
    }
    {
        Recovery r("fromTsunamiToWalking");
        r.w.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMin, [](i32, const Value*, Value* out) {
            out[0] = Value::MakeNumber(300);
            return 1;
        });
        r.w.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMax, [](i32, const Value*, Value* out) {
            out[0] = Value::MakeNumber(300);
            return 1;
        });
        r.w.flow.Tick();
        EXPECT_EQ(Rotation(r.w, r.unit), (std::vector<float>{0, 30, 60}));
        EXPECT_EQ(r.w.State(r.unit), "fromTsunamiToWalking");
    }
    {
        Recovery r("fromTsunamiToWalking");
        r.w.flow.Tick();
        r.w.level.ClearLog();
        r.w.flow.OverrideSlot(Slot::animation_getPlaybackKeyFrame, [](i32, const Value*, Value* out) {
            out[0] = Value::MakeNumber(NAN);
            return 1;
        });
        Rotate(r.w, r.unit, 1, 2, 3);
        r.w.flow.Tick();
        EXPECT_EQ(Rotation(r.w, r.unit), (std::vector<float>{1, 2, 3}));
        EXPECT_FALSE(r.w.level.Log(LogRecorder::kError).empty());
        EXPECT_EQ(r.w.State(r.unit), "fromTsunamiToWalking");
    }
}

// The priests' release: the warning line, then walking with a restart,
// waiting, or the protection; at code 5 nothing.
TEST(UnitWaterTsunami, PriestsExit) {
    struct Case {
        float previous;
        float resistance;
        const char* state;
        float code;
        bool restart;
    };
    // code -1: left to the state's own onEnter. The resist walk restarts the
    // walk on entry, so its flag is already cleared.
    const Case cases[] = {{1, -1, "toWalkingAnim", -1, true},
                          {1, 3, "resistWalking", 1, false},
                          {2, -1, "toWaitingAnim", 2, false},
                          {2, 3, "toResistWait", 2, false},
                          {6, -1, "toProtectAnim", -1, false}};
    for (const std::string type : {"Priest", "SuperPriest"}) {
        for (const Case& c : cases) {
            KindWorld w;
            Object* unit = w.Make(type);
            const std::string what = type + " " + std::to_string(c.previous) + " " + std::to_string(c.resistance);
            w.flow.SetVarOf(unit, "CharacterAI", "nCharacterIndex", Arg::Number(7));
            w.Set(unit, "nCharacterState", Arg::Number(4));
            w.Set(unit, "nPreviousStateInTsunami", Arg::Number(c.previous));
            w.Set(unit, "nPowerResistanceId", Arg::Number(c.resistance));
            w.Set(unit, "bHasToRestart", Arg::Boolean(false));
            w.level.ClearLog();
            w.flow.SendTo(unit, w.KindOf(unit), "onExitTsunami");
            w.flow.Tick();
            EXPECT_EQ(w.level.Log(LogRecorder::kWarning),
                      (Texts{"7) Previous State in Tsunami: " + std::to_string(static_cast<int>(c.previous))}))
                << what;
            EXPECT_EQ(w.State(unit), c.state) << what;
            if (c.code >= 0) {
                EXPECT_EQ(w.Number(unit, "nCharacterState"), c.code) << what;
            }
            EXPECT_EQ(w.Var(unit, "bHasToRestart"), c.restart ? "b:1" : "b:0") << what;
        }
        KindWorld w;
        Object* unit = w.Make(type);
        const std::string idle = w.State(unit);
        w.Set(unit, "nCharacterState", Arg::Number(5));
        w.Set(unit, "nPreviousStateInTsunami", Arg::Number(1));
        w.level.ClearLog();
        w.flow.SendTo(unit, w.KindOf(unit), "onExitTsunami");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), idle);
        EXPECT_TRUE(w.level.Log(LogRecorder::kWarning).empty());
    }
}

// The thaw: priests walk again (CharacterAI.onStartWalking at once) from
// codes 1 and 2, protect otherwise, ignore it at 5; the supervisor walks on
// from code 1 (walking or waiting) and stays otherwise. At code 1 the walk-resuming state goes straight on to walking and
// tells CharacterAI itself too.
TEST(UnitWaterThaw, PriestsAndSupervisor) {
    struct Case {
        const char* type;
        float code;
        const char* state;  // "" stays
        size_t walks;
    };
    const Case cases[] = {{"Priest", 1, "PriestWalking", 2},
                          {"Priest", 2, "toWalkingAnim", 1},
                          {"SuperPriest", 1, "PriestWalking", 2},
                          {"SuperPriest", 3, "toProtectAnim", 0},
                          {"Priest", 0, "toProtectAnim", 0},
                          {"SuperPriest", 5, "", 0},
                          {"Supervisor", 1, "supervisorWalking", 0},
                          {"Supervisor", 2, "", 0},
                          {"Supervisor", 3, "", 0}};
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        const std::string idle = w.State(unit);
        const std::string what = std::string(c.type) + " " + std::to_string(c.code);
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onEndFrozen");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), c.state[0] != '\0' ? c.state : idle) << what;
        EXPECT_EQ(w.flow.TraceTexts("now " + w.O(unit) + " CharacterAI.onStartWalking()").size(), c.walks) << what;
        if (std::string(c.type) == "Supervisor") {
            // Walking or waiting in its queue, it walks on: its walk is
            // started again, as at the queue's restart.
            EXPECT_EQ(w.Number(unit, "nCharacterState"), c.code) << what;
            EXPECT_EQ(w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onStartWalking()").size(),
                      c.code == 1.0f ? 1u : 0u)
                << what;
        }
    }
}
