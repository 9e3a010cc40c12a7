// The event manager package in a game run: a mission's waited event fires
// its action, whose handler runs at the next flush, and the mission manager
// is told of the step's events and of the event received.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/EventManager.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/MissionXmlBuilder.h"

using namespace mission_xml;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

constexpr const char* kMissionManager = "MissionManagerAI";

// Calls the package function as a script does, through its descriptor.
void CallPackage(const char* function, const std::vector<Value>& arguments) {
    // Looks the function up by name on every call, through the tables the plug-in hands out. The
    // caller opens the host's scope first, as the test below does.
    const KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    for (u32 p = 0; p < plugin.GetPackageCount(); ++p) {
        const ScriptPackage* package = plugin.GetPackageAt(p);
        // An empty package slot is skipped before its name is read.
        if (package == nullptr || std::strcmp(package->GetName(), "peltoEventManager") != 0) {
            continue;
        }
        for (u32 f = 0; f < package->GetFunctionCount(); ++f) {
            if (std::strcmp(package->GetFunctionAt(f)->name, function) == 0) {
                // Room for eight results, which are dropped: the test reads the effects of a call
                // from the trace and the models instead.
                Value results[8];
                package->GetFunctionAt(f)->function(static_cast<i32>(arguments.size()), arguments.data(), results);
                return;
            }
        }
    }
    // Marks the test as failed but does not stop it, so the caller goes on after a misspelt name.
    ADD_FAILURE() << "no function " << function;
}

}  // namespace

TEST(PeltoEventManagerPackage, AWaitedEventFiresItsActionInAGameRun) {
    // The manager is process-wide, so one left by an earlier test is removed before the host is
    // built.
    EventManager::DestroyInstance();
    {
        FlowModelHost flow;
        ScriptTestHost& host = flow.Host();
        ai_probe::Reset();
        // Both models have to be there: the mission manager holds the two documents that are
        // filled below, and the probe records the handler that the action calls.
        ASSERT_NE(flow.Attach(kMissionManager), nullptr);
        ASSERT_NE(host.Attach(flow.MainUser(), ai_probe::kName), nullptr);

        // The parts are tied by name: event E names the condition Reached and the action Notify,
        // and the condition waits for onObjectiveReached. A name changed in one place breaks the
        // chain.
        EventsDocument events;
        events.conditions.push_back(Condition("Reached", "onObjectiveReached")
                                        .Child(Section("WaitEventValues", {Waited("onObjectiveReached")})));
        events.actions.push_back(Action("Notify", "Probe", "onX"));
        events.objects.push_back(ObjectOf("Door", {{"0", "door"}}));
        MissionDocument mission;
        mission.events.push_back(EventOf("E", "Reached", "0", {"Notify"}));
        flow.AddXMLResource("TestMission", mission.Text());
        flow.AddXMLResource("TestEvents", events.Text());
        {
            ScriptTestHost::Scope scope(host);
            const Value user = host.Call(Slot::application_getUserAt, {ScriptTestHost::N(0)}).results[0];
            for (const auto& [variable, resource] :
                 {std::pair{"xMissionXML", "TestMission"}, std::pair{"xEventsXML", "TestEvents"}}) {
                const Value document =
                    host.Call(Slot::user_getAIVariable, {user, host.S(kMissionManager), host.S(variable)}).results[0];
                // The value read from the variable refers to the model's own document, so creating
                // through it fills what the mission manager holds. Both documents are filled
                // before initEventManager is called.
                host.Call(Slot::xml_createFromResource, {document, host.S(resource)});
            }
            CallPackage("initEventManager", {});
            ASSERT_TRUE(EventManager::GetInstance()->IsInitialised());
            // An update comes before the event, so the step's events are announced before one is
            // received. The update after it gives the manager a turn to act on what it received.
            CallPackage("updateEventManager", {});
            CallPackage("sendEventToEventManager", {host.S("onObjectiveReached"), ScriptTestHost::N(0)});
            CallPackage("updateEventManager", {});
        }
        // The action has been fired but its event is still queued, so the probe has recorded
        // nothing until the flush.
        EXPECT_TRUE(ai_probe::Events().empty());
        flow.Flush();
        EXPECT_EQ(ai_probe::Events(), std::vector<std::string>{"onX()"});
        // The mission manager heard of the step's event and of the one received.
        EXPECT_EQ(flow.TraceTexts("send u0 MissionManagerAI"),
                  (std::vector<std::string>{"send u0 MissionManagerAI.onAddCurrentEvent(s:E)",
                                            "send u0 MissionManagerAI.onEndAddCurrentEvent()",
                                            "send u0 MissionManagerAI.onReceiveEvent(s:onObjectiveReached)",
                                            "send u0 MissionManagerAI.onEventDone(s:E)"}));
        // Read after the flush, because the sends above are queued and reach the mission manager's
        // handlers there.
        EXPECT_EQ(flow.Var(kMissionManager, "tCurrentEventList"), "t:1");
        EXPECT_EQ(flow.Var(kMissionManager, "tReceivedEventList"), "t:1");
        // Inside the block, so the manager goes while the host and its models still exist.
        EventManager::DestroyInstance();
    }
}
