// The kind models' resistance reactions: which powers they brace against,
// the clip pairs, the intro and loop of toResist, the one-time countdown's
// duration, the stop, and the priests' resistance while waiting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "UnitModels.h"
#include "UnitReactions.h"
#include "support/ModelDefaults.h"
#include "support/UnitSettingsCheck.h"

using ScriptAPI::Slot;
using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

const char* const kWalkers[] = {"Worker", "SuperWorker", "Urn"};

// One frame of toResist's loop on the kind model.
void ResistFrame(KindWorld& w, Object* unit) {
    WithWalker(w, unit, [&](auto& m) { m.toResist_onLoop(); });
}

}  // namespace

// onPlayResistAnim: rain, the wave, a hit (super worker: building; urn:
// the urn on the ground) leave the unit as it is; otherwise the power is
// kept, the countdown marked (0 once, -1 lasting) and toResist entered.
TEST(UnitModelResistancePlay, IgnoredOrStarted) {
    struct Case {
        const char* type;
        float power;
        float code;
        bool onlyUrn;
        bool starts;
    };
    const Case cases[] = {
        {"Worker", 12, 1, false, false}, {"SuperWorker", 12, 1, false, false}, {"Urn", 12, 1, false, false},
        {"Worker", 9, 3, false, false},  {"Worker", 9, 4, false, false},       {"SuperWorker", 9, 5, false, false},
        {"Urn", 9, 4, false, false},     {"Urn", 9, 1, true, false},           {"Worker", 9, 1, false, true},
        {"Worker", 9, 5, false, true},   {"SuperWorker", 9, 2, false, true},   {"Urn", 9, 0, false, true},
    };
    for (const Case& c : cases) {
        for (const bool once : {false, true}) {
            KindWorld w;
            Object* unit = w.Make(c.type);
            const std::string idle = w.State(unit);
            const std::string what =
                std::string(c.type) + " power " + std::to_string(c.power) + " code " + std::to_string(c.code);
            w.Set(unit, "nCharacterState", Arg::Number(c.code));
            w.Set(unit, "bOnlyUrnActive", Arg::Boolean(c.onlyUrn));
            w.Set(unit, "nResistTime", Arg::Number(5));
            // The countdown's mark is written before toResist runs.
            WithWalker(w, unit, [&](auto& m) {
                const OVXX::AIVariable arguments[] = {OVXX::N(c.power), OVXX::B(once)};
                m.onPlayResistAnim(2, arguments);
            });
            EXPECT_EQ(w.Number(unit, "nPowerResistanceId"), c.starts ? c.power : -1.0f) << what;
            EXPECT_EQ(w.Number(unit, "nResistTime"), !c.starts ? 5.0f : once ? 0.0f : -1.0f) << what;
            w.flow.Tick();
            EXPECT_EQ(w.State(unit) == idle, !c.starts) << what << " " << w.State(unit);
        }
    }
}

// The clip pair (intro, loop) by power while walking, the not-walking pair
// otherwise, and the speed: the walking factor while walking, 1 otherwise.
TEST(UnitModelResistanceClips, PairPerPower) {
    struct Row {
        Arg power;
        float worker[2];
        float urn[2];
    };
    const Row rows[] = {
        {Arg::Number(6), {27, 21}, {26, 20}},  {Arg::Number(8), {27, 21}, {26, 20}},
        {Arg::Number(3), {27, 21}, {26, 20}},  {Arg::Number(11), {29, 25}, {28, 24}},
        {Arg::Number(7), {29, 25}, {28, 24}},  {Arg::Number(10), {-1, 23}, {-1, 22}},
        {Arg::Number(9), {32, 31}, {31, 30}},  {Arg::Number(2), {-1, 24}, {-1, 23}},
        {Arg::Number(4), {-1, 9}, {-1, 9}},    {Arg::Number(1), {-1, 26}, {-1, 25}},
        {Arg::Number(13), {-1, 26}, {-1, 25}}, {Arg::Text("9"), {-1, 26}, {-1, 25}},
    };
    enum Code { kWalking, kWaiting, kBuilding };
    for (const char* type : kWalkers) {
        for (const Row& row : rows) {
            for (const Code code : {kWalking, kWaiting, kBuilding}) {
                KindWorld w;
                Object* unit = w.Make(type);
                Object* mesh = KindWorld::Part(unit, {0, 0});
                const bool urn = std::string(type) == "Urn";
                w.Set(unit, "nCharacterState", Arg::Number(code == kWalking ? 1.0f : code == kWaiting ? 2.0f : 5.0f));
                w.Set(unit, "nWalkingAnimSpeed", Arg::Number(1.5f));
                w.flow.TraceSlots({Slot::animation_setPlaybackSpeed});
                w.flow.ClearTrace();
                WithWalker(w, unit, [&](auto& m) {
                    const OVXX::AIVariable power =
                        row.power.kind == Arg::kNumber ? OVXX::N(row.power.number) : OVXX::S("9");
                    m.startResistAnimation(power);
                });
                const float* pair = urn ? row.urn : row.worker;
                const Texts expected =
                    code == kWalking ? Texts{Num(pair[0]), Num(pair[1])} : Texts{"n:-1", urn ? "n:25" : "n:26"};
                const std::string what = std::string(type) + " " + std::to_string(code) + " " + expected[1];
                EXPECT_EQ(w.flow.ItemsOf(unit, w.KindOf(unit), "tCurrentResistAnimClips"), expected) << what;
                EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh),
                          Texts{"call animation.setPlaybackSpeed(" + w.O(mesh) + ", n:0, " +
                                Num(code == kWalking ? 90 : 60) + ")"})
                    << what;
            }
        }
    }
}

// A walking worker in a blizzard: walking told first (it was in its
// transition), 32 once up to its exact end, then 31 looping in Idle; the
// stop walks it again through the transition after 31.
TEST(UnitModelResistanceTrace, BlizzardIntroLoopAndStop) {
    for (const char* type : kWalkers) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        const bool urn = std::string(type) == "Urn";
        const float intro = urn ? 31 : 32;
        const float loop = urn ? 30 : 31;
        w.Set(unit, "nCharacterState", Arg::Number(1));
        w.Set(unit, "bInTransitionToWalk", Arg::Boolean(true));
        w.flow.TraceSlots({Slot::animation_setCurrentClip});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(9), Arg::Boolean(false)});
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "toResist") << type;
        EXPECT_EQ(w.flow.TraceTexts(NoticeOf(type) + w.O(unit) + " CharacterAI.onStartWalking").size(), 1u) << type;
        EXPECT_EQ(w.Var(unit, "bInTransitionToWalk"), "b:0") << type;
        EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(intro)) << type;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), Texts{Clip(w, mesh, intro)}) << type;
        // Past the end is not the end: the comparison is exact.
        for (const float key : {LastKeyFrame(intro) - 1, LastKeyFrame(intro) + 1}) {
            w.flow.SetPlaybackKeyFrame(mesh, key);
            ResistFrame(w, unit);
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), intro) << type << key;
        }
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(intro));
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), IdleOf(type)) << type;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), loop) << type;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh).back(), Clip(w, mesh, loop)) << type;
        EXPECT_EQ(w.Number(unit, "nResistTime"), -1.0f) << type;

        w.flow.SendTo(unit, w.KindOf(unit), "onStopResistAnim", {Arg::Number(9)});
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.Number(unit, "nPowerResistanceId"), -1.0f) << type;
        EXPECT_EQ(w.State(unit), "toWalking") << type;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), urn ? 32.0f : 33.0f) << type;
    }
}

// A one-time resistance: a rift gives the loop at the first frame, the
// loop clip's duration and resist; a loop clip without a duration gets the
// minimum; a waiting unit resists everything with the not-walking loop and
// no intro; without animation the intro is skipped.
TEST(UnitModelResistanceTrace, OneTimeDurations) {
    struct Case {
        const char* type;
        float code;
        float power;
        bool disabled;
        float loop;
        bool fromTable;  // htResistanceDuration has the loop clip
    };
    const Case cases[] = {
        {"Worker", 1, 10, false, 23, true}, {"SuperWorker", 1, 10, false, 23, true}, {"Urn", 1, 10, false, 22, true},
        {"Worker", 2, 9, false, 26, true},  {"Urn", 2, 6, false, 25, true},          {"Worker", 1, 4, false, 9, true},
        {"Worker", 1, 2, false, 24, false}, {"Worker", 1, 9, true, 31, false},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        const std::string what = std::string(c.type) + " " + std::to_string(c.power) + " " + std::to_string(c.loop);
        w.Set(unit, "nCharacterState", Arg::Number(c.code));
        w.Set(unit, "nResistOnceMinDuration", Arg::Number(0.75f));
        w.level.SetSessionBool("DebugConfiguration", "bAnimationDisable", c.disabled);
        w.flow.TraceSlots({Slot::animation_setCurrentClip});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(c.power), Arg::Boolean(true)});
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "resist") << what;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), c.loop) << what;
        EXPECT_EQ(w.Calls("animation.setCurrentClip", mesh), c.disabled ? Texts{} : Texts{Clip(w, mesh, c.loop)})
            << what;
        // The durations onInit computed, under the loop clip's text.
        const std::string key = Num(c.loop).substr(2);
        const std::string entry = w.flow.AtOf(unit, w.KindOf(unit), "htResistanceDuration", key);
        EXPECT_EQ(entry.empty(), !c.fromTable) << what;
        const float expected = c.fromTable ? std::stof(entry.substr(2)) : 0.75f;
        // One frame of the countdown has run.
        EXPECT_NEAR(w.Number(unit, "nResistTime"), expected - FlowModelHost::kFrame, 1e-3) << what;
        EXPECT_GT(expected, 0.5f) << what;
    }
}

// A new resistance while the intro plays starts again with the new pair:
// the new intro, or the new loop at once without one.
TEST(UnitModelResistanceTrace, NewPowerDuringIntro) {
    for (const char* type : kWalkers) {
        KindWorld w;
        Object* unit = w.Make(type);
        Object* mesh = KindWorld::Part(unit, {0, 0});
        const bool urn = std::string(type) == "Urn";
        w.Set(unit, "nCharacterState", Arg::Number(1));
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(9), Arg::Boolean(false)});
        w.flow.Tick();
        w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(urn ? 31 : 32) - 5);
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(8), Arg::Boolean(false)});
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "toResist") << type;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), urn ? 26.0f : 27.0f) << type;
        EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(urn ? 26 : 27)) << type;
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(10), Arg::Boolean(true)});
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "resist") << type;
        EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), urn ? 22.0f : 23.0f) << type;
    }
}

// onStopResistAnim: ignored at the kind's codes (the super worker forgets
// the power anyway), changes no state while CharacterAI is frozen nor at
// other codes; code 1 walks, 2 waits.
TEST(UnitModelResistanceStop, PerCode) {
    struct Case {
        const char* type;
        Arg code;
        bool frozen;
        bool onlyUrn;
        bool cleared;
        const char* state;  // "" unchanged
    };
    const Case cases[] = {
        {"Worker", Arg::Number(0), false, false, false, ""},
        {"Worker", Arg::Number(3), false, false, false, ""},
        {"Worker", Arg::Number(4), false, false, false, ""},
        {"SuperWorker", Arg::Number(0), false, false, true, ""},
        {"SuperWorker", Arg::Number(5), false, false, true, ""},
        {"SuperWorker", Arg::Number(4), false, false, true, ""},
        {"Urn", Arg::Number(3), false, false, false, ""},
        {"Urn", Arg::Number(1), false, true, false, ""},
        {"Urn", Arg::Number(0), false, false, true, ""},
        {"Worker", Arg::Number(1), true, false, true, ""},
        {"Urn", Arg::Number(2), true, false, true, ""},
        {"Worker", Arg::Number(5), false, false, true, ""},
        {"Worker", Arg::Number(1), false, false, true, "toWalking"},
        {"SuperWorker", Arg::Number(1), false, false, true, "toWalking"},
        {"Urn", Arg::Number(1), false, false, true, "toWalking"},
        {"Worker", Arg::Number(2), false, false, true, "toWaitingAnim"},
        {"Urn", Arg::Number(2), false, false, true, "toWaitingAnim"},
    };
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        const std::string idle = w.State(unit);
        const std::string what = std::string(c.type) + " " + (c.frozen ? "frozen " : "") + c.state;
        AnswerCharacterAIState(w, c.frozen ? "frozen" : "Walking");
        w.Set(unit, "nCharacterState", c.code);
        w.Set(unit, "bOnlyUrnActive", Arg::Boolean(c.onlyUrn));
        w.Set(unit, "nPowerResistanceId", Arg::Number(9));
        // After a resist loop: toWalking plays its transition.
        w.Set(unit, "nCurrentClipIndex", Arg::Number(std::string(c.type) == "Urn" ? 20.0f : 21.0f));
        w.flow.SendTo(unit, w.KindOf(unit), "onStopResistAnim", {Arg::Number(9)});
        w.flow.Tick();
        EXPECT_EQ(w.Number(unit, "nPowerResistanceId"), c.cleared ? -1.0f : 9.0f) << what;
        EXPECT_EQ(w.State(unit), c.state[0] == '\0' ? idle : c.state) << what;
    }
}

// The priests' resistance while waiting: speed 1, clip 22 once with the
// staff, up to its end (or past it), then 23 looping in PriestIdle.
TEST(UnitModelResistancePriests, ResistWait) {
    for (const char* type : {"Priest", "SuperPriest"}) {
        for (const float end : {0.0f, 3.0f}) {
            KindWorld w;
            Object* unit = w.Make(type);
            Object* mesh = KindWorld::Part(unit, {0, 0});
            Object* staff = KindWorld::Part(unit, {0, 1});
            w.flow.TraceSlots({Slot::animation_setCurrentClip, Slot::animation_setPlaybackSpeed});
            w.flow.ClearTrace();
            w.Enter(unit, "toResistWait");
            EXPECT_EQ(w.Calls("animation.setPlaybackSpeed", mesh),
                      Texts{"call animation.setPlaybackSpeed(" + w.O(mesh) + ", n:0, n:60)"})
                << type;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", staff), Texts{Clip(w, staff, 22)}) << type;
            EXPECT_EQ(w.Number(unit, "nCurrentAnimClipLastFrame"), LastKeyFrame(22)) << type;
            w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(22) - 1);
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), "toResistWait") << type;
            w.flow.SetPlaybackKeyFrame(mesh, LastKeyFrame(22) + end);
            w.flow.Tick();
            w.flow.Tick();
            EXPECT_EQ(w.State(unit), "PriestIdle") << type << end;
            EXPECT_EQ(w.Number(unit, "nCurrentClipIndex"), 23.0f) << type;
            EXPECT_EQ(w.Calls("animation.setCurrentClip", staff).back(), Clip(w, staff, 23)) << type;
        }
    }
}

// tCurrentResistAnimClips must hold two items: a shorter table is filled
// to two (one warning); the pack builder's check refuses less than two.
TEST(UnitModelResistanceClips, TwoItems) {
    for (const char* type : kWalkers) {
        KindWorld w;
        Object* unit = w.Make(type);
        w.RunAsKind(unit, [&] {
            OVXX::AIModel model;
            OVXX::table.empty(model.GetVariable(OVXX::S("tCurrentResistAnimClips")));
        });
        w.Set(unit, "nCharacterState", Arg::Number(1));
        w.level.ClearLog();
        w.flow.SendTo(unit, w.KindOf(unit), "onPlayResistAnim", {Arg::Number(9), Arg::Boolean(false)});
        w.flow.Tick();
        const bool urn = std::string(type) == "Urn";
        EXPECT_EQ(w.flow.ItemsOf(unit, w.KindOf(unit), "tCurrentResistAnimClips"),
                  (Texts{urn ? "n:31" : "n:32", urn ? "n:30" : "n:31"}))
            << type;
        EXPECT_EQ(w.level.Log(LogRecorder::kWarning).size(), 1u) << type;
    }
    const auto check = [](const std::string& text) {
        model_defaults::Defaults defaults;
        std::string error;
        EXPECT_TRUE(model_defaults::Parse(text, &defaults, &error)) << error;
        return unit_settings::Check(defaults, &error) ? std::string() : error;
    };
    EXPECT_EQ(check("model CharacterWorkerAI\ntCurrentResistAnimClips -1 26\n"), "");
    EXPECT_EQ(check("model CharacterUrn\ntCurrentResistAnimClips 26\n"),
              "CharacterUrn.tCurrentResistAnimClips should hold two numbers (intro and loop clip)");
    EXPECT_EQ(check("model CharacterSuperWorkerAI\nnResistOnceMinDuration 1\n"),
              "CharacterSuperWorkerAI.tCurrentResistAnimClips should hold two numbers (intro and loop clip)");
    model_defaults::Defaults reviewed;
    std::string error;
    ASSERT_TRUE(model_defaults::Load(&reviewed, &error)) << error;
    EXPECT_TRUE(unit_settings::Check(reviewed, &error)) << error;
}
