// Game steps of the event manager: switching steps, the current event list
// and the per-frame pass that removes finished events.

#include <gtest/gtest.h>

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventManager.h"
#include "Sources/support/EventTestBed.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using Scope = ScriptTestHost::Scope;
using Lines = std::vector<std::string>;

namespace {

// Closes each announcement a step switch makes. It is sent once, after the last Added line, and
// also when there was nothing to announce.
const std::string kEnd = "send u0 MissionManagerAI.onEndAddCurrentEvent()";

std::string Added(const std::string& name) {
    return "send u0 MissionManagerAI.onAddCurrentEvent(s:" + name + ")";
}

std::string Done(const std::string& name) {
    return "send u0 MissionManagerAI.onEventDone(s:" + name + ")";
}

// One USER action to the Probe model on player 0.
EventActions ProbeAction(const char* handler) {
    // The only argument is the player number. The manager uses it to find the target and does not
    // pass it on, so the tests expect "onX()" with empty brackets.
    EventActions actions;
    const Value player[] = {Value::MakeNumber(0.0f)};
    actions.push_back(std::make_unique<EventAction>("USER", "Probe", handler, BuildActionArguments(player)));
    return actions;
}

// A spec with only a name gives a step 1, run-once event that never finishes, because its
// expression is "false". The tests fill it with designated initialisers, which must follow the
// declaration order, so moving a field breaks them.
struct EventSpec {
    std::string name;
    u32 step = 1;
    // The expression; names are waited events of player 0.
    std::string expression = "false";
    std::vector<std::string> waits = {};
    bool once = true;
    // A warn action "onY" to Probe on user 0.
    bool warns = false;
};

std::unique_ptr<Event> MakeEvent(const EventSpec& spec) {
    EventManager* manager = EventManager::GetInstance();
    ConditionValueTable values;
    ConditionWaitValues waits;
    for (const std::string& name : spec.waits) {
        auto wait = std::make_unique<WaitEventValue>(name, 0, std::span<const Value>());
        // Take the raw pointer before the next line moves the wait away. The values table owns the
        // object and the waits table only points at it. Both use the event name as key, so the
        // expression can name the event directly.
        waits[name] = wait.get();
        values[name] = std::move(wait);
    }
    auto condition = std::make_unique<EventCondition>(manager, std::move(values), std::move(waits),
                                                      spec.warns ? ProbeAction("onY") : EventActions(),
                                                      spec.expression, spec.name, 0);
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function has a
    // result.
    EXPECT_TRUE(condition->IsValid()) << spec.expression;
    return std::make_unique<Event>(manager, spec.name, spec.once, spec.step, std::move(condition),
                                   ProbeAction("onX"));
}

// Adds the events in order; pointers to them, in the same order.
std::vector<Event*> AddEvents(const std::vector<EventSpec>& specs) {
    std::vector<Event*> events;
    for (const EventSpec& spec : specs) {
        auto event = MakeEvent(spec);
        // The manager owns the event after the move, so the pointer is read first. It stays usable
        // only until Clear() destroys the events.
        events.push_back(event.get());
        EventManager::GetInstance()->AddEvent(std::move(event));
    }
    return events;
}

std::vector<std::string> CurrentNames() {
    std::vector<std::string> names;
    // The list is a map keyed by name: names come out sorted, not in the order of starting, and
    // two events of one name show up once.
    for (const auto& [name, event] : EventManager::GetInstance()->GetCurrentEvents()) {
        names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(EventGameStep, SwitchStopsTheOldStepKeepsStepZeroAndAnnouncesInLoadOrder) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    // Load order deliberately differs from both step order and name order, so the expected lists
    // below can tell the three apart.
    const std::vector<Event*> events = AddEvents({{.name = "zero", .step = 0},
                                                  {.name = "b2", .step = 2},
                                                  {.name = "a0", .step = 0},
                                                  {.name = "a2", .step = 2},
                                                  {.name = "three", .step = 3}});
    // Step 0 events come first, then those of step 2, each group in load order: zero, a0, then b2,
    // a2. The current list holds the same four sorted by name.
    manager->SetGameStep(2);
    EXPECT_EQ(bed.Sends(), (Lines{Added("zero"), Added("a0"), Added("b2"), Added("a2"), kEnd}));
    EXPECT_EQ(CurrentNames(), (Lines{"a0", "a2", "b2", "zero"}));

    bed.Clear();
    manager->EnableEventLog(true);
    manager->SetGameStep(3);
    // Step 0 events are announced again on a switch, though they were already current. The count
    // of 3 is zero and a0 plus the one event of step 3.
    EXPECT_EQ(bed.Timeline(), (Lines{Added("zero"), Added("a0"), Added("three"), kEnd,
                                     "[EVENT] EventManager: new game step -> 3. (Nb Events: 3)."}));
    const auto active = [](const Event* event) { return event->GetCondition()->IsActive(); };
    EXPECT_TRUE(active(events[0]));
    EXPECT_FALSE(active(events[1]));
    EXPECT_TRUE(active(events[2]));
    EXPECT_FALSE(active(events[3]));
    EXPECT_TRUE(active(events[4]));
    EXPECT_EQ(manager->GetGameStep(), 3u);
    manager->Clear();
}

TEST(EventGameStep, EmptyStepsStillEndTheAnnouncementAndStepZeroIsOneGroup) {
    struct Case {
        const char* label;
        bool withStepZero;
        u32 from;
        bool next;  // NextGameStep from `from`, else SetGameStep(from)
        u32 step;
        Lines timeline;
    };
    // With no event at all the closing send still goes out, and the log adds a second line after
    // the count of 0.
    const Lines empty = {kEnd, "[EVENT] EventManager: new game step -> 5. (Nb Events: 0).",
                         "[EVENT] EventManager: The current gamestep has no event."};
    // When the new step is 0, the step 0 group and the group of the new step are the same, and its
    // event must be announced once, not twice. The wrap case gets there by unsigned overflow:
    // 0xFFFFFFFF + 1 is 0 in a u32.
    const Case cases[] = {
        {"empty step", false, 5, false, 5, empty},
        {"step 0", true, 0, false, 0,
         {Added("zero"), kEnd, "[EVENT] EventManager: new game step -> 0. (Nb Events: 1)."}},
        {"wrap to 0", true, 0xFFFFFFFFu, true, 0,
         {Added("zero"), kEnd, "[EVENT] EventManager: new game step -> 0. (Nb Events: 1)."}},
    };
    for (const Case& c : cases) {
        EventTestBed bed;
        EventManager* manager = EventManager::GetInstance();
        if (c.withStepZero) {
            AddEvents({{.name = "zero", .step = 0}});
        }
        // The starting step is set before the log is switched on and the bed cleared, so that its
        // own announcements stay out of the compared timeline.
        if (c.next) {
            manager->SetGameStep(c.from);
        }
        manager->EnableEventLog(true);
        bed.Clear();
        if (c.next) {
            EXPECT_EQ(manager->NextGameStep(), c.step) << c.label;
        } else {
            manager->SetGameStep(c.from);
        }
        EXPECT_EQ(manager->GetGameStep(), c.step) << c.label;
        EXPECT_EQ(bed.Timeline(), c.timeline) << c.label;
        manager->Clear();
    }
}

// A new manager stands at step 0, so the first call gives 1. The count follows an explicit
// SetGameStep: after 7 comes 8, not 3. Steps without events are not skipped.
TEST(EventGameStep, NextGameStepCountsFromTheCurrentStep) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    EXPECT_EQ(manager->NextGameStep(), 1u);
    EXPECT_EQ(manager->NextGameStep(), 2u);
    manager->SetGameStep(7);
    EXPECT_EQ(manager->NextGameStep(), 8u);
    EXPECT_EQ(manager->GetGameStep(), 8u);
}

TEST(EventGameStep, SwitchResetsTheWaitValuesOfEveryStartedCondition) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    const std::vector<Event*> events = AddEvents(
        {{.name = "zero", .step = 0, .expression = "E", .waits = {"E"}},
         {.name = "one", .step = 1, .expression = "E", .waits = {"E"}}});
    manager->SetGameStep(1);
    // One send satisfies both conditions, since each waits for E from player 0. Evaluate() is then
    // called directly; without Update() neither event is finished or removed.
    manager->SendEvent("E", 0, {});
    EXPECT_TRUE(events[0]->GetCondition()->Evaluate());
    EXPECT_TRUE(events[1]->GetCondition()->Evaluate());
    // Switching to the step that is already set is still a full switch: both conditions start anew
    // and forget the E they had received.
    manager->SetGameStep(1);
    EXPECT_FALSE(events[0]->GetCondition()->Evaluate());
    EXPECT_FALSE(events[1]->GetCondition()->Evaluate());
    manager->Clear();
}

TEST(EventGameStep, TwoEventsOfOneNameAreBothStartedButOnlyTheFirstIsUpdated) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    const std::vector<Event*> events = AddEvents({{.name = "twin", .expression = "true", .warns = true},
                                                  {.name = "twin", .expression = "true", .warns = true}});
    manager->SetGameStep(1);
    // Each twin performs its warn action while it is being started, so onY comes before that
    // twin's own announcement.
    EXPECT_EQ(bed.Sends(), (Lines{"send u0 Probe.onY()", Added("twin"), "send u0 Probe.onY()", Added("twin"), kEnd}));
    EXPECT_TRUE(events[1]->GetCondition()->IsActive());
    // The second twin finds its name taken and does not replace the first. This must be an ASSERT,
    // as the next line dereferences begin().
    ASSERT_EQ(manager->GetCurrentEvents().size(), 1u);
    EXPECT_EQ(manager->GetCurrentEvents().begin()->second, events[0]);

    bed.Clear();
    manager->Update();
    // Both conditions are true and active, yet there is one onX and one report, because Update()
    // walks the current list and the second twin is not in it.
    EXPECT_EQ(bed.Sends(), (Lines{"send u0 Probe.onX()", Done("twin")}));
    manager->Clear();
}

TEST(EventGameStep, StopEventTakesOutACurrentStepZeroEventUntilTheNextSwitch) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    const std::vector<Event*> events = AddEvents({{.name = "zero", .step = 0, .expression = "E", .waits = {"E"}}});
    manager->SetGameStep(1);
    EXPECT_EQ(manager->GetWaitingConditions().count("E"), 1u);
    manager->EnableEventLog(true);
    bed.Clear();
    // An unknown name is ignored without a send or a log line.
    manager->StopEvent("unknown");
    EXPECT_TRUE(bed.Timeline().empty());
    manager->StopEvent("zero");
    EXPECT_EQ(bed.Timeline(), (Lines{"[EVENT] EventManager: remove event zero from the current event list."}));
    EXPECT_TRUE(manager->GetCurrentEvents().empty());
    // Stopping also withdraws the condition's registration for E, so a later E no longer reaches
    // it.
    EXPECT_EQ(manager->GetWaitingConditions().count("E"), 0u);
    EXPECT_FALSE(events[0]->GetCondition()->IsActive());

    // The event was only stopped, not deleted, so the next switch starts it again with the other
    // step 0 events and registers its wait once more.
    manager->SetGameStep(2);
    EXPECT_EQ(CurrentNames(), Lines{"zero"});
    EXPECT_EQ(manager->GetWaitingConditions().count("E"), 1u);
    manager->Clear();
}

TEST(EventGameStep, UpdateRemovesFinishedEventsInNameOrderWithTheirReports) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    // b is loaded before a, so removal in name order differs from load order. The event "again" is
    // true as well, but with once set to false it must stay current.
    AddEvents({{.name = "b", .expression = "true"},
               {.name = "c", .expression = "false"},
               {.name = "a", .expression = "true"},
               {.name = "again", .expression = "true", .once = false}});
    manager->SetGameStep(1);
    // Delivers the sends queued by the switch before the call record is reset. Otherwise they
    // would run in the later frame and mix with the reports of Update().
    bed.Host().RunFrames(1);
    event_stand_in::Reset();
    manager->EnableEventLog(true);
    bed.Clear();
    {
        Scope scope(bed.Host());
        manager->Update();
    }
    const Lines timeline = bed.Timeline();
    Lines reports;
    for (const std::string& line : timeline) {
        // Keeps the mission reports and the removal lines. The onX sends to Probe are left out.
        // The rfind call with position 0 is a test for a prefix.
        if (line.rfind("send u0 MissionManagerAI", 0) == 0 || line.find("done, remove") != std::string::npos) {
            reports.push_back(line);
        }
    }
    EXPECT_EQ(reports, (Lines{"[EVENT] EventManager: event a done, remove it from the current event list.",
                              Done("a"),
                              "[EVENT] EventManager: event b done, remove it from the current event list.",
                              Done("b")}));
    EXPECT_EQ(CurrentNames(), (Lines{"again", "c"}));
    // Nothing ran inside the pass: the handlers wait for the queue.
    EXPECT_TRUE(event_stand_in::Calls().empty());
    bed.Host().RunFrames(1);
    EXPECT_EQ(event_stand_in::Calls(),
              (Lines{"MissionManagerAI.onEventDone(s:a)", "MissionManagerAI.onEventDone(s:b)"}));
    manager->Clear();
}

TEST(EventGameStep, AFinishedOnceEventStaysStartedAndRegistered) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    const std::vector<Event*> events =
        AddEvents({{.name = "seen", .expression = "E", .waits = {"E"}, .warns = true}});
    manager->SetGameStep(1);
    manager->SendEvent("E", 0, {});
    manager->Update();
    EXPECT_TRUE(manager->GetCurrentEvents().empty());
    // Finishing takes the event off the current list but leaves its condition active, unlike
    // StopEvent, which ends both.
    EXPECT_TRUE(events[0]->GetCondition()->IsActive());

    // Still registered: it keeps receiving the event.
    bed.Clear();
    manager->SendEvent("E", 0, {});
    EXPECT_EQ(bed.Sends(), Lines{"send u0 MissionManagerAI.onReceiveEvent(s:E)"});

    // Taken again by a switch: current, but its warn actions do not run.
    bed.Clear();
    manager->SetGameStep(1);
    EXPECT_EQ(bed.Sends(), (Lines{Added("seen"), kEnd}));
    EXPECT_EQ(CurrentNames(), Lines{"seen"});
    // A count of 1 shows that the restart did not add a second registration beside the one the
    // finished event had kept.
    EXPECT_EQ(manager->GetWaitingConditions().count("E"), 1u);
    manager->Clear();
}
