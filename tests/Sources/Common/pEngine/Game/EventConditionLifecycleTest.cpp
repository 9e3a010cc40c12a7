// Conditions started, stopped, restarted and evaluated, and events that
// fire their actions once or again.

#include <gtest/gtest.h>

#include <sstream>

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "Sources/support/EventTestBed.h"
#include "support/AIProbeModel.h"
#include "support/ScriptHandleKinds.h"
#include "support/ScriptTestHost.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Scope = ScriptTestHost::Scope;

namespace {

// An action on the user of the player: Probe.<handler>(arguments...).
std::unique_ptr<EventAction> UserAction(const char* handler, std::vector<Value> arguments, u32 player = 0) {
    // The player goes in front as the argument that picks the receiver. It doesn't reach the
    // handler: {0, 1} for onX is sent to user 0 as onX(n:1).
    arguments.insert(arguments.begin(), Value::MakeNumber(static_cast<float>(player)));
    return std::make_unique<EventAction>("USER", "Probe", handler, BuildActionArguments(arguments));
}

// A condition of player 0 over the events E and F (each waited for by the
// name of its event) and the spied Probe variable n of the object "Door",
// warning Probe.onY(0) on user 0.
std::unique_ptr<EventCondition> MakeCondition(const std::string& text, const std::string& name = "C") {
    // The same wait objects are in both tables: this one owns them, and the other holds plain
    // pointers to them. Moving the tables into the condition leaves the objects where they are, so
    // those pointers stay valid.
    ConditionValueTable values;
    ConditionWaitValues waits;
    for (const char* event : {"F", "E"}) {
        auto wait = std::make_unique<WaitEventValue>(event, 0, std::span<const Value>());
        // The pointer has to be taken before the move on the next line, which leaves wait null.
        waits[event] = wait.get();
        values[event] = std::move(wait);
    }
    values["n"] = std::make_unique<SpiedValue>(EventManager::GetInstance(), "Door", "Probe", "nCount", 0);
    EventActions warn;
    warn.push_back(UserAction("onY", {}));
    return std::make_unique<EventCondition>(EventManager::GetInstance(), std::move(values), std::move(waits),
                                            std::move(warn), text, name, 0);
}

// The names of the awaited events, in the manager's order and separated by spaces; the condition's
// own name doesn't appear.
std::string Waiting() {
    std::string names;
    for (const auto& [name, condition] : EventManager::GetInstance()->GetWaitingConditions()) {
        names += names.empty() ? name : " " + name;
    }
    return names;
}

// Opens its own scope, so callers here use it while they hold none.
void SetCount(ScriptTestHost& host, Object* door, float count) {
    Scope scope(host);
    host.Call(Slot::object_setAIVariable,
              {host.H(kObject, door), host.S("Probe"), host.S("nCount"), Value::MakeNumber(count)});
}

// The bed with user 0 running Probe and the object "Door" (id 7, Probe) of
// player 0.
struct World {
    World() {
        // User 0 needs the Probe model before an action can be sent to it.
        EXPECT_NE(bed.Host().Attach(bed.User(), ai_probe::kName), nullptr);
        door = bed.AddProbeObject(7);
        Scope scope(bed.Host());
        // Conditions and actions refer to the object by the name "Door" and a player, so it must
        // be stored under both before they are evaluated or run.
        EventManager::GetInstance()->StoreObject("Door", 0, bed.Host().H(kObject, door));
    }
    // The manager is a singleton and would carry its objects into the next test. The destructor
    // body runs before the members are destroyed, so it is cleared while the bed still exists.
    ~World() { EventManager::GetInstance()->Clear(); }

    EventTestBed bed;
    Object* door = nullptr;
};

}  // namespace

TEST(EventConditionLifecycle, StartStopRestartAndEvaluate) {
    struct Case {
        const char* steps;
        // Results of evaluate and the messages sent, in the order they occurred.
        std::vector<std::string> journal;
        const char* waiting;
        bool active;
    };
    const std::string warn = "send u0 Probe.onY()";
    const std::string gotE = "send u0 MissionManagerAI.onReceiveEvent(s:E)";
    const std::string gotF = "send u0 MissionManagerAI.onReceiveEvent(s:F)";
    // Starting an active condition sends no second warning. Restart forgets the received events
    // and warns again, while reset forgets them silently. Stop keeps them: evaluate then answers
    // false, but after a new start the earlier E and F still count and it answers true. An event
    // sent while the condition is stopped is lost, so "start stop send:E start send:F" ends in
    // false.
    const Case cases[] = {
        {"start start evaluate", {warn, "false"}, "E F", true},
        {"stop", {}, "", false},
        {"evaluate", {"false"}, "", false},
        {"event:E event:F evaluate", {"false"}, "", false},
        {"start send:E send:F evaluate", {warn, gotE, gotF, "true"}, "E F", true},
        {"start send:E send:F restart evaluate", {warn, gotE, gotF, warn, "false"}, "E F", true},
        {"restart", {warn}, "E F", true},
        {"start send:E send:F stop evaluate start evaluate", {warn, gotE, gotF, "false", warn, "true"}, "E F", true},
        {"start stop send:E start send:F evaluate", {warn, warn, gotF, "false"}, "E F", true},
        {"start send:E send:F reset evaluate", {warn, gotE, gotF, "false"}, "E F", true},
        {"start send:G event:G evaluate", {warn, "false"}, "E F", true},
        {"start stop stop", {warn}, "", false},
    };
    // One world serves all cases, so each case has to leave nothing waiting in the manager.
    World world;
    for (const Case& c : cases) {
        std::unique_ptr<EventCondition> condition = MakeCondition("E & F");
        ASSERT_TRUE(condition->IsValid());
        world.bed.Clear();
        std::vector<std::string> journal;
        std::istringstream steps(c.steps);
        std::string step;
        while (steps >> step) {
            Scope scope(world.bed.Host());
            // Cleared per step, so that the append at the end of the loop takes over just this
            // step's messages.
            world.bed.ClearSends();
            // For "send:E" the colon is at 4 and the name starts at 5. Without a colon find gives
            // npos, npos + 1 wraps to 0, and the whole step is taken, which those steps don't use.
            const std::string event = step.substr(step.find(':') + 1);
            if (step == "start") {
                condition->Start();
            } else if (step == "stop") {
                condition->Stop();
            } else if (step == "restart") {
                condition->Restart();
            } else if (step == "reset") {
                condition->ResetWaitValues();
            } else if (step == "evaluate") {
                journal.push_back(condition->Evaluate() ? "true" : "false");
            } else if (step.rfind("send:", 0) == 0) {
                // Goes through the manager, which passes the event to waiting conditions; the
                // event step below calls the condition directly, even when it was not started.
                EventManager::GetInstance()->SendEvent(event, 0, {});
            } else if (step.rfind("event:", 0) == 0) {
                condition->OnEvent(event, 0, {});
            }
            journal.insert(journal.end(), world.bed.Sends().begin(), world.bed.Sends().end());
        }
        EXPECT_EQ(journal, c.journal) << c.steps;
        EXPECT_EQ(Waiting(), c.waiting) << c.steps;
        EXPECT_EQ(condition->IsActive(), c.active) << c.steps;
        EXPECT_TRUE(world.bed.LogLines().empty()) << c.steps;
        // Takes the condition off the manager's waiting list before it is destroyed, or its names
        // would turn up in the next case. After a "stop" step this is a harmless second stop.
        condition->Stop();
    }
    // The warn actions run on the user at the next flush.
    ai_probe::Reset();
    // Sending only queues the call; running a frame delivers it. The handler sees no arguments
    // because the player number was used up for addressing.
    world.bed.Host().RunFrames(1);
    EXPECT_EQ(ai_probe::Events().front(), "onY()");
}

TEST(EventConditionLifecycle, AConditionWhoseExpressionFailsRefusesEveryOperation) {
    World world;
    // Taken before the failing parse, so the comparison below shows that nodes built for "E"
    // before the unknown "$" are freed again.
    const i64 nodes = EventConditionNode::GetLiveNodeCount();
    {
        Scope scope(world.bed.Host());
        std::unique_ptr<EventCondition> condition = MakeCondition("E $ F");
        EXPECT_FALSE(condition->IsValid());
        EXPECT_EQ(condition->GetExpression(), nullptr);
        EXPECT_EQ(EventConditionNode::GetLiveNodeCount(), nodes);
        EXPECT_FALSE(condition->Evaluate());
        condition->Start();
        condition->Stop();
        condition->Restart();
        // This call and OnEvent are refused silently: the list below has two lines from
        // construction and one each for evaluate, start, stop and restart.
        condition->ResetWaitValues();
        condition->OnEvent("E", 0, {});
        EXPECT_FALSE(condition->IsActive());
    }
    EXPECT_EQ(world.bed.Timeline(), (std::vector<std::string>{
                                        "[EVENT] EventConditionExpression: in expression E $ F, operator unknown",
                                        "[EVENT] Expression construction failed: condition C aborted",
                                        "[EVENT] Condition: try to evaluate a non-initialized condition (C)",
                                        "[EVENT] Condition: try to start a non-initialized condition (C)",
                                        "[EVENT] Condition: try to stop a non-initialized condition (C)",
                                        "[EVENT] Condition: try to restart a non-initialized condition (C)",
                                    }));
    // The refused start registered nothing with the manager.
    EXPECT_EQ(Waiting(), "");
}

TEST(EventConditionLifecycle, EventsFireTheirActionsOnceOrAgain) {
    struct Case {
        const char* what;
        bool once;
        const char* text;
        // Per update: "+" the count becomes 3, "E" the event E is sent,
        // then the update's result ("done", "fired" or "-").
        std::vector<std::string> updates;
    };
    // A spied condition stays true while the count is 3, so the repeating event fires on each
    // further update. A waited one uses up its event: after firing, E has to be sent again, while
    // n > 2 still holds from the first "+".
    const Case cases[] = {
        {"once, spied", true, "n > 2", {"-", "+done"}},
        {"repeating, spied", false, "n > 2", {"-", "+fired", "fired", "fired"}},
        {"repeating, waited", false, "E & n > 2", {"+-", "Efired", "-", "-", "Efired"}},
        {"once, waited", true, "E", {"-", "Edone"}},
    };
    // In the order of the list. "o7" is the object stored as "Door", found through the leading
    // player number 0 in its arguments.
    const std::vector<std::string> actions = {"send u0 Probe.onX(n:1)", "send o7 Probe.onX(n:2)",
                                              "send u0 Probe.onY(s:go)"};
    const std::string warn = "send u0 Probe.onY()";
    for (const Case& c : cases) {
        // A new world per case, since the door's count and the waiting list would otherwise carry
        // over.
        World world;
        EventActions list;
        list.push_back(UserAction("onX", {Value::MakeNumber(1.0f)}));
        list.push_back(std::make_unique<EventAction>(
            "Door", "Probe", "onX", BuildActionArguments(std::vector<Value>{Value::MakeNumber(0.0f),
                                                                             Value::MakeNumber(2.0f)})));
        list.push_back(UserAction("onY", {Value::MakeString("go")}));
        Event event(EventManager::GetInstance(), "Ev", c.once, 1, MakeCondition(c.text), std::move(list));
        // Gives the spied variable a number below the limit, so the first update of the spied
        // cases can't fire.
        SetCount(world.bed.Host(), world.door, 0.0f);
        {
            // The block closes this scope before the loop calls SetCount, which opens another.
            Scope scope(world.bed.Host());
            event.Start();
        }
        EXPECT_EQ(world.bed.Sends(), std::vector<std::string>{warn}) << c.what;
        for (const std::string& update : c.updates) {
            if (update[0] == '+') {
                SetCount(world.bed.Host(), world.door, 3.0f);
            }
            world.bed.Clear();
            Scope scope(world.bed.Host());
            if (update[0] == 'E') {
                EventManager::GetInstance()->SendEvent("E", 0, {});
                // Drops the onReceiveEvent message caused by sending E, leaving just what Update
                // sends.
                world.bed.ClearSends();
            }
            const bool done = event.Update();
            // Both words mean that the actions ran; "done" adds that Update returned true, which a
            // once event does when it fires.
            const bool fired = update.find("fired") != std::string::npos || update.find("done") != std::string::npos;
            EXPECT_EQ(done, update.find("done") != std::string::npos) << c.what << " " << update;
            std::vector<std::string> expected;
            if (fired) {
                expected = actions;
                if (!c.once) {
                    // A repeating event restarts its condition after the actions, and the restart
                    // sends the warning again, as the last message.
                    expected.push_back(warn);
                }
            }
            EXPECT_EQ(world.bed.Sends(), expected) << c.what << " " << update;
        }
        Scope scope(world.bed.Host());
        event.Stop();
        // Stopping the event must also stop its condition, whichever way the updates ended.
        EXPECT_EQ(Waiting(), "") << c.what;
    }
}

TEST(EventConditionLifecycle, TheEventLogCountsTheActionsBeforeTheyRun) {
    World world;
    EventManager::GetInstance()->EnableEventLog(true);
    EventActions list;
    for (const char* handler : {"onX", "onY", "onX"}) {
        list.push_back(UserAction(handler, {}));
    }
    // "true | E" holds without E, so an update fires at once and no event needs to be sent.
    Event event(EventManager::GetInstance(), "E", true, 0, MakeCondition("true | E"), std::move(list));
    Scope scope(world.bed.Host());
    event.Start();
    // Off for the first update, so its timeline has to consist of the three sends alone.
    EventManager::GetInstance()->EnableEventLog(false);
    world.bed.Clear();
    EXPECT_TRUE(event.Update());
    EXPECT_EQ(world.bed.Timeline(), (std::vector<std::string>{"send u0 Probe.onX()", "send u0 Probe.onY()",
                                                              "send u0 Probe.onX()"}));
    EventManager::GetInstance()->EnableEventLog(true);
    world.bed.Clear();
    // Returning true doesn't disarm a once event: a second update runs the actions again, so a
    // caller that wants them once must stop updating it.
    EXPECT_TRUE(event.Update());
    const std::vector<std::string> timeline = world.bed.Timeline();
    ASSERT_FALSE(timeline.empty());
    // Being the first line of the timeline shows that the count is logged before the first action
    // is sent.
    EXPECT_EQ(timeline.front(), "[EVENT] Event: event E: condition reached, do all the actions (3 actions).");
    std::vector<std::string> sends;
    for (const std::string& line : timeline) {
        // With the log on, other lines may stand between the sends, so the sends are picked out
        // before their order is compared.
        if (line.rfind("send ", 0) == 0) {
            sends.push_back(line);
        }
    }
    EXPECT_EQ(sends, (std::vector<std::string>{"send u0 Probe.onX()", "send u0 Probe.onY()", "send u0 Probe.onX()"}));
    event.Stop();

    // An event without a condition is done at once and does nothing.
    EventActions one;
    one.push_back(UserAction("onX", {}));
    // With a null condition even a repeating event (once is false) reports done, and its onX
    // action is not sent.
    Event bare(EventManager::GetInstance(), "B", false, 0, nullptr, std::move(one));
    world.bed.Clear();
    bare.Start();
    EXPECT_TRUE(bare.Update());
    bare.Stop();
    EXPECT_TRUE(world.bed.Timeline().empty());
    EXPECT_EQ(bare.GetName(), "B");
    EXPECT_FALSE(bare.IsOnce());
    EXPECT_EQ(bare.GetGameStep(), 0u);
}
