// The mission event manager: its tables, the routing of named events to
// waiting conditions, clearing and finalisation, stored objects, and the
// actions it performs.

#include <gtest/gtest.h>

#include <type_traits>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventManager.h"
#include "Common/pEngine/Game/GameContext.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "Sources/support/EventTestBed.h"
#include "support/AIProbeModel.h"
#include "support/ScriptHandleKinds.h"
#include "support/ScriptTestHost.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Scope = ScriptTestHost::Scope;

namespace {

// A condition over one waited event per name, true once all have come.
std::unique_ptr<EventCondition> WaitingCondition(const std::string& name, const std::vector<std::string>& events,
                                                 u32 player = 1) {
    // Names the waits a, b and so on and joins them, so two events give the expression "a & b".
    // The waits table is keyed by the event name instead, as that is what SendEvent delivers. The
    // single-letter keys limit this to 26 events.
    ConditionValueTable values;
    ConditionWaitValues waits;
    std::string text;
    for (size_t i = 0; i < events.size(); ++i) {
        auto wait = std::make_unique<WaitEventValue>(events[i], player, std::span<const Value>());
        waits[events[i]] = wait.get();
        const std::string key(1, static_cast<char>('a' + i));
        values[key] = std::move(wait);
        text += (i > 0 ? " & " : "") + key;
    }
    // The condition is returned unstarted. Its waits are entered in the manager's table by Start()
    // and taken out by Stop().
    return std::make_unique<EventCondition>(EventManager::GetInstance(), std::move(values), std::move(waits),
                                            EventActions(), text, name, player);
}

// An event with nothing to wait for and no actions, for tests that only look at how the manager
// stores and releases events.
std::unique_ptr<Event> StepEvent(const std::string& name, u32 step) {
    return std::make_unique<Event>(EventManager::GetInstance(), name, true, step, WaitingCondition(name, {}),
                                   EventActions());
}

ActionArguments Arguments(const std::vector<Value>& values) {
    return BuildActionArguments(values);
}

}  // namespace

// ---- tables

static_assert(std::is_same_v<EventManager::CurrentEvents, std::map<std::string, Event*>>);
// A multimap keeps equal keys in insertion order, which is what makes load order hold within a
// step. The unique_ptr makes this table the owner of the events.
static_assert(std::is_same_v<EventManager::EventsByGameStep, std::multimap<u32, std::unique_ptr<Event>>>);
// The conditions are held by plain pointer, so a condition must be unregistered, or the table
// cleared, before it is destroyed.
static_assert(std::is_same_v<EventManager::WaitingConditions, std::multimap<std::string, EventCondition*>>);
// The player number is the inner key, so one name can stand for a different object for each
// player.
static_assert(std::is_same_v<EventManager::ObjectsByName, std::map<std::string, std::map<u32, Value>>>);

TEST(EventManagerCore, TextKeysOrderByUnsignedBytesAndEqualKeysKeepTheirOrder) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    std::vector<std::unique_ptr<EventCondition>> conditions;
    // std::string compares bytes as unsigned, so \xE9 sorts last; compared as a signed char it
    // would be negative and come first. Capital B (0x42) sorts before a (0x61).
    for (const char* name : {"\xE9", "ab", "B", "a"}) {
        conditions.push_back(WaitingCondition(name, {}));
        manager->RegisterWaitingCondition(conditions.back().get(), name);
    }
    // The key "ab" already has one condition from the loop above; these three must line up behind
    // it in the order they were registered.
    for (int i = 0; i < 3; ++i) {
        conditions.push_back(WaitingCondition("same" + std::to_string(i), {}));
        manager->RegisterWaitingCondition(conditions.back().get(), "ab");
    }
    std::vector<std::string> order;
    for (const auto& [name, condition] : manager->GetWaitingConditions()) {
        order.push_back(name + "/" + condition->GetName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"B/B", "a/a", "ab/ab", "ab/same0", "ab/same1", "ab/same2",
                                               "\xE9/\xE9"}));

    // Events by step: step order, then load order.
    for (const auto& [name, step] : std::vector<std::pair<const char*, u32>>{{"x", 2}, {"y", 0}, {"z", 2}, {"w", 1}}) {
        manager->AddEvent(StepEvent(name, step));
    }
    // A null event is dropped, so the count below stays at 4.
    manager->AddEvent(nullptr);
    std::vector<std::string> events;
    for (const auto& [step, event] : manager->GetEventsByGameStep()) {
        events.push_back(std::to_string(step) + event->GetName());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"0y", "1w", "2x", "2z"}));
    EXPECT_EQ(manager->GetEventCount(), 4u);

    // Objects by name and player.
    Object* object = bed.AddProbeObject(7);
    Scope scope(bed.Host());
    // Player 3 is stored before player 1, so the expected order can only come from sorting by
    // player.
    for (const char* name : {"\xE9", "ab", "B", "a"}) {
        EXPECT_TRUE(manager->StoreObject(name, 3, bed.Host().H(kObject, object)));
        EXPECT_TRUE(manager->StoreObject(name, 1, bed.Host().H(kObject, object)));
    }
    std::vector<std::string> objects;
    for (const auto& [name, players] : manager->GetObjectsByName()) {
        for (const auto& [player, reference] : players) {
            objects.push_back(name + std::to_string(player));
        }
    }
    // The literals are split because a hex escape takes every hex digit that follows: "\xE91"
    // would be read as one escape, not as the byte E9 and the digit 1.
    EXPECT_EQ(objects, (std::vector<std::string>{"B1", "B3", "a1", "a3", "ab1", "ab3", "\xE9" "1", "\xE9" "3"}));
    manager->Clear();
}

TEST(EventManagerCore, SendEventReachesEachRegistrationInOrderAndReportsToUserZero) {
    struct Case {
        const char* name;
        bool withUser;
        const char* sent;
        std::vector<std::string> sends;
        std::vector<std::string> lines;
    };
    // The manager sends this once per registration it reaches, whether or not the condition
    // accepts the event.
    const std::string report = "send u0 MissionManagerAI.onReceiveEvent(s:E)";
    // Each condition waits for E from another player: the failed checks
    // show the order in which they get the event.
    const std::vector<std::string> checks = {"[EVENT]: WaitEventValue E check failed: 1/5, E/E",
                                             "[EVENT]: WaitEventValue E check failed: 1/6, E/E"};
    // E is sent for player 1 while the conditions wait for players 5 and 6, so both refuse it. The
    // log text 1/5 is the sent player and the awaited one. Without user 0 the reports have no
    // receiver, but the conditions still get the event.
    const Case cases[] = {
        {"two registrations", true, "E", {report, report}, checks},
        {"no user 0", false, "E", {}, checks},
        {"nobody waits", true, "F", {}, {}},
    };
    for (const Case& c : cases) {
        EventTestBed bed(c.withUser ? EventTestBed::kWithUser : EventTestBed::kWithoutUser);
        EventManager* manager = EventManager::GetInstance();
        auto first = WaitingCondition("first", {"E"}, 5);
        auto second = WaitingCondition("second", {"E"}, 6);
        // Only started conditions are registered, so the order of these two calls fixes the order
        // in which E reaches them.
        first->Start();
        second->Start();
        bed.Clear();
        {
            Scope scope(bed.Host());
            manager->SendEvent(c.sent, 1, {});
        }
        std::vector<std::string> expected = c.lines;
        // The check of a condition is logged before its report is sent, and the next condition
        // follows only then: 1/5, report, 1/6, report.
        if (!c.sends.empty()) {
            expected = {c.lines[0], c.sends[0], c.lines[1], c.sends[1]};
        }
        EXPECT_EQ(bed.Timeline(), expected) << c.name;
        // Sends are queued, so the handlers are called only when a frame runs.
        bed.Host().RunFrames(1);
        const std::vector<std::string> delivered(c.sends.size(), "MissionManagerAI.onReceiveEvent(s:E)");
        EXPECT_EQ(event_stand_in::Calls(), delivered) << c.name;
        // Stop() has to come before the conditions go out of scope, since the manager's table
        // holds plain pointers to them. It must leave no registration behind.
        first->Stop();
        second->Stop();
        EXPECT_TRUE(manager->GetWaitingConditions().empty()) << c.name;
    }
}

TEST(EventManagerCore, SendEventBeforeAnyLoadOnlyMakesTheEmptyManager) {
    EventTestBed bed;
    // Building the bed must not create the manager. This has to be checked before the first
    // GetInstance(), which creates it on demand.
    ASSERT_FALSE(EventManager::HasInstance());
    {
        Scope scope(bed.Host());
        // With no condition registered the event is lost: it is not stored for later, not reported
        // and not logged.
        EventManager::GetInstance()->SendEvent("E", 0, {});
    }
    ASSERT_TRUE(EventManager::HasInstance());
    const EventManager* manager = EventManager::GetInstance();
    EXPECT_TRUE(manager->GetWaitingConditions().empty());
    EXPECT_TRUE(manager->GetEventsByGameStep().empty());
    EXPECT_TRUE(manager->GetCurrentEvents().empty());
    EXPECT_TRUE(manager->GetObjectsByName().empty());
    EXPECT_EQ(manager->GetGameStep(), 0u);
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_FALSE(manager->IsEventLogEnabled());
    EXPECT_TRUE(bed.Sends().empty());
    EXPECT_TRUE(bed.LogLines().empty());
}

TEST(EventManagerCore, UnregisterRemovesOnlyTheFirstMatchingPair) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    auto a = WaitingCondition("A", {});
    auto b = WaitingCondition("B", {});
    manager->RegisterWaitingCondition(a.get(), "E");
    manager->RegisterWaitingCondition(b.get(), "E");
    // The same pair may be registered twice; the table does not merge duplicates.
    manager->RegisterWaitingCondition(a.get(), "E");
    manager->RegisterWaitingCondition(a.get(), "F");
    // E holds A, B, A at this point. Only the first A goes, which leaves B, A, so the surviving
    // duplicate now stands behind B.
    manager->UnregisterWaitingCondition(a.get(), "E");
    manager->UnregisterWaitingCondition(b.get(), "F");  // no such pair
    std::vector<std::string> left;
    for (const auto& [name, condition] : manager->GetWaitingConditions()) {
        left.push_back(name + condition->GetName());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"EB", "EA", "FA"}));
    manager->Clear();
}

TEST(EventManagerCore, ClearReleasesEachReferenceOnceAndKeepsTheLogSwitch) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    Object* door = bed.AddProbeObject(7);
    Object* gate = bed.AddProbeObject(8);
    const i32 doorBefore = door->GetReferenceCount();
    const i32 gateBefore = gate->GetReferenceCount();
    {
        Scope scope(bed.Host());
        // Each stored entry takes its own reference, even for the same object: Door for players 0
        // and 1 gives door two, and Gate gives gate one. The refused calls below must take none,
        // or the gate count would be off.
        EXPECT_TRUE(manager->StoreObject("Door", 0, bed.Host().H(kObject, door)));
        EXPECT_TRUE(manager->StoreObject("Door", 1, bed.Host().H(kObject, door)));
        EXPECT_TRUE(manager->StoreObject("Gate", 0, bed.Host().H(kObject, gate)));
        // The first entry of a (name, player) stays.
        EXPECT_FALSE(manager->StoreObject("Door", 1, bed.Host().H(kObject, gate)));
        // Only objects are kept.
        EXPECT_FALSE(manager->StoreObject("Nothing", 0, Value::MakeNil()));
        EXPECT_FALSE(manager->StoreObject("User", 0, bed.Host().H(AIModelManager::kHandleUser, bed.User())));
    }
    EXPECT_EQ(manager->GetObjectsByName().size(), 2u);
    EXPECT_EQ(door->GetReferenceCount(), doorBefore + 2);
    EXPECT_EQ(gate->GetReferenceCount(), gateBefore + 1);
    manager->AddEvent(StepEvent("E", 1));
    manager->EnableEventLog(true);
    // The log is emptied while the event log is on, so the last check of this test covers both
    // calls of Clear() and shows that they write nothing.
    bed.ClearLog();

    // Drops objects, events and the step, but not the log switch, which belongs to the manager
    // rather than to the loaded mission.
    manager->Clear();
    EXPECT_EQ(door->GetReferenceCount(), doorBefore);
    EXPECT_EQ(gate->GetReferenceCount(), gateBefore);
    EXPECT_TRUE(manager->GetObjectsByName().empty());
    EXPECT_TRUE(manager->GetEventsByGameStep().empty());
    EXPECT_EQ(manager->GetEventCount(), 0u);
    EXPECT_EQ(manager->GetGameStep(), 0u);
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_TRUE(manager->IsEventLogEnabled());

    // A second Clear() finds no entries, so the reference counts must not fall below their
    // starting values.
    manager->Clear();
    EXPECT_EQ(door->GetReferenceCount(), doorBefore);
    EXPECT_TRUE(bed.LogLines().empty());
}

namespace {

// The least an engine needs in order to be created: it supplies no version numbers and no context,
// so what the test observes comes from the base class and the manager.
class StoppingEngine : public GameEngine {
public:
    pEngine::Result Initialize() override { return pEngine::M_OK; }
    const u32* GetVersionNumbers(u32& count) const override {
        count = 0;
        return nullptr;
    }
    std::unique_ptr<GameContext> CreateGameContext() override { return nullptr; }
};

std::unique_ptr<GameEngine> MakeStoppingEngine() {
    return std::make_unique<StoppingEngine>();
}

}  // namespace

TEST(EventManagerCore, TheGameEnginesFinalisationLeavesANewEmptyManager) {
    EventTestBed bed(EventTestBed::kGamePlugins);
    // The factory is a global setting that outlasts this test. It has to be replaced before the
    // game start is broadcast, and the previous one is put back at the end.
    const KorvaPlugin::EngineFactory previous = KorvaPlugin::SetEngineFactory(&MakeStoppingEngine);
    Game* game = bed.Host().GetGame();
    game->BroadcastEngineEvent(Game::kEventGameStarted);

    Object* door = bed.AddProbeObject(7);
    const i32 before = door->GetReferenceCount();
    EventManager* manager = EventManager::GetInstance();
    manager->EnableEventLog(true);
    // The manager is given an event, an object and a changed log switch, so that a leftover of any
    // of them would show in the new instance.
    manager->AddEvent(StepEvent("E", 0));
    {
        Scope scope(bed.Host());
        manager->StoreObject("Door", 0, bed.Host().H(kObject, door));
    }
    game->BroadcastEngineEvent(Game::kEventGameStopping);
    // Checked before the next GetInstance(), which would create a manager and hide the result. The
    // pointer in manager must not be used after the broadcast.
    EXPECT_FALSE(EventManager::HasInstance());
    EXPECT_EQ(door->GetReferenceCount(), before);

    const EventManager* fresh = EventManager::GetInstance();
    // The log switch is off again. Clear() would have kept it, so this shows that the instance
    // itself was replaced.
    EXPECT_FALSE(fresh->IsEventLogEnabled());
    EXPECT_EQ(fresh->GetEventCount(), 0u);
    EXPECT_TRUE(fresh->GetEventsByGameStep().empty());
    EXPECT_TRUE(fresh->GetObjectsByName().empty());

    KorvaPlugin::SetEngineFactory(previous);
}

TEST(EventManagerCore, FindObjectGivesALiveHandleOrNil) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    Object* door = bed.Host().AddObject(7, 1);  // in a scene: destroyed at once
    Object* gate = bed.AddProbeObject(8);
    {
        Scope scope(bed.Host());
        manager->StoreObject("Door", 2, bed.Host().H(kObject, door));
        manager->StoreObject("Gate", 2, bed.Host().H(kObject, gate));
    }
    Scope scope(bed.Host());
    EXPECT_EQ(ai_probe::Describe(manager->FindObject("Door", 2)), "o:7");
    EXPECT_EQ(ai_probe::Describe(manager->FindObject("Gate", 2)), "o:8");
    // Name and player must both match, and names are case sensitive: "door" does not find "Door".
    EXPECT_EQ(manager->FindObject("Door", 1).type, Value::kTypeNil);
    EXPECT_EQ(manager->FindObject("Window", 2).type, Value::kTypeNil);
    EXPECT_EQ(manager->FindObject("door", 2).type, Value::kTypeNil);
    // The reference held by the manager does not keep the object findable. The entry is still in
    // the table, but it now yields nil, while Gate is not affected.
    bed.Host().DestroyObject(door);
    EXPECT_EQ(manager->FindObject("Door", 2).type, Value::kTypeNil);
    EXPECT_EQ(ai_probe::Describe(manager->FindObject("Gate", 2)), "o:8");
    // Releasing the reference of a gone object is harmless.
    manager->Clear();
}

// ---- actions

TEST(EventAction, DoActionFindsItsTargetByObjectNameAndPlayer) {
    struct Case {
        const char* object;
        Value player;
        const char* expected;  // the send, or the warning
    };
    const char* kDoor = "send o7 Probe.onX()";
    const char* kGate = "send o5 Probe.onX()";
    // Only the exact text USER means the user; other spellings are ordinary object names. Numbers
    // are truncated: 2.9 finds player 2, while 1.5 becomes 1 and finds no Door. Text that is not a
    // number, negative numbers, booleans and nil all become player 0. The warnings show the value
    // as given, such as 2x, not the number it was turned into.
    const Case cases[] = {
        {"USER", Value::MakeNumber(0.0f), "send u0 Probe.onX()"},
        {"USER", Value::MakeNumber(1.0f), ""},  // no user 1: nothing, silently
        {"user", Value::MakeNumber(0.0f), "send o8 Probe.onX()"},
        {"User", Value::MakeNumber(0.0f), "[EVENT] EventManager: Object User not defined for player 0"},
        {"Door", Value::MakeString("2"), kDoor},
        {"Door", Value::MakeString(" 2 "), kDoor},
        {"Door", Value::MakeNumber(2.9f), kDoor},
        {"Gate", Value::MakeString("2x"), kGate},
        {"Gate", Value::MakeNumber(-1.0f), kGate},
        {"Gate", Value::MakeBoolean(true), kGate},
        {"Gate", Value::MakeNil(), kGate},
        {"Door", Value::MakeString("2x"), "[EVENT] EventManager: Object Door not defined for player 2x"},
        {"Door", Value::MakeNumber(1.5f), "[EVENT] EventManager: Object Door not defined for player 1.5"},
        {"Window", Value::MakeBoolean(true), "[EVENT] EventManager: Object Window not defined for player true"},
    };
    EventTestBed bed;
    // The USER send is delivered to user 0, so the probe model has to be attached there for its
    // handler to run.
    ASSERT_NE(bed.Host().Attach(bed.User(), ai_probe::kName), nullptr);
    EventManager* manager = EventManager::GetInstance();
    {
        Scope scope(bed.Host());
        // Door exists only for player 2 and Gate only for player 0, so the object that is hit
        // reveals which player number the value became.
        manager->StoreObject("Door", 2, bed.Host().H(kObject, bed.AddProbeObject(7)));
        manager->StoreObject("Gate", 0, bed.Host().H(kObject, bed.AddProbeObject(5)));
        manager->StoreObject("user", 0, bed.Host().H(kObject, bed.AddProbeObject(8)));
    }
    for (const Case& c : cases) {
        bed.Clear();
        {
            Scope scope(bed.Host());
            manager->do_action(EventAction(c.object, "Probe", "onX", Arguments({c.player})));
        }
        const std::vector<std::string> expected =
            c.expected[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(bed.Timeline(), expected) << c.object << " " << ai_probe::Describe(c.player);
    }
    // A player-only action calls its handler with no arguments.
    ai_probe::Reset();
    bed.Host().RunFrames(1);
    // The sends of all cases are delivered in this one frame: one to the user, one to "user",
    // three to Door and four to Gate make 9. Cases that warned or did nothing add none.
    EXPECT_EQ(ai_probe::Events().size(), 9u);
    EXPECT_EQ(ai_probe::Events()[0], "onX()");
    manager->Clear();
}

TEST(EventAction, AtMostTwelveEventArgumentsAreSent) {
    struct Case {
        size_t count;
        bool warned;
    };
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    {
        Scope scope(bed.Host());
        manager->StoreObject("Door", 1, bed.Host().H(kObject, bed.AddProbeObject(7)));
    }
    // 12 and 13 lie on either side of the limit. The player number comes first and is not counted,
    // so the case of 12 passes 13 values without a warning.
    for (const Case c : {Case{0, false}, Case{12, false}, Case{13, true}, Case{20, true}}) {
        std::vector<Value> values = {Value::MakeNumber(1.0f)};
        std::string arguments;
        for (size_t i = 1; i <= c.count; ++i) {
            values.push_back(Value::MakeNumber(static_cast<float>(i)));
            // Builds the text for the first 12 values only: with 13 the send must end in n:12, and
            // the value 13 is dropped.
            if (i <= 12) {
                arguments += (i > 1 ? ",n:" : "n:") + std::to_string(i);
            }
        }
        bed.Clear();
        ai_probe::Reset();
        {
            Scope scope(bed.Host());
            manager->do_action(EventAction("Door", "Probe", "onY", Arguments(values)));
        }
        std::vector<std::string> expected = {"send o7 Probe.onY(" + arguments + ")"};
        // Too many arguments do not stop the action. The shortened send goes out first and the
        // warning follows it.
        if (c.warned) {
            expected.push_back("[EVENT] EventManager: try to send an event with more than 12 arguments");
        }
        EXPECT_EQ(bed.Timeline(), expected) << c.count;
        bed.Host().RunFrames(1);
        EXPECT_EQ(ai_probe::Events(), std::vector<std::string>{"onY(" + arguments + ")"}) << c.count;
    }
    manager->Clear();
}

TEST(EventAction, TheEventLogShowsTheHandlerAndEveryArgument) {
    EventTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    {
        Scope scope(bed.Host());
        manager->StoreObject("Door", 2, bed.Host().H(kObject, bed.AddProbeObject(7)));
    }
    ActionArguments arguments = Arguments({Value::MakeString("2"), Value::MakeString("go"), Value::MakeNil()});
    // BuildActionArguments does not make null entries here, so one is added by hand. It must be
    // sent as nil, so that the arguments behind it keep their positions.
    arguments.push_back(nullptr);
    arguments.push_back(std::make_unique<ActionValueArgument>(Value::MakeBoolean(false)));
    const EventAction action("Door", "Probe", "onX", std::move(arguments));
    // The same action is performed twice, so do_action must leave its arguments intact.
    for (const bool log : {false, true}) {
        manager->EnableEventLog(log);
        bed.Clear();
        {
            Scope scope(bed.Host());
            manager->do_action(action);
        }
        // The leading "2" chose the player and is not sent, though the log lists it. The list
        // counts from 0, so the null entry is number 3. In the send it looks the same as the real
        // nil before it.
        const std::string send = "send o7 Probe.onX(s:go,nil,nil,b:0)";
        const std::vector<std::string> expected =
            log ? std::vector<std::string>{"[EVENT] EventManager::do_action: Probe/onX",
                                           "\tdo_action(Argument): 2",
                                           "\tdo_action(Argument): go",
                                           "\tdo_action(Argument): nil",
                                           "\tdo_action(Argument) 3 is NULL... :-(",
                                           "\tdo_action(Argument): false",
                                           send}
                : std::vector<std::string>{send};
        EXPECT_EQ(bed.Timeline(), expected) << log;
    }
    manager->Clear();
}

TEST(EventAction, ConvertValueReadsTheTypeNameInAnyCase) {
    struct Case {
        const char* type;
        const char* text;
        bool converted;
        const char* value;  // as ai_probe::Describe gives it
    };
    // The type name may be in any case, but boolean text must be exactly true or false. A failed
    // conversion leaves the string as it was. Number text is different: "abc" counts as converted
    // and yields nil, so a true result does not promise a number. "0x10" is read as hexadecimal
    // and gives 16.
    const Case cases[] = {
        {"Number", "0x10", true, "n:16"},  {"number", "2.5", true, "n:2.5"},  {"number", "abc", true, "nil"},
        {"STRING", "x", true, "s:x"},      {"string", "", true, "s:"},        {"BOOLEAN", "true", true, "b:1"},
        {"boolean", "false", true, "b:0"}, {"boolean", "True", false, "s:True"}, {"boolean", "1", false, "s:1"},
        {"float", "1", false, "s:1"},      {"", "1", false, "s:1"},
    };
    EventTestBed bed;
    for (const Case& c : cases) {
        Scope scope(bed.Host());
        Value value = Value::MakeString(c.text);
        // The value is replaced in place, so each case starts from a new string.
        EXPECT_EQ(EventManager::ConvertValue(Value::MakeString(c.type), value), c.converted) << c.type << c.text;
        EXPECT_EQ(ai_probe::Describe(value), c.value) << c.type << c.text;
    }
}

TEST(EventAction, BuildActionArgumentsCopiesTextsAndKeepsObjectsByReference) {
    EventTestBed bed;
    Object* door = bed.AddProbeObject(7);
    const i32 before = door->GetReferenceCount();
    ActionArguments arguments;
    {
        Scope scope(bed.Host());
        std::string go = "go";
        const Value values[] = {Value::MakeNumber(2.0f), Value::MakeString(go.c_str()), Value::MakeBoolean(true),
                                Value::MakeString(nullptr), bed.Host().H(kObject, door),
                                bed.Host().H(AIModelManager::kHandleUser, bed.User())};
        arguments = BuildActionArguments(values);
        // Overwrites the source text with one of the same length after the arguments are built. An
        // argument that had only kept the pointer would now read xx instead of go.
        go = "xx";
    }
    ASSERT_EQ(arguments.size(), 6u);
    EXPECT_NE(dynamic_cast<ActionValueArgument*>(arguments[0].get()), nullptr);
    // Text gets its own argument class, as it must hold a copy; numbers and booleans are kept as
    // plain values.
    EXPECT_NE(dynamic_cast<ActionStringArgument*>(arguments[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<ActionValueArgument*>(arguments[2].get()), nullptr);
    // The object argument holds one reference of its own, which is released when the arguments are
    // destroyed.
    EXPECT_EQ(door->GetReferenceCount(), before + 1);
    // A user handle cannot be kept. Its place is filled with nil and the call still gives six
    // arguments, so later positions do not shift.
    EXPECT_EQ(bed.Timeline(),
              std::vector<std::string>{"[EVENT] ActionArgument: only object handles can be kept, nil kept"});
    {
        // The object handle outlives the call that made it.
        Scope scope(bed.Host());
        std::vector<std::string> described;
        for (const auto& argument : arguments) {
            described.push_back(ai_probe::Describe(argument->GetValue()));
        }
        // The null text pointer comes back as an empty string and not as nil, unlike the refused
        // user handle at the end.
        EXPECT_EQ(described, (std::vector<std::string>{"n:2", "s:go", "b:1", "s:", "o:7", "nil"}));
    }
    arguments.clear();
    EXPECT_EQ(door->GetReferenceCount(), before);
}
