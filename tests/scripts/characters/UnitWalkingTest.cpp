// A launched unit in its path queue: waiting, asking to restart, walking
// again, the end of its path, its removal and the end of the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "UnitWorld.h"
#include "characters/CharacterAI.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// Three workers launched on one path, a priest and a siege tower in their
// pools; the debug history on.
struct WalkLine {
    WalkLine() {
        // The switch goes on before the level loads, so it is already in place when the character
        // models are attached.
        world.level.SetSessionBool("DebugConfiguration", "bDebugCharacter", true);
        world.LoadLevel({{"Worker", 3}, {"Priest", 1}, {"SiegeTower", 1}});
        path = world.Path(0);
        for (int i = 0; i < 3; ++i) {
            // The unit is read from the pool before the launch, while it still stands there at
            // position 0. The order of units is thus the order of the launches, and the clock
            // stands at 0, 10 and 20 for them.
            units.push_back(world.PoolUnit("htWorkerPool", 0));
            world.level.Set("nCurrentTime", Arg::Number(static_cast<float>(10 * i)));
            world.Launch("Worker", path, R"(<UnitType Speed="1"/>)");
            world.flow.Flush();
        }
        // Launch traffic is dropped here, so a test starts with an empty trace.
        world.flow.ClearTrace();
    }
    // Sends the handler to the unit's CharacterAI and delivers it; the
    // events that name the unit, but the one sent here.
    Texts Send(Object* unit, const std::string& handler, const std::vector<Arg>& arguments = {}) {
        // Cleared at the start and left filled at the end, so a test can still search the raw
        // trace of this one send after the call returns.
        world.flow.ClearTrace();
        world.flow.SendTo(unit, "CharacterAI", handler, arguments);
        world.flow.Flush();
        Texts lines;
        const std::string u = world.O(unit);
        for (const std::string& line : world.flow.TraceTexts()) {
            // Queued, immediate and posted events count; other trace lines, such as package or
            // slot calls, are left out. The last condition works on target and model, so a queued
            // send that the unit's CharacterAI makes to itself is dropped too, not just the one
            // above.
            const bool event = line.rfind("send ", 0) == 0 || line.rfind("now ", 0) == 0 || line.rfind("post ", 0) == 0;
            if (event && line.find(u) != std::string::npos && line.rfind("send " + u + " CharacterAI.", 0) != 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The history is one flat table with twelve items to a record, the label of the call first.
    // With 36 items the last record starts at 36 - 12 = 24. With less than one full record the
    // result is empty, so a comparison fails instead of reading out of range.
    std::string Last(Object* unit) {
        const Texts h = world.Items(unit, "tHistory");
        return h.size() >= 12 ? h[h.size() - 12] : "";
    }
    std::string F() { return world.O(world.level.factory); }
    std::string P() { return world.O(path); }
    UnitWorld world;
    // Plain pointers to objects made through world; nothing here deletes them.
    Object* path = nullptr;
    std::vector<Object*> units;
};

}  // namespace

TEST(UnitWalkingQueue, WaitAskAndStartAgainOnTheRealQueue) {
    // The steps below run on one unit and build on each other: each expects the flag and the state
    // that the step before left behind, so they can't be reordered or run singly.
    WalkLine l;
    Object* a = l.units[1];
    const std::string u = l.world.O(a);
    ASSERT_EQ(l.world.State(a), "Walking");
    // Without this the package call would not show up in the trace, and the check after
    // onAskToRestart would find nothing.
    l.world.flow.TracePackage("korvaGame", "getElapsedInGameTime");
    struct Step {
        const char* handler;
        std::vector<Arg> arguments;
        // A function and not a plain list, because some texts need the names of the factory and
        // the path, which come from the fixture. The lists are compared in order, so a right set
        // of events in a wrong order fails.
        std::function<Texts(WalkLine&)> sent;
        const char* waiting;
        const char* state;
    };
    // bWaiting reads 1, 1, 0, 0, 0 over the five steps: asking to restart does not end the wait,
    // starting does.
    const Step steps[] = {
        {"onWait",
         {Arg::Boolean(true)},
         [&](WalkLine&) { return Texts{"send " + u + " CharacterWorkerAI.onWaitingAnimation()"}; },
         "b:1",
         "Walking"},
        {"onAskToRestart",
         {},
         [&](WalkLine& w) {
             return Texts{"send " + u + " CharacterWorkerAI.onResumeWalking()",
                          "now " + w.F() + " CharacterFactoryAI.onCharacterNeedRestart(" + u + ")"};
         },
         "b:1",
         "Walking"},
        {"onStartWalking",
         {},
         [&](WalkLine& w) {
             // The unit is still waiting here, so both the factory and the path hear of the start.
             // The last step begins with bWaiting already off and expects the path alone.
             return Texts{"now " + w.F() + " CharacterFactoryAI.onCharacterHasRestarted(" + u + ")",
                          "now " + w.P() + " PathQueueManagerAI.onRestartCharacter(" + u + ")"};
         },
         "b:0",
         "Walking"},
        {"onEndPath", {}, [](WalkLine&) { return Texts{}; }, "b:0", "Idle"},
        // From Idle: the speed again, then Walking, whose entry restarts
        // the unit in its queue.
        {"onStartWalking",
         {},
         [&](WalkLine& w) { return Texts{"now " + w.P() + " PathQueueManagerAI.onRestartCharacter(" + u + ")"}; },
         "b:0",
         "Walking"},
    };
    for (const Step& s : steps) {
        if (std::string(s.handler) == "onStartWalking" && l.world.State(a) == "Idle") {
            // Zeroed by hand so that the speed check after the loop proves something: the launch
            // had already set the value once.
            l.world.Set(a, "nSpeedPath", Arg::Number(0));
        }
        // The send has to come before the two checks below it, which read what it left in the
        // model.
        EXPECT_EQ(l.Send(a, s.handler, s.arguments), s.sent(l)) << s.handler;
        EXPECT_EQ(l.world.Var(a, "bWaiting"), s.waiting) << s.handler;
        EXPECT_EQ(l.world.State(a), s.state) << s.handler;
        if (std::string(s.handler) == "onAskToRestart") {
            // Works on the trace that Send left behind; the list must hold exactly one call, with
            // both arguments false.
            EXPECT_EQ(l.world.flow.TraceTexts("pkg korvaGame.getElapsedInGameTime"),
                      Texts{"pkg korvaGame.getElapsedInGameTime(b:0, b:0)"});
            // The time itself is not fixed by the test, so the type tag alone is compared and any
            // number passes.
            EXPECT_EQ(l.world.Var(a, "cAskToRestartTime").substr(0, 2), "n:");
        }
    }
    // The speed for Speed="1" in the launch data. As it was 0 before the last start, that start
    // must have written it again.
    EXPECT_EQ(l.world.Var(a, "nSpeedPath"), "n:0.135");
    // A berserker entering Walking is not put back into its queue.
    l.Send(a, "onEndPath");
    // Set while the unit is Idle, so that the next start really enters Walking. The empty event
    // list then shows the entry without a restart in the queue, while the state shows that the
    // unit does walk.
    l.world.Set(a, "bBerserkerMode", Arg::Boolean(true));
    EXPECT_EQ(l.Send(a, "onStartWalking"), Texts{});
    EXPECT_EQ(l.world.State(a), "Walking");
}

TEST(UnitWalkingGuards, FlagsBlockWaitingRestartAndWalking) {
    struct Case {
        const char* flag;
        bool walks;  // StartWalking from Idle
    };
    // Each flag stops waiting and asking to restart. They differ in the start: a unit with bDying
    // or bConstruct stays Idle, one with bBerserkerMode walks.
    const Case cases[] = {{"bDying", false}, {"bConstruct", false}, {"bBerserkerMode", true}};
    for (const Case& c : cases) {
        // A new fixture for each case, so the flag of one case can't hide the effect of the next.
        WalkLine l;
        Object* a = l.units[0];
        l.world.Set(a, c.flag, Arg::Boolean(true));
        EXPECT_EQ(l.Send(a, "onWait", {Arg::Boolean(true)}), Texts{}) << c.flag;
        EXPECT_EQ(l.Send(a, "onAskToRestart"), Texts{}) << c.flag;
        EXPECT_EQ(l.world.Var(a, "bWaiting"), "b:0") << c.flag;
        l.Send(a, "onEndPath");
        // Raised by hand after the unit went Idle, because the blocked onWait above left it off.
        // It then tells whether the start got past its guard: off again if it did, still on if it
        // was turned away.
        l.world.Set(a, "bWaiting", Arg::Boolean(true));
        // StartWalking is called directly in the unit's own model, without the onStartWalking
        // handler, so the guard is tested in the method itself.
        l.world.RunAsUnit(a, [] {
            CharacterAI model;
            model.StartWalking();
        });
        // Delivers what the call queued, so that the state below is the settled one.
        l.world.flow.Flush();
        EXPECT_EQ(l.world.State(a), c.walks ? "Walking" : "Idle") << c.flag;
        EXPECT_EQ(l.world.Var(a, "bWaiting"), c.walks ? "b:0" : "b:1") << c.flag;
    }
}

TEST(UnitWalkingGuards, HandlersOneByOne) {
    WalkLine l;
    Object* a = l.units[0];
    const std::string u = l.world.O(a);
    // A building worker: no change, but the history has the call.
    l.world.Set(a, "bConstruct", Arg::Boolean(true));
    // Raised first, so that a start which got through would show as b:0 below.
    l.world.Set(a, "bWaiting", Arg::Boolean(true));
    EXPECT_EQ(l.Send(a, "onStartWalking"), Texts{});
    EXPECT_EQ(l.Last(a), "s:StartWalking");
    EXPECT_EQ(l.world.Var(a, "bWaiting"), "b:1");
    l.world.Set(a, "bConstruct", Arg::Boolean(false));

    // 0 is neither nil nor false.
    EXPECT_EQ(l.Send(a, "onWait", {Arg::Number(0)}), Texts{"send " + u + " CharacterWorkerAI.onWaitingAnimation()"});
    EXPECT_EQ(l.Last(a), "s:Wait (Anim: true)");
    // A missing argument is nil and counts as false: no animation event goes out, and the history
    // notes the false.
    EXPECT_EQ(l.Send(a, "onWait"), Texts{});
    EXPECT_EQ(l.Last(a), "s:Wait (Anim: false)");
    l.Send(a, "onRestart");
    EXPECT_EQ(l.world.Var(a, "bWaiting"), "b:0");
    // The blank at the end belongs to the recorded label.
    EXPECT_EQ(l.Last(a), "s:Restart ");

    l.Send(a, "onEndPath");
    EXPECT_EQ(l.world.State(a), "Idle");
    EXPECT_EQ(l.Last(a), "s:End Path");

    // After a jump: registered with its sensor ID and walking; a unit hit
    // during its jump has left its queue for good and stays out of it.
    l.world.flow.TraceSlots({Slot::sensor_setActiveAt});
    // The unit is Idle from the step before, so the first call must leave it there and the second,
    // with the flag off, must move it.
    l.world.Set(a, "bDying", Arg::Boolean(true));
    EXPECT_EQ(l.Send(a, "onStartWalkingAfterJump"), Texts{});
    EXPECT_TRUE(l.world.flow.TraceTexts("call sensor.setActiveAt(" + u).empty());
    EXPECT_EQ(l.world.State(a), "Idle");
    l.world.Set(a, "bDying", Arg::Boolean(false));
    // Registration comes first, then the restart that entering Walking from Idle brings, as in the
    // queue test above. Swapped events would fail here.
    EXPECT_EQ(l.Send(a, "onStartWalkingAfterJump"),
              (Texts{"now " + l.P() + " PathQueueManagerAI.onRegisterCharacter(" + u + ", n:20)",
                     "now " + l.P() + " PathQueueManagerAI.onRestartCharacter(" + u + ")"}));
    // The sensor at index 0 is switched on once. The same search after the blocked call came back
    // empty, so this call belongs to the second one.
    EXPECT_EQ(l.world.flow.TraceTexts("call sensor.setActiveAt(" + u),
              Texts{"call sensor.setActiveAt(" + u + ", n:0, b:1)"});
    EXPECT_EQ(l.world.State(a), "Walking");

    // The argument is the reverse of the flag: true clears bConstruct, and a missing argument,
    // taken as false, sets it. The unit ends up Idle by the first call.
    l.Send(a, "onIdle", {Arg::Boolean(true)});
    EXPECT_EQ(l.world.Var(a, "bConstruct"), "b:0");
    EXPECT_EQ(l.world.State(a), "Idle");
    l.Send(a, "onIdle");
    EXPECT_EQ(l.world.Var(a, "bConstruct"), "b:1");
}

TEST(UnitWalkingRemoval, DestroyAndDestroyAtRestart) {
    WalkLine l;
    Object* a = l.units[0];
    const std::string u = l.world.O(a);
    // Two different values, so each can be told apart in the rain event: the first report carries
    // 3 and 7, the second shows them already reset to 0 and -1.
    l.world.Set(a, "nTotalTimeInRain", Arg::Number(3));
    l.world.Set(a, "nLastTimeEnterRain", Arg::Number(7));
    // Read before the send, since the expected events carry the index the unit had while it was
    // still out.
    const std::string index = l.world.Var(a, "nCharacterIndex");
    // Back to its pool, the unit leaves its path queue, whatever led it
    // there.
    EXPECT_EQ(l.Send(a, "onDestroy"),
              (Texts{"now " + l.P() + " PathQueueManagerAI.onUnregisterCharacter(" + u + ")",
                     "post 0 " + l.F() + " CharacterFactoryAI.onDestroy(" + u + ", " + index + ")"}));
    // The reset reports the rain exit, then the handler again after it.
    EXPECT_EQ(l.world.flow.TraceTexts("send " + l.F() + " CharacterFactoryAI.onInRain"),
              (Texts{"send " + l.F() + " CharacterFactoryAI.onInRain(b:0, " + index + ", n:3, n:7)",
                     "send " + l.F() + " CharacterFactoryAI.onInRain(b:0, " + index + ", n:0, n:-1)"}));
    EXPECT_EQ(l.Last(a), "s:onDestroy");
    EXPECT_EQ(l.world.State(a), "Idle");

    Object* b = l.units[1];
    const std::string v = l.world.O(b);
    const std::string indexB = l.world.Var(b, "nCharacterIndex");
    // This way out differs from onDestroy above: the unit resets its kind model and leaves the
    // queue first, and the factory gets a queued send where onDestroy posts with delay 0.
    const Texts sent = l.Send(b, "onDestroyAtRestart");
    // The sequence is looked up from onReset on, so events before it are not held to any order or
    // number.
    const auto reset = std::find(sent.begin(), sent.end(), "send " + v + " CharacterWorkerAI.onReset()");
    ASSERT_LE(reset + 3, sent.end());
    EXPECT_EQ(Texts(reset, reset + 3),
              (Texts{"send " + v + " CharacterWorkerAI.onReset()",
                     "now " + l.P() + " PathQueueManagerAI.onUnregisterCharacter(" + v + ")",
                     "send " + l.F() + " CharacterFactoryAI.onDestroy(" + v + ", " + indexB + ")"}));
    EXPECT_EQ(l.Last(b), "s:AtRestart");
}

// The factory's reset takes every unit back.
TEST(UnitWalkingRemoval, TheFactoryResetTakesEveryUnitBack) {
    WalkLine r;
    r.world.level.Send("onReset");
    // Gives the reset three ticks to work through before the tables are read. All three launched
    // workers must then be back in the pool.
    for (int i = 0; i < 3; ++i) {
        r.world.flow.Tick();
    }
    EXPECT_EQ(r.world.level.Keys("htWorkerPool").size(), 3u);
    EXPECT_TRUE(r.world.level.Keys("htActiveEnemies").empty());
}

TEST(UnitWalkingEndGame, DefeatVictoryAndTheFall) {
    struct Case {
        const char* what;
        const char* type;  // pool type
        bool defeat;
        bool tower;      // "TowerManager" present
        bool different;  // bUseDifferentFinishTower
        float height;
        bool berserk;
        // Also decides the expected end state further down: two events stand for a fall, one for a
        // unit that stays in its cutscene.
        Texts kind;  // events to the kind model, in order
        bool unregistered;
    };
    // A win makes a worker fall when the tower manager is there, the different finish is on and
    // the unit stands high: 3 falls, 0.1 does not. Take away the manager or the different finish
    // and height 3 still gives onVictory. A berserker falls too, but with no leave from the queue,
    // and the siege tower is hit even at height 0 without the different finish.
    const Case cases[] = {
        {"defeat", "Worker", true, true, false, 0, false, {"onDefeat()"}, false},
        {"victory", "Worker", false, true, false, 3, false, {"onVictory()"}, false},
        {"different finish low", "Worker", false, true, true, 0.1f, false, {"onVictory()"}, false},
        {"different finish high", "Worker", false, true, true, 3, false, {"onHit(n:4)", "onStopAnim()"}, true},
        {"high berserker", "Worker", false, true, true, 3, true, {"onHit(n:4)", "onStopAnim()"}, false},
        {"no tower manager", "Worker", false, false, true, 3, false, {"onVictory()"}, false},
        {"siege tower", "SiegeTower", false, true, false, 0, false, {"onHit(n:4)"}, true},
        {"priest high", "Priest", false, true, true, 3, false, {"onHit(n:4)", "onStopAnim()"}, true},
    };
    for (const Case& c : cases) {
        // A world of its own for each case, because the slot overrides below would otherwise carry
        // over.
        UnitWorld world;
        world.LoadLevel({{c.type, 1}});
        Object* unit = world.PoolUnit(std::string(c.type) == "Worker"   ? "htWorkerPool"
                                      : std::string(c.type) == "Priest" ? "htPriestPool"
                                                                        : "htSiegeTowerPool",
                                      0);
        ASSERT_NE(unit, nullptr) << c.what;
        world.flow.SetVarOf(world.Path(0), "PathQueueManagerAI", "nCurrentMaxPriestOnPath", Arg::Number(3));
        world.Launch(c.type, world.Path(0), R"(<UnitType Speed="1"/>)");
        world.flow.Flush();
        if (!c.tower) {
            // Installed after the launch, so that loading and launching still find their tagged
            // objects. From here on every tag gives nil, not just the manager's.
            world.flow.OverrideSlot(Slot::scene_getTaggedObject, [](i32, const Value*, Value* results) {
                results[0] = Value::MakeNil();
                return 1;
            });
        }
        // Any variable asked of TowerAI gets the case's flag; other models go on to the engine
        // function, so the unit and its path keep their real values.
        world.flow.OverrideSlot(Slot::object_getAIVariable, [&c](i32 count, const Value* arguments, Value* results) {
            const char* model = count > 1 ? arguments[1].ToString() : "";
            if (std::string(model) == "TowerAI") {
                results[0] = Value::MakeBoolean(c.different);
                return 1;
            }
            return AIAPI::object::getAIVariable(count, arguments, results);
        });
        world.Set(unit, "bBerserkerMode", Arg::Boolean(c.berserk));
        if (std::string(c.type) == "Priest") {
            // Becomes the child at index 1, which is where the checks at the end look for it.
            world.flow.AddChild(unit, world.flow.AddSceneObject(world.level.NextId()));  // the shield
        }
        const float height = c.height;
        // The move runs inside the unit's model because GetLinkedObject gives the handle of the
        // running instance's own object.
        world.RunAsUnit(unit, [&] {
            CharacterAI model;
            OVXX::object.setTranslation(model.GetLinkedObject(), OVXX::N(0), OVXX::N(height), OVXX::N(0), 0);
        });
        // Leaves out the launch, so the kind events and the unregister count below belong to the
        // end of the game.
        world.flow.ClearTrace();
        world.flow.SendTo(unit, "CharacterAI", "onEndGame", {Arg::Boolean(c.defeat)});
        world.flow.Flush();
        const std::string u = world.O(unit);
        const std::string kindModel = UnitWorld::KindOf(c.type);
        Texts kind;
        // The common front is cut off: "send", the unit and its kind model go, and what stays
        // reads like "onHit(n:4)", the form used in the table.
        for (const std::string& line : world.flow.TraceTexts("send " + u + " " + kindModel + ".")) {
            kind.push_back(line.substr(("send " + u + " " + kindModel + ".").size()));
        }
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(world.flow.TraceTexts("now " + world.O(world.Path(0)) + " PathQueueManagerAI.onUnregister").size(),
                  c.unregistered ? 1u : 0u)
            << c.what;
        // A human unit falling from the tower goes limp (its kind is told to
        // stop animating); a siege tower has no ragdoll.
        const bool falls = c.kind.size() == 2;
        EXPECT_EQ(world.State(unit), falls ? "Ragdoll" : "cutScene") << c.what;
        if (std::string(c.type) == "Priest") {
            Object* shield = UnitWorld::Part(unit, {1});
            ASSERT_NE(shield, nullptr);
            EXPECT_EQ(world.flow.TraceTexts("now " + world.O(shield) + " PriestProtectionAI.onDisable"),
                      Texts{"now " + world.O(shield) + " PriestProtectionAI.onDisable()"});
            EXPECT_FALSE(world.Visible(shield));
            EXPECT_TRUE(world.level.Logged("Disable priest protection"));
        }
    }
}

TEST(UnitWalkingHistory, TitleThenEachRecordInLogOrder) {
    {
        WalkLine l;
        Object* a = l.units[0];
        // Drops what loading and launching logged, so the title can be expected at index 0.
        l.world.level.ClearLog();
        l.Send(a, "onLogHistory");
        const Texts lines = l.world.level.Log(LogRecorder::kMessage);
        const std::string title = "History of Character " + FlowModelHost::IDString(a->GetID());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], title);
        // Each record fills twelve lines as well as twelve table items. Three records would be 36
        // items and 1 + 36 = 37 lines, the extra one being the title.
        const size_t records = l.world.Items(a, "tHistory").size() / 12;
        EXPECT_EQ(lines.size(), 1 + 12 * records);
        const Texts last(lines.end() - 12, lines.end());
        EXPECT_EQ(last[0], "\tEntry Current :");
        EXPECT_EQ(last[1].rfind("\t\tFrameCount: ", 0), 0u);
        const Texts titles = {"\t\tSensorActive: ", "\t\tCharacter Index: ", "\t\tPath Factor: ", "\t\tWas Waiting: ",
                              "\t\tSpeed Factor: ", "\t\tActive: ",          "\t\tConstruct: ",   "\t\tDying : ",
                              "\t\tBerserker: ",    "\t\tBerserkerFxIndex: "};
        for (size_t i = 0; i < titles.size(); ++i) {
            EXPECT_EQ(last[i + 2].rfind(titles[i], 0), 0u) << titles[i];
        }
    }
    // Construct before dying, from the record that holds dying first.
    WalkLine l;
    Object* a = l.units[0];
    // Set after the launches, so the record that shows it must have been made later than theirs.
    l.world.Set(a, "bDying", Arg::Boolean(true));
    l.world.level.ClearLog();
    l.Send(a, "onLogHistory");
    const Texts lines = l.world.level.Log(LogRecorder::kMessage);
    // The last four lines of a record are construct, dying, berserker and its effect index; the
    // first two of them are checked, values included.
    const Texts last(lines.end() - 4, lines.end());
    EXPECT_EQ(last[0], "\t\tConstruct: false");
    EXPECT_EQ(last[1], "\t\tDying : true");
}

TEST(UnitWalkingHistory, WithTheSwitchOffOnlyTheTitle) {
    // Built without WalkLine, whose constructor turns the switch on. The unit stays in its pool,
    // as the title needs no launch.
    UnitWorld world;
    world.LoadLevel({{"Worker", 1}});
    Object* unit = world.PoolUnit("htWorkerPool", 0);
    world.level.ClearLog();
    world.flow.SendTo(unit, "CharacterAI", "onLogHistory");
    world.flow.Flush();
    EXPECT_EQ(world.level.Log(LogRecorder::kMessage),
              Texts{"History of Character " + FlowModelHost::IDString(unit->GetID())});
}
