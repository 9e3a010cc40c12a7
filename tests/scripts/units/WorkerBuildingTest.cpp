// The workers' building: the worker's fade and hand-back, the super
// worker's hammer strokes and return to its queue, and every kind's end of
// the path.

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

// The unit walks a path object of its own.
Object* GivePath(KindWorld& w, Object* unit) {
    Object* path = w.flow.AddSceneObject(w.level.NextId());
    w.flow.SetVarOf(unit, "CharacterAI", "hCurrentPath", Arg::ObjectRef(path));
    return path;
}

size_t Unregistered(KindWorld& w, Object* unit, Object* path) {
    return w.flow.TraceTexts("send " + w.O(path) + " PathQueueManagerAI.onUnregisterCharacter(" + w.O(unit) + ")")
        .size();
}

size_t HandedBack(KindWorld& w, Object* unit) {
    return w.flow.TraceTexts("send " + w.O(unit) + " CharacterAI.onDestroy()").size();
}

// The opacity values set on the mesh, in order.
std::vector<float> Opacities(KindWorld& w, Object* mesh) {
    std::vector<float> out;
    for (const std::string& line : w.Calls("shape.setMeshOpacity", mesh)) {
        out.push_back(std::stof(line.substr(line.rfind("n:") + 2)));
    }
    return out;
}

}  // namespace

// The worker: code 4 ignores the start; otherwise sound 1, the queued
// unregistration, the flag kept and Building.
TEST(WorkerBuildingStart, Worker) {
    for (const float code : {4.0f, 1.0f, 2.0f}) {
        KindWorld w;
        Object* unit = w.Make("Worker");
        Object* path = GivePath(w, unit);
        const std::string idle = w.State(unit);
        w.Set(unit, "nCharacterState", Arg::Number(code));
        w.flow.TraceSlots({Slot::sound_play});
        w.flow.ClearTrace();
        w.flow.SendTo(unit, "CharacterWorkerAI", "onStartBuilding", {Arg::Boolean(true)});
        w.flow.Tick();
        const bool starts = code != 4.0f;
        EXPECT_EQ(w.State(unit), starts ? "Building" : idle) << code;
        EXPECT_EQ(w.flow.TraceTexts("call sound.play(" + w.O(unit) + ", n:1, ").size(), starts ? 1u : 0u) << code;
        EXPECT_EQ(Unregistered(w, unit, path), starts ? 1u : 0u) << code;
        EXPECT_EQ(w.Var(unit, "bBlockWithAddionalWorker"), starts ? "b:1" : "b:0") << code;
    }
}

// The worker's fade: stone and body at exactly 1 - ratio each frame on the
// in-game clock until the ratio reaches 1, then Idle, whose change hands
// the unit back once; a hidden stone keeps its opacity; no fade time ends
// the fade at once.
TEST(WorkerBuildingFade, OpacityThenOneHandBack) {
    for (const bool stone : {true, false}) {
        KindWorld w;
        Object* unit = w.Make("Worker");
        Object* body = KindWorld::Part(unit, {0, 0});
        Object* hStone = KindWorld::Part(unit, {0, 1});
        ASSERT_EQ(w.Var(unit, "hStone"), w.O(hStone));
        w.Set(unit, "bSecondaryObjectDisable", Arg::Boolean(!stone));
        w.Set(unit, "nTimeToFade", Arg::Number(0.5f));
        w.Enter(unit, "Building");
        const float start = w.flow.GetTotalTime();
        w.Set(unit, "nStartFadingTime", Arg::Number(start));
        w.flow.TraceSlots({Slot::shape_setMeshOpacity});
        w.flow.ClearTrace();
        // The frames of the fade; the hand-back's reset then restores the
        // look.
        std::vector<float> bodyValues;
        std::vector<float> stoneValues;
        for (int frames = 0; frames < 100; ++frames) {
            const size_t before = Opacities(w, body).size();
            w.flow.Tick();
            if (w.State(unit) != "Building") {
                break;
            }
            const std::vector<float> now = Opacities(w, body);
            if (now.size() == before) {
                // The ratio reached 1: the change to Idle is on its way.
                EXPECT_GE((w.flow.GetTotalTime() - start) / 0.5f, 1.0f);
                break;
            }
            const float ratio = (w.flow.GetTotalTime() - start) / 0.5f;
            EXPECT_NEAR(now.back(), 1.0f - ratio, 1e-5f) << frames;
            bodyValues.push_back(now.back());
            const std::vector<float> onStone = Opacities(w, hStone);
            stoneValues.push_back(onStone.empty() ? -1.0f : onStone.back());
        }
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "Idle");
        EXPECT_GE(bodyValues.size(), 28u);
        EXPECT_LE(bodyValues.size(), 31u);
        EXPECT_EQ(stoneValues, stone ? bodyValues : std::vector<float>(bodyValues.size(), -1.0f));
        EXPECT_EQ(HandedBack(w, unit), 1u);
    }
    for (const float fade : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        KindWorld w;
        Object* unit = w.Make("Worker");
        w.Set(unit, "nTimeToFade", Arg::Number(fade));
        w.Enter(unit, "Building");
        w.flow.ClearTrace();
        w.flow.Tick();
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), "Idle") << fade;
        EXPECT_EQ(HandedBack(w, unit), 1u) << fade;
    }
}

// The super worker: code 4 ignores the start, code 3 only keeps 5 for the
// release; otherwise the un-pop effect at the unit to the factory, then
// Building; onIdle goes Idle.
TEST(WorkerBuildingStart, SuperWorker) {
    for (const float code : {4.0f, 3.0f, 1.0f}) {
        KindWorld w;
        Object* unit = w.Make("SuperWorker");
        const std::string idle = w.State(unit);
        w.Set(unit, "nCharacterState", Arg::Number(code));
        w.Set(unit, "nPreviousStateInTsunami", Arg::Number(1));
        w.RunAsKind(unit, [&] {
            OVXX::object.setTranslation(w.flow.Host().H(AIModelManager::kHandleObject, unit), OVXX::N(3.0f),
                                        OVXX::N(4.0f), OVXX::N(5.0f), 0);
        });
        w.flow.ClearTrace();
        w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onStartBuilding");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), code == 1.0f ? "Building" : idle) << code;
        EXPECT_EQ(w.Number(unit, "nPreviousStateInTsunami"), code == 3.0f ? 5.0f : 1.0f) << code;
        EXPECT_EQ(
            w.flow
                .TraceTexts("send " + w.O(w.level.factory) + " CharacterFxManager.onTriggerUnPopFx(n:3, n:4, n:5, n:1)")
                .size(),
            code == 1.0f ? 1u : 0u)
            << code;
    }
    KindWorld w;
    Object* unit = w.Make("SuperWorker");
    w.Enter(unit, "workerWalking");
    w.flow.SendTo(unit, "CharacterSuperWorkerAI", "onIdle");
    w.flow.Tick();
    EXPECT_EQ(w.State(unit), "Idle");
}

// The super worker's strokes: one every nBuildCooldown of game time; a
// frozen unit does not strike and its next stroke comes nBuildCooldown
// after the thaw; a destroyed step cancels the building and takes no more
// strokes.
TEST(WorkerBuildingStrokes, CooldownFreezeAndDestroyedStep) {
    KindWorld w;
    Object* unit = w.Make("SuperWorker");
    Object* step = w.flow.AddSceneObject(w.level.NextId());
    w.Set(unit, "hCurrentBuildingSensor", Arg::ObjectRef(step));
    w.Set(unit, "nBuildCooldown", Arg::Number(0.5f));
    w.flow.AnswerVariable("BuildingStepAI", "bHasBeenDestroyed", Arg::Boolean(false), step);
    w.Enter(unit, "Building");
    w.Set(unit, "nNextBuildingTime", Arg::Number(w.flow.GetTotalTime() + 0.5f));
    w.flow.ClearTrace();
    const std::string stroke = "send " + w.O(step) + " BuildingStepAI.onCharacterEnter(" + w.O(unit) + ")";
    std::vector<float> times;
    const auto run = [&](float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            const size_t before = w.flow.TraceTexts(stroke).size();
            w.flow.Tick();
            if (w.flow.TraceTexts(stroke).size() > before) {
                times.push_back(w.flow.GetTotalTime());
            }
        }
    };
    const float t0 = w.flow.GetTotalTime();
    run(1.6f);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 0.5f, 0.04f);
    EXPECT_NEAR(times[0] - t0, 0.5f, 0.04f);
    // Frozen right after a stroke, for one second.
    while (w.flow.GetTotalTime() < times.back() + 0.05f) {
        run(1.0f / 60.0f);
    }
    AnswerCharacterAIState(w, "frozen");
    times.clear();
    run(1.0f);
    EXPECT_TRUE(times.empty());
    AnswerCharacterAIState(w, "Walking");
    const float thaw = w.flow.GetTotalTime();
    run(0.6f);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0] - thaw, 0.45f, 0.06f);

    // The step is destroyed: onCancelBuilding at the next stroke time.
    w.flow.AnswerVariable("BuildingStepAI", "bHasBeenDestroyed", Arg::Boolean(true), step);
    DeliveredEvents delivered(w);
    times.clear();
    run(0.6f);
    EXPECT_TRUE(times.empty());
    EXPECT_GE(delivered.Count("CharacterSuperWorkerAI.onCancelBuilding"), 1u);
}

// Leaving Building: back into the path queue at once with sensor ID 20
// unless berserk or dying (CharacterAI's flag, or the kind's own death,
// code 4, which the game's end sends alone) or taken back to its pool (no
// longer active); the stone shown, the hammer hidden and bConstruct
// cleared in every case.
TEST(WorkerBuildingLeave, SuperWorkerRejoinsItsQueue) {
    struct Case {
        bool berserk;
        bool dying;
        bool inItsDeath = false;
        bool active = true;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{false, false, true},
                         Case{false, false, false, false}}) {
        KindWorld w;
        Object* unit = w.Make("SuperWorker");
        Object* path = GivePath(w, unit);
        Object* stone = KindWorld::Part(unit, {0, 1});
        Object* hammer = KindWorld::Part(unit, {0, 3});
        ASSERT_EQ(w.Var(unit, "hStone"), w.O(stone));
        ASSERT_EQ(w.Var(unit, "hHammer"), w.O(hammer));
        w.Enter(unit, "Building");
        w.flow.SetVarOf(unit, "CharacterAI", "bBerserkerMode", Arg::Boolean(c.berserk));
        w.flow.SetVarOf(unit, "CharacterAI", "bDying", Arg::Boolean(c.dying));
        w.flow.SetVarOf(unit, "CharacterAI", "bConstruct", Arg::Boolean(true));
        w.flow.SetVarOf(unit, "CharacterAI", "bActive", Arg::Boolean(c.active));
        if (c.inItsDeath) {
            w.Set(unit, "nCharacterState", Arg::Number(4));
        }
        w.flow.TraceSlots({Slot::object_setVisible});
        w.flow.ClearTrace();
        w.Enter(unit, "Idle");
        const std::string what = std::string(c.berserk ? "berserk" : "") + (c.dying ? "dying" : "") +
                                 (c.inItsDeath ? "in its death" : "") + (c.active ? "" : "inactive");
        EXPECT_EQ(
            w.flow.TraceTexts("now " + w.O(path) + " PathQueueManagerAI.onRegisterCharacter(" + w.O(unit) + ", n:20)")
                .size(),
            c.berserk || c.dying || c.inItsDeath || !c.active ? 0u : 1u)
            << what;
        EXPECT_EQ(w.Calls("object.setVisible", stone), Texts{"call object.setVisible(" + w.O(stone) + ", b:1)"})
            << what;
        EXPECT_EQ(w.Calls("object.setVisible", hammer), Texts{"call object.setVisible(" + w.O(hammer) + ", b:0)"})
            << what;
        EXPECT_EQ(w.flow.VarOf(unit, "CharacterAI", "bConstruct"), "b:0") << what;
    }
}

// onEndPath per kind: workers leave their queue and are handed back, the
// urn carrier puts its urn down and leaves its queue, priests stay, the
// supervisor leaves its queue and starts flogging.
TEST(WorkerBuildingEndPath, PerKind) {
    struct Case {
        const char* type;
        const char* state;  // "" stays
        size_t unregistered;
        size_t handedBack;
    };
    const Case cases[] = {{"Worker", "Idle", 1, 1}, {"SuperWorker", "Idle", 1, 1}, {"Urn", "dyingForPuttingUrn", 1, 0},
                          {"Priest", "", 0, 0},     {"SuperPriest", "", 0, 0},     {"Supervisor", "toFlogging", 1, 0}};
    for (const Case& c : cases) {
        KindWorld w;
        Object* unit = w.Make(c.type);
        Object* path = GivePath(w, unit);
        if (std::string(c.type) != "Urn" && std::string(c.type) != "Supervisor") {
            w.Enter(unit, WalkingStateOf(c.type));
        }
        const std::string before = w.State(unit);
        w.flow.ClearTrace();
        w.flow.SendTo(unit, w.KindOf(unit), "onEndPath");
        w.flow.Tick();
        EXPECT_EQ(w.State(unit), c.state[0] != '\0' ? c.state : before) << c.type;
        EXPECT_EQ(Unregistered(w, unit, path), c.unregistered) << c.type;
        EXPECT_EQ(HandedBack(w, unit), c.handedBack) << c.type;
    }
}
