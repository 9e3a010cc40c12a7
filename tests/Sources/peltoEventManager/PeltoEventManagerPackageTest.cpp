// The peltoEventManager package: its descriptors, argument reading and
// warnings, and the manager operations it drives.

#include <gtest/gtest.h>

#include <cstring>

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventManager.h"
#include "Sources/support/MissionTestBed.h"
#include "Sources/support/PackageCalls.h"
#include "support/MissionXmlBuilder.h"
#include "support/ScriptTestHost.h"

using namespace mission_xml;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Scope = ScriptTestHost::Scope;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kPeltoEventManager = "peltoEventManager";

package_calls::Answer CallPackage(const std::string& function, const std::vector<Value>& arguments) {
    return package_calls::Call(kPeltoEventManager, function, arguments);
}

// A mission of one step-1 event and one step-2 event.
void LoadDocuments(MissionTestBed& bed) {
    EventsDocument events;
    // The condition is the constant false, so neither event fires by itself, and the current
    // events change only through the calls a test makes.
    events.conditions.push_back(Condition("Never", "false"));
    events.actions.push_back(Action("Notify", "Probe", "onX"));
    events.objects.push_back(ObjectOf("Door", {{"0", "door"}}));
    MissionDocument mission;
    // GameStep decides when an event is current: One in step 1, Two in step 2. Condition and
    // action are the same for both.
    mission.events.push_back(EventOf("One", "Never", "0", {"Notify"}).Set("GameStep", "1"));
    mission.events.push_back(EventOf("Two", "Never", "0", {"Notify"}).Set("GameStep", "2"));
    bed.Documents(mission.Text(), events.Text());
}

// A condition waiting for "E" from player 1 with the parameters given.
std::unique_ptr<EventCondition> Waiting(std::span<const Value> expected) {
    ConditionValueTable values;
    ConditionWaitValues waits;
    auto wait = std::make_unique<WaitEventValue>("E", 1, expected);
    // The raw pointer has to be stored before the next line moves the unique_ptr away. The entry
    // in waits only refers to the object; values owns it.
    waits["E"] = wait.get();
    values["E"] = std::move(wait);
    // Moving the tables does not move the wait value itself, so the pointer in waits still refers
    // to the object owned through values.
    return std::make_unique<EventCondition>(EventManager::GetInstance(), std::move(values), std::move(waits),
                                            EventActions(), "E", "waiting", 1);
}

// The replacement is a plain function pointer and can capture nothing, so the function it forwards
// to is kept here. A test must fill this in before it installs the override.
ScriptAPIFunction gVariables = nullptr;
// application.getCurrentUserAIVariable without the events document.
i32 WithoutEvents(i32 count, const Value* arguments, Value* results) {
    // The checks run left to right: the count guards the read of arguments[1], and the type guards
    // the use of its text by strcmp. Every other variable, the mission document included, goes on
    // to the real function.
    if (count > 1 && arguments[1].type == Value::kTypeString && std::strcmp(arguments[1].ToString(), "xEventsXML") == 0) {
        results[0] = Value::MakeNil();
        return 1;
    }
    return gVariables(count, arguments, results);
}

}  // namespace

TEST(PeltoEventManagerPackage, DescriptorsNameTheFunctions) {
    struct Row {
        const char* name;
        const char* returns;
        const char* arguments;
        const char* description;
    };
    const char* send = "Send a event to the event manager (for WaitEventValues)";
    const Row rows[] = {
        {"clearEventManager", "", "", "Clear the event manager. Release static handles and empty all data."},
        {"initEventManager", "", "",
         "Initialise the event manager with the mission XML and event XML found in the MissionManagerAI\nThe scene "
         "has to be loaded in order to retrieve objects by their tag"},
        {"nextGameStep", "nGameStepNum", "", "go to the next game step of the mission"},
        {"setGameStep", "", "nGameStepNum", "set the game step of the mission"},
        {"updateEventManager", "", "", "Check all the events and triggers the action when condition are reached"},
        {"stopEvent", "", "sEventName", "remove the event from the current game step"},
        {"sendEventToEventManager", "", "sEventName, nPlayerID", send},
        {"sendEventToEventManager", "", "sEventName, nPlayerID, oEventParameter1", send},
        {"sendEventToEventManager", "", "sEventName, nPlayerID, oEventParameter1, oEventParameter2", send},
        {"enableEventLog", "", "bEnable", ""},
    };
    const ScriptPackage* package = package_calls::FindPackage(kPeltoEventManager);
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->GetFunctionCount(), std::size(rows));
    EXPECT_EQ(package->GetConstantCount(), 0u);
    for (u32 i = 0; i < std::size(rows); ++i) {
        const ScriptPackageFunction* f = package->GetFunctionAt(i);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->name, rows[i].name) << i;
        EXPECT_STREQ(f->results, rows[i].returns) << i;
        EXPECT_STREQ(f->arguments, rows[i].arguments) << i;
        EXPECT_STREQ(f->description, rows[i].description) << i;
    }
    // The three sendEventToEventManager descriptors differ only in their argument texts; one
    // function serves them all and has to work out from the argument count how many parameters it
    // got.
    EXPECT_EQ(package->GetFunctionAt(6)->function, package->GetFunctionAt(7)->function);
    EXPECT_EQ(package->GetFunctionAt(6)->function, package->GetFunctionAt(8)->function);
}

TEST(PeltoEventManagerPackage, SetGameStepReadsNumbersAndDecimalTexts) {
    MissionTestBed bed;
    struct Case {
        std::vector<Value> arguments;
        u32 step;
    };
    // Numbers lose their fraction (2.9 gives 2) and negative ones give 0. Texts may have spaces
    // around them and a fraction (" 3 " gives 3, "4.5" gives 4), but trailing letters or a
    // hexadecimal prefix spoil the whole text and give 0. A boolean or a missing argument gives 0
    // too.
    const Case cases[] = {
        {{Value::MakeString(" 3 ")}, 3}, {{Value::MakeString("3x")}, 0}, {{Value::MakeString("0x3")}, 0},
        {{Value::MakeBoolean(true)}, 0}, {{}, 0},                         {{Value::MakeNumber(2.9f)}, 2},
        {{Value::MakeNumber(-4.0f)}, 0}, {{Value::MakeString("4.5")}, 4},
    };
    EventManager* manager = EventManager::GetInstance();
    for (const Case& c : cases) {
        // Step 9 is none of the expected results, so a 0 proves that the call wrote it and did not
        // leave the old step.
        manager->SetGameStep(9);
        EXPECT_EQ(CallPackage("setGameStep", c.arguments).count, 0);
        EXPECT_EQ(manager->GetGameStep(), c.step) << c.arguments.size();
    }
}

TEST(PeltoEventManagerPackage, InitThenNextGameStepEntersStepTwo) {
    MissionTestBed bed;
    Scope scope(bed.Host());
    LoadDocuments(bed);
    CallPackage("initEventManager", {});
    EventManager* manager = EventManager::GetInstance();
    ASSERT_TRUE(manager->IsInitialised());
    EXPECT_EQ(manager->GetCurrentEvents().count("One"), 1u);
    const package_calls::Answer next = CallPackage("nextGameStep", {});
    ASSERT_EQ(next.count, 1);
    // The answer is the step just entered, as a number. Entering it replaces the current events,
    // so One is gone and not kept beside Two.
    EXPECT_EQ(next.results[0].GetNumber(), 2.0f);
    EXPECT_EQ(manager->GetCurrentEvents().count("Two"), 1u);
    EXPECT_EQ(manager->GetCurrentEvents().count("One"), 0u);
}

TEST(PeltoEventManagerPackage, InitWithoutADocumentWarnsAndLeavesNoManager) {
    {
        // Without a user neither document can be found, yet only the mission line is logged: the
        // mission is asked for first and its failure ends the init.
        EventTestBed bed(EventTestBed::kWithoutUser);
        Scope scope(bed.Host());
        CallPackage("initEventManager", {});
        EXPECT_EQ(bed.LogLines(),
                  Lines{"[EVENT] initEventManager: The Mission XML File cannot be retrieved from the MissionManagerAI"});
        EXPECT_FALSE(EventManager::HasInstance());
    }
    {
        MissionTestBed bed;
        // Read the real function before the override goes in; afterwards the slot would hold
        // WithoutEvents, which would then call itself without end.
        gVariables = bed.Engine().Table().GetFunction(Slot::application_getCurrentUserAIVariable);
        bed.Engine().Override(Slot::application_getCurrentUserAIVariable, &WithoutEvents);
        Scope scope(bed.Host());
        LoadDocuments(bed);
        bed.Clear();
        CallPackage("initEventManager", {});
        EXPECT_EQ(bed.LogLines(),
                  Lines{"[EVENT] initEventManager: The Events XML File cannot be retrieved from the MissionManagerAI"});
        EXPECT_FALSE(EventManager::HasInstance());
    }
}

TEST(PeltoEventManagerPackage, SendEventPassesTheParametersAfterThePlayer) {
    MissionTestBed bed;
    Scope scope(bed.Host());
    const Value expected[] = {Value::MakeNumber(1.0f), Value::MakeString("a"), Value::MakeBoolean(true)};
    auto condition = Waiting(expected);
    condition->Start();
    bed.Clear();
    // The player number 1.9 is cut to 1, the player the condition waits for. The three values
    // after it are matched against the expected ones.
    CallPackage("sendEventToEventManager", {bed.Host().S("E"), Value::MakeNumber(1.9f), Value::MakeNumber(1.0f),
                                            bed.Host().S("a"), Value::MakeBoolean(true)});
    EXPECT_TRUE(condition->Evaluate());
    // The script model is told the event name only; the player and the parameters are not passed
    // on to it.
    EXPECT_EQ(bed.Sends(), Lines{"send u0 MissionManagerAI.onReceiveEvent(s:E)"});
    condition->Stop();
}

TEST(PeltoEventManagerPackage, ArgumentFaultsWarnAndDoNothing) {
    MissionTestBed bed;
    Scope scope(bed.Host());
    auto condition = Waiting({});
    condition->Start();
    EventManager* manager = EventManager::GetInstance();
    struct Case {
        const char* function;
        std::vector<Value> arguments;
        Lines lines;
    };
    const std::string firstArgument =
        "[EVENT] send Event to Event Manager: the first argument is not a string (should be a event name)";
    const std::string secondArgument =
        "[EVENT] send Event to Event Manager: the second argument is not a number (should be a User ID)";
    const std::string stop = "[EVENT] Stop Event: the argument is not a string (should be a name)";
    // The first argument is checked first and ends the call, so an empty list logs one line and
    // not two. The player has to be a real number: the text "1" is refused here, although
    // setGameStep reads texts. enableEventLog ignores a number or a missing argument without a
    // warning.
    const Case cases[] = {
        {"sendEventToEventManager", {Value::MakeNumber(1.0f), Value::MakeNumber(1.0f)}, {firstArgument}},
        {"sendEventToEventManager", {}, {firstArgument}},
        {"sendEventToEventManager", {bed.Host().S("E"), bed.Host().S("1")}, {secondArgument}},
        {"sendEventToEventManager", {bed.Host().S("E")}, {secondArgument}},
        {"stopEvent", {Value::MakeNumber(5.0f)}, {stop}},
        {"stopEvent", {}, {stop}},
        {"enableEventLog", {Value::MakeNumber(1.0f)}, {}},
        {"enableEventLog", {}, {}},
    };
    for (const Case& c : cases) {
        bed.Clear();
        CallPackage(c.function, c.arguments);
        EXPECT_EQ(bed.LogLines(), c.lines) << c.function;
        EXPECT_TRUE(bed.Sends().empty()) << c.function;
        EXPECT_FALSE(manager->IsEventLogEnabled()) << c.function;
        // The condition waits for E without parameters, so an event that slipped through a faulty
        // call would turn this true.
        EXPECT_FALSE(condition->Evaluate()) << c.function;
    }
    CallPackage("enableEventLog", {Value::MakeBoolean(true)});
    EXPECT_TRUE(manager->IsEventLogEnabled());
    CallPackage("enableEventLog", {Value::MakeBoolean(false)});
    EXPECT_FALSE(manager->IsEventLogEnabled());
    condition->Stop();
}

TEST(PeltoEventManagerPackage, StopClearAndUpdate) {
    MissionTestBed bed;
    Scope scope(bed.Host());
    LoadDocuments(bed);
    CallPackage("initEventManager", {});
    EventManager* manager = EventManager::GetInstance();
    CallPackage("stopEvent", {bed.Host().S("One")});
    EXPECT_TRUE(manager->GetCurrentEvents().empty());

    CallPackage("clearEventManager", {});
    // Clearing empties the manager but keeps the instance, unlike a failed init, so the pointer
    // taken above is still usable.
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_TRUE(manager->GetEventsByGameStep().empty());
    EXPECT_TRUE(manager->GetObjectsByName().empty());
    // The log is on so that an update that handled an event would have a way to show it; after
    // clearing there is nothing to check, and the update stays silent.
    manager->EnableEventLog(true);
    bed.Clear();
    CallPackage("updateEventManager", {});
    EXPECT_TRUE(bed.LogLines().empty());
    EXPECT_TRUE(bed.Sends().empty());
}

