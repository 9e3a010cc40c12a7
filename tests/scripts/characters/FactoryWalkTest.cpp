// The factory's per-frame walk of the units along their paths and its
// bookkeeping handlers: sounds paused with the game, the restart watchdog,
// dead units, siege tower paths and the paths still to report.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "UnitWorld.h"
#include "characters/CharacterAI.h"
#include "characters/CharacterFactoryAI.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// A walking worker on P1 (x = 0 to 20): launched at factor 0, then put at
// 0.95 with a path speed of 0.1.
struct WalkLevel {
    WalkLevel() {
        world.LoadLevel({{"Worker", 2}});
        // Taken before the launch, while the unit is still in the pool. The later checks on this
        // unit rely on Launch picking the first pooled worker.
        unit = world.PoolUnit("htWorkerPool", 0);
        world.level.Set("nCurrentTime", Arg::Number(1));
        world.Launch("Worker", world.Path(0), R"(<UnitType Speed="1"/>)");
        // The launch has to be handled before the next two lines, or it could overwrite the factor
        // and speed they set.
        world.flow.Flush();
        // Close enough to the end for one frame to decide: half a second brings the factor to 0.95
        // + 0.05 = 1, a full second to 1.05.
        world.Set(unit, "nPathFactor", Arg::Number(0.95f));
        world.Set(unit, "nSpeedPath", Arg::Number(0.1f));
        world.flow.ClearTrace();
        world.level.ClearLog();
    }
    std::string U() const { return world.O(unit); }
    UnitWorld world;
    Object* unit = nullptr;
};

// Turns a handle argument back into its object, or null if it does not resolve. The slot overrides
// below use it to single out one object by its address and leave the others alone.
const Object* ObjectOf(ScriptTestHost& host, const Value& handle) {
    const HandleEntry* entry = host.GetManager()->ResolveHandle(handle);
    return entry != nullptr ? static_cast<const Object*>(entry->object) : nullptr;
}

}  // namespace

// One frame: the queues, one frame time, then the walk; a unit past the
// end is told both ways.
TEST(FactoryWalkFrames, WalkingUnitsMoveAndAreToldAtTheEnd) {
    WalkLevel l;
    ASSERT_EQ(l.world.State(l.unit), "Walking");
    // Calls to packages and slots show up in the trace only when asked for, so this has to come
    // before the Tick.
    l.world.flow.TracePackage("korvaPath", "updateQueueManager");
    l.world.flow.TraceSlots({Slot::application_getLastFrameTime, Slot::object_lookAt, Slot::object_setTranslation});
    l.world.flow.Tick(1.0f);
    // The substr drops the "n:" of the printed value. The factor itself may run past 1; it is not
    // cut back to the end of the path.
    EXPECT_FLOAT_EQ(std::stof(l.world.Var(l.unit, "nPathFactor").substr(2)), 1.05f);
    const std::array<float, 3> at = l.world.flow.PositionOf(l.unit);
    // The position, unlike the factor, stops at the end: 1.05 of a path 20 long would be 21, but
    // the unit stands at 20.
    EXPECT_NEAR(at[0], 20.0f, 0.01f);
    const std::string u = l.U();
    Texts order;
    // Keeps the queue update, the frame time and the lines about this unit, each cut at its
    // bracket, so the list shows order and not arguments.
    for (const std::string& line : l.world.flow.TraceTexts()) {
        if (line.rfind("pkg korvaPath", 0) == 0 || line.rfind("call application.getLastFrameTime", 0) == 0 ||
            line.rfind("call object.lookAt(" + u, 0) == 0 || line.rfind("call object.setTranslation(" + u, 0) == 0 ||
            line.rfind("send " + u + " Character", 0) == 0) {
            order.push_back(line.substr(0, line.find('(')));
        }
    }
    // The unit turns before it is moved, and CharacterAI hears of the end before the model of its
    // kind. A single getLastFrameTime line shows that the time is read once for the whole frame.
    EXPECT_EQ(order, (Texts{"pkg korvaPath.updateQueueManager", "call application.getLastFrameTime",
                            "call object.lookAt", "call object.setTranslation", "send " + u + " CharacterAI.onEndPath",
                            "send " + u + " CharacterWorkerAI.onEndPath"}));
    // onEndPath takes the unit out of Walking: it is told once.
    l.world.flow.ClearTrace();
    l.world.flow.Tick(0.5f);
    EXPECT_EQ(l.world.State(l.unit), "Idle");
    // The prefix "Character" covers both CharacterAI and CharacterWorkerAI, so neither may be told
    // a second time.
    EXPECT_TRUE(l.world.flow.TraceTexts("send " + u + " Character").empty());
}

// Only state exactly "Walking" without bWaiting moves; the debug switch
// stops everything, queues included; the wave clock's state does not.
TEST(FactoryWalkFrames, WhoMoves) {
    struct Case {
        const char* what;
        std::function<void(WalkLevel&)> setUp;
        bool moves;
        bool queues;
    };
    const Case cases[] = {
        {"walking", [](WalkLevel&) {}, true, true},
        {"waiting", [](WalkLevel& l) { l.world.Set(l.unit, "bWaiting", Arg::Boolean(true)); }, false, true},
        {"paused", [](WalkLevel& l) { l.world.level.Set("bPauseCharacter", Arg::Boolean(true)); }, false, false},
        {"factory paused",
         [](WalkLevel& l) {
             // Two more launches on the same path bring the factory into its pause state, which
             // the last case needs.
             l.world.Launch("Worker", l.world.Path(0), "<UnitType/>");
             l.world.Launch("Worker", l.world.Path(0), "<UnitType/>");
             // A frame of no length lets the factory change state without moving the unit: 0.95 +
             // 0.1 * 0 is still 0.95.
             l.world.flow.Tick(0.0f);
             // A failed ASSERT here leaves just this lambda; the rest of the case still runs.
             ASSERT_EQ(l.world.level.State(), "pause");
             // The path's queue stops the unit behind the two new ones
             // (they stand where it really is); it walks on here.
             l.world.Set(l.unit, "bWaiting", Arg::Boolean(false));
             l.world.flow.ClearTrace();
         },
         true, true},
    };
    for (const Case& c : cases) {
        // A fresh level for each case, since the set-ups leave flags and launched units behind.
        WalkLevel l;
        c.setUp(l);
        l.world.flow.TracePackage("korvaPath", "updateQueueManager");
        l.world.flow.Tick(0.5f);
        // Half a second at speed 0.1 adds 0.05, so a moving unit reads 1 and one that stays keeps
        // 0.95.
        EXPECT_EQ(l.world.Var(l.unit, "nPathFactor"), c.moves ? "n:1" : "n:0.95") << c.what;
        // Separates the two ways to stand still: a waiting unit leaves the queues running, while
        // bPauseCharacter skips them too.
        EXPECT_EQ(l.world.flow.TraceTexts("pkg korvaPath.updateQueueManager").size(), c.queues ? 1u : 0u) << c.what;
    }
    // Another state, or the same letters in another case: the model's own
    // state answer is overridden for the unit.
    for (const char* state : {"Idle", "walking", "WALKING"}) {
        WalkLevel l;
        const Object* unit = l.unit;
        ScriptTestHost& host = l.world.flow.Host();
        // Questions about other objects go on to the real getAIState, so the factory and the other
        // worker keep their true states and only this unit's answer changes.
        l.world.flow.OverrideSlot(Slot::object_getAIState,
                                  [&host, unit, state](i32 count, const Value* arguments, Value* results) {
                                      if (count >= 1 && ObjectOf(host, arguments[0]) == unit) {
                                          results[0] = host.S(state);
                                          return 1;
                                      }
                                      return AIAPI::object::getAIState(count, arguments, results);
                                  });
        l.world.flow.Tick(0.5f);
        // "walking" and "WALKING" must not move the unit either, so the state is compared with its
        // case.
        EXPECT_EQ(l.world.Var(l.unit, "nPathFactor"), "n:0.95") << state;
    }
}

// Sounds 0 and 2 playing: both paused, both resumed; a unit gone since the
// pause is an error line.
TEST(FactoryWalkBookkeeping, PauseAndResumeEveryPlayingSound) {
    for (const bool gone : {false, true}) {
        WalkLevel l;
        ScriptTestHost& host = l.world.flow.Host();
        Texts calls;
        // Gives sounds 0, 1 and 2 the same name; from index 3 on the answer differs.
        l.world.flow.OverrideSlot(Slot::sound_getName, [&host](i32 count, const Value* arguments, Value* results) {
            results[0] = host.S(count >= 2 && arguments[1].ToNumber() < 3.0f ? "clip" : "");
            return 1;
        });
        l.world.flow.OverrideSlot(Slot::sound_isPlaying, [](i32 count, const Value* arguments, Value* results) {
            // Sound 1 is the silent one. Indexes from 3 up also answer true, so it is the name
            // override that keeps them out of the expected calls.
            results[0] = Value::MakeBoolean(count >= 2 && arguments[1].ToNumber() != 1.0f);
            return 1;
        });
        for (const auto& [slot, name] :
             {std::pair{Slot::sound_pause, "pause"}, std::pair{Slot::sound_resume, "resume"}}) {
            // The name is copied into the lambda, because the override lives longer than the
            // loop's variables. A call without an index is recorded as -1 and fails the
            // comparison.
            l.world.flow.OverrideSlot(
                slot, [&calls, name = std::string(name)](i32 count, const Value* arguments, Value*) {
                    calls.push_back(name + " " +
                                    std::to_string(static_cast<int>(count >= 2 ? arguments[1].ToNumber() : -1)));
                    return 0;
                });
        }
        l.world.level.Send("onGamePause");
        l.world.flow.Flush();
        EXPECT_EQ(calls, (Texts{"pause 0", "pause 2"}));
        // One entry for each paused sound. This is what the resume works from, so the silent sound
        // 1 is not started by it.
        EXPECT_EQ(l.world.level.Var("htActiveSounds"), "ht:2");
        if (gone) {
            // Only the unit's table entry goes; the two remembered sounds stay and now refer to a
            // unit that cannot be found.
            l.world.level.Remove("htActiveEnemies", FlowModelHost::IDString(l.unit->GetID()));
        }
        calls.clear();
        l.world.level.Send("onGameResume");
        l.world.flow.Flush();
        // Each remembered sound is looked up on its own: with the unit gone there are two error
        // lines and no resume call.
        EXPECT_EQ(calls, gone ? Texts{} : (Texts{"resume 0", "resume 2"}));
        EXPECT_EQ(l.world.level.Log(LogRecorder::kMessage),
                  gone ? (Texts{"Error in on game resume", "Error in on game resume"}) : Texts{});
        // Emptied in both cases, so a sound that could not be resumed is not tried again after the
        // next pause.
        EXPECT_EQ(l.world.level.Var("htActiveSounds"), "ht:0");
    }
}

// The restart watchdog: only while running, after 20 s, not while a unit
// is spied; the next check in 5 s whatever the state.
TEST(FactoryWalkBookkeeping, RestartWatchdog) {
    struct Case {
        const char* state;
        float now;
        bool spied;
        bool reports;
    };
    // The first case meets every condition; each of the others breaks exactly one: the wait, the
    // spy or the state.
    const Case cases[] = {
        {"running", 21, false, true},
        {"running", 19, false, false},
        {"running", 21, true, false},
        {"idle", 21, false, false},
    };
    for (const Case& c : cases) {
        WalkLevel l;
        ScriptTestHost& host = l.world.flow.Host();
        const Object* factory = l.world.level.factory;
        const std::string state = c.state;
        // Only the factory's state is replaced, which spares the test from driving it into each
        // state; units still answer with their own.
        l.world.flow.OverrideSlot(Slot::object_getAIState,
                                  [&host, factory, state](i32 count, const Value* arguments, Value* results) {
                                      if (count >= 2 && ObjectOf(host, arguments[0]) == factory) {
                                          results[0] = host.S(state);
                                          return 1;
                                      }
                                      return AIAPI::object::getAIState(count, arguments, results);
                                  });
        const float now = c.now;
        l.world.flow.OverridePackage("korvaGame", "getElapsedInGameTime", [now](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(now);
            return 1;
        });
        // The unit asked at time 0, so the game time of the case is also the length of its wait:
        // 21 is over the limit of 20, 19 is not.
        l.world.Set(l.unit, "cAskToRestartTime", Arg::Number(0));
        l.world.Set(l.unit, "nCharacterIndex", Arg::Number(4));
        l.world.level.Send("onCharacterNeedRestart", {Arg::ObjectRef(l.unit)});
        // Asking twice must not add a second entry; the table is expected to hold one below.
        l.world.level.Send("onCharacterNeedRestart", {Arg::ObjectRef(l.unit)});
        if (c.spied) {
            // The spied unit is the waiting one itself.
            l.world.level.Set("hCharacterSpied", Arg::ObjectRef(l.unit));
        }
        l.world.level.Send("onCheckWaitingList");
        l.world.flow.Flush();
        // The check leaves the entry in the table even when it has reported. It is
        // onCharacterHasRestarted that removes it, as the next test shows.
        EXPECT_EQ(l.world.level.Var("htCharacterThatMustRestart"), "ht:1");
        // The number after "since" is the time waited, not the moment of asking, which was 0.
        const std::string text =
            "Character 4 is waiting since " + std::to_string(static_cast<int>(c.now)) + ". Restart watchdog.";
        EXPECT_EQ(l.world.level.Log(LogRecorder::kError), c.reports ? Texts{text} : Texts{}) << c.state << c.now;
        // The unit is asked for its history together with the error line and not otherwise.
        EXPECT_EQ(l.world.flow.TraceTexts("send " + l.U() + " CharacterWorkerAI.onLogHistory").size(),
                  c.reports ? 1u : 0u);
        const std::string f = l.world.O(l.world.level.factory);
        // Expected in every case, the idle and the spied one included: a check that did not post
        // the next one would end the watchdog for good.
        EXPECT_EQ(l.world.flow.TraceTexts("post 5 " + f),
                  Texts{"post 5 " + f + " CharacterFactoryAI.onCheckWaitingList()"});
    }
}

// Dead units by index text; a restart clears the spy; a tower's paths.
TEST(FactoryWalkBookkeeping, DeadRestartedAndTowerPaths) {
    WalkLevel l;
    // The key in htRIPList is this index as text, not the object ID that htActiveEnemies uses.
    l.world.Set(l.unit, "nCharacterIndex", Arg::Number(12));
    l.world.level.Send("onCharacterDead", {Arg::ObjectRef(l.unit)});
    const std::string id = FlowModelHost::IDString(l.unit->GetID());
    // Puts the unit on the restart list, so that the restart below has an entry to remove.
    l.world.level.Send("onCharacterNeedRestart", {Arg::ObjectRef(l.unit)});
    l.world.flow.Flush();
    EXPECT_EQ(l.world.level.Keys("htRIPList"), Texts{"12"});
    EXPECT_EQ(l.world.level.At("htRIPList", "12"), "b:1");

    // Both marks of the spy are set, the handle and the ID text; the restart has to clear both and
    // stop the debug display.
    l.world.level.Set("hCharacterSpied", Arg::ObjectRef(l.unit));
    l.world.level.Set("sCharacterSpiedHashcode", Arg::Text(id));
    l.world.level.Send("onCharacterHasRestarted", {Arg::ObjectRef(l.unit)});
    l.world.flow.Flush();
    EXPECT_EQ(l.world.flow.TraceTexts("send u0 HUDObjectInfoDebug"), Texts{"send u0 HUDObjectInfoDebug.onStop()"});
    EXPECT_EQ(l.world.level.Var("hCharacterSpied"), "nil");
    EXPECT_EQ(l.world.level.Var("sCharacterSpiedHashcode"), "s:");
    EXPECT_EQ(l.world.level.Var("htCharacterThatMustRestart"), "ht:0");

    // A bare scene object is enough, as the tables under test are keyed by its ID.
    Object* tower = l.world.flow.AddSceneObject(l.world.level.NextId());
    const std::string t = FlowModelHost::IDString(tower->GetID());
    l.world.level.Put("htActiveTowersPaths", t, Arg::ObjectRef(l.world.Path(0)));
    l.world.level.Put("htActiveTowerWavesTimes", t, Arg::Number(3));
    // These two tables mirror each other, tower to path and path to tower. The message names only
    // the tower, so the path text has to be found through the first one; an entry left in the
    // second would keep the path taken.
    l.world.level.Put("htTakenTowerPathsByTower", t, Arg::Text("00001010"));
    l.world.level.Put("htTakenTowerPathsByPath", "00001010", Arg::Text(t));
    l.world.level.Send("onRemoveCharactersInSiegeTower", {Arg::ObjectRef(tower)});
    l.world.flow.Flush();
    for (const char* table :
         {"htActiveTowersPaths", "htActiveTowerWavesTimes", "htTakenTowerPathsByTower", "htTakenTowerPathsByPath"}) {
        EXPECT_EQ(l.world.level.Var(table), "ht:0") << table;
    }
}

// The count of paths to report: the factory reports at 0 only.
TEST(FactoryWalkBookkeeping, PathsInitialisedCountDown) {
    // No level is loaded, so the counter holds just the value set here.
    UnitWorld world;
    world.level.Set("nNbPathNotInitializedRemainig", Arg::Number(2));
    const std::string told =
        "send u0 MainAI.onObjectInitialized(" + world.O(world.level.factory) + ", s:CharacterFactoryAI)";
    // The trace is not cleared between rounds, so the second value is a running total. At -1 it is
    // still 1: going below zero does not report again.
    for (const auto& [remaining, sends] : {std::pair{"n:1", 0u}, std::pair{"n:0", 1u}, std::pair{"n:-1", 1u}}) {
        // Nil is enough as the argument; the count goes down without a valid path.
        world.level.Send("onPathInitialized", {Arg::Nil()});
        world.flow.Flush();
        EXPECT_EQ(world.level.Var("nNbPathNotInitializedRemainig"), remaining);
        EXPECT_EQ(world.flow.TraceTexts(told).size(), sends) << remaining;
    }
}

// The sample mission on the host reaches the factory's report once every
// path has its queue.
TEST(FactoryWalkBookkeeping, SampleMissionReportsOnceEveryPathHasItsQueue) {
    const auto document = [](const std::string& name) {
        return sample_data::Text(name + ".xml");
    };
    SpawnerLevel level;
    // The paths are defined before the documents are set and the level is loaded.
    for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1"}) {
        level.DefinePath(path, 5);
    }
    level.SetWaves("WavesIntro1", document("WavesIntro1"));
    level.SetMission(document("Mission01"));
    level.SetLevel(document("LevelIntro1"));
    level.flow.Tick();
    level.Load();
    level.flow.Tick();
    EXPECT_EQ(level.Var("nNbPathNotInitializedRemainig"), "n:0");
    // The whole list is compared, so a second report, for instance one for each path, would fail.
    EXPECT_EQ(level.Trace("send u0 MainAI.onObjectInitialized"),
              Texts{"send u0 MainAI.onObjectInitialized(" + level.O(level.factory) + ", s:CharacterFactoryAI)"});
}

// Every handler of the unit model with hostile arguments, on a pooled and
// on a launched unit.
TEST(FactoryWalkBookkeeping, HandlerSweepOnUnits) {
    WalkLevel l;
    // The launch in WalkLevel has taken its unit out of the pool, so index 0 is now the other
    // worker. The sweep thus covers a unit at rest and one under way.
    Object* pooled = l.world.PoolUnit("htWorkerPool", 0);
    ASSERT_NE(pooled, nullptr);
    l.world.flow.SweepHandlers("CharacterAI", CharacterAI::GetHandlers(), pooled);
    l.world.flow.SweepHandlers("CharacterAI", CharacterAI::GetHandlers(), l.unit);
    // The factory's own handlers get the same treatment, after the units' handlers have already
    // left their changes behind.
    l.world.flow.SweepHandlers("CharacterFactoryAI", CharacterFactoryAI::GetHandlers(), l.world.level.factory);
    // Nothing is compared after this frame; it has to get through whatever state the sweeps left.
    l.world.flow.Tick();
}
