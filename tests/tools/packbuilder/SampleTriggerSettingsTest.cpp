// The sample pack's events document, loaded by the event manager with a
// mission of four events: it must load without a warning.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventAction.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SamplePack.h"
#include "support/PluginEngineFixture.h"

namespace {

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

constexpr const char* kMission =
    "<MissionConfig><Mission>"
    "<Event Name=\"Start\" GameStep=\"0\"><Condition Name=\"Always\" Player=\"0\"/>"
    "<Action Name=\"AnnounceObjective\"/></Event>"
    "<Event Name=\"Objective\" GameStep=\"1\"><Condition Name=\"ObjectiveReached\" Player=\"0\"/>"
    "<Action Name=\"AnnounceObjective\"/></Event>"
    "<Event Name=\"Later\" GameStep=\"2\"><Condition Name=\"Always\" Player=\"0\"/>"
    "<Action Name=\"AnnounceObjective\"/></Event>"
    "<Event Name=\"Everyone\" GameStep=\"1\"><Condition Name=\"Always\" Player=\"All\"/>"
    "<Action Name=\"AnnounceObjective\"/></Event>"
    "</Mission></MissionConfig>";

// Users 0 and 1 on the engine's host, then the event manager set up from
// the pack's trigger settings and the mission document under its name; the
// set-up logs nothing but messages. Call under ASSERT_NO_FATAL_FAILURE.
void InitEventManager(PluginEngineFixture& engine, const std::vector<u8>& triggerSettings, const char* missionName,
                      const std::string& missionText) {
    ScriptTestHost& host = engine.Host();
    host.AddUser(0);
    host.AddUser(1);
    host.AddXMLResource(sample_pack::kTriggerSettingsName, std::string(triggerSettings.begin(), triggerSettings.end()));
    host.AddXMLResource(missionName, missionText);
    {
        ScriptTestHost::Scope scope(host);
        const Value events = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        const Value mission = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        ASSERT_TRUE(host.Call(Slot::xml_createFromResource, {events, host.S(sample_pack::kTriggerSettingsName)})
                        .results[0]
                        .GetBoolean());
        ASSERT_TRUE(host.Call(Slot::xml_createFromResource, {mission, host.S(missionName)}).results[0].GetBoolean());
        host.GetLog().Clear();
        EventManager::GetInstance()->Init(mission, events);
    }
    for (const auto& line : host.GetLog().Lines()) {
        EXPECT_EQ(line.level, LogRecorder::kMessage) << line.text;
    }
}

// The sample mission's events loaded by the event manager over the pack's
// trigger settings, on an engine with the plug-in and users 0 and 1; the
// load logs nothing but messages. The manager goes before the engine.
class SampleMissionEvents {
public:
    SampleMissionEvents() { EventManager::DestroyInstance(); }
    ~SampleMissionEvents() { EventManager::DestroyInstance(); }

    // Call under ASSERT_NO_FATAL_FAILURE.
    void Load() {
        const sample_pack::PackFiles events = sample_pack::TriggerSettingsFiles();
        ASSERT_EQ(events.size(), 1u);
        std::string error;
        const sample_pack::PackFiles flow = sample_pack::FlowDocumentFiles(&error);
        const auto mission = std::find_if(
            flow.begin(), flow.end(), [](const auto& file) { return file.first == "Resources/XML/Mission01.xml"; });
        ASSERT_NE(mission, flow.end()) << error;
        ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
        manager = EventManager::GetInstance();
        ASSERT_NO_FATAL_FAILURE(InitEventManager(engine, events[0].second, "Mission01",
                                                 std::string(mission->second.begin(), mission->second.end())));
    }
    // The current events named from `prefix` on, their actions as
    // "<object> <model>.<handler>(<arguments after the player>)"; every
    // action goes to player 1 (its first argument).
    std::map<std::string, std::vector<std::string>> PlayerOneActions(const std::string& prefix) const {
        std::map<std::string, std::vector<std::string>> found;
        for (const auto& entry : manager->GetCurrentEvents()) {
            const Event& event = *entry.second;
            if (event.GetName().rfind(prefix, 0) != 0) {
                continue;
            }
            for (const auto& action : event.GetActions()) {
                const auto& arguments = action->GetArguments();
                EXPECT_FALSE(arguments.empty()) << action->GetHandler();
                EXPECT_EQ(arguments.empty() ? 0.0f : arguments[0]->GetValue().ToNumber(), 1.0f) << action->GetHandler();
                std::string text =
                    action->GetObjectName() + " " + action->GetModel() + "." + action->GetHandler() + "(";
                for (size_t i = 1; i < arguments.size(); ++i) {
                    const Value value = arguments[i]->GetValue();
                    text += (i > 1 ? ", " : "") + std::string(value.type == Value::kTypeBoolean
                                                                  ? (value.GetBoolean() ? "true" : "false")
                                                                  : std::to_string(static_cast<int>(value.ToNumber())));
                }
                found[event.GetName()].push_back(text + ")");
            }
        }
        return found;
    }

    PluginEngineFixture engine;
    EventManager* manager = nullptr;
};

TEST(SamplePackTriggerSettings, LoadsAFourEventMissionWithoutWarnings) {
    const sample_pack::PackFiles files = sample_pack::TriggerSettingsFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "Resources/XML/TriggerSettings.xml");

    EventManager::DestroyInstance();
    {
        PluginEngineFixture engine;
        ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
        EventManager* manager = EventManager::GetInstance();
        ASSERT_NO_FATAL_FAILURE(InitEventManager(engine, files[0].second, "TestMission", kMission));
        EXPECT_TRUE(manager->IsInitialised());
        EXPECT_EQ(manager->GetEventCount(), 5u);  // Everyone_0 and Everyone_0_1
        EXPECT_EQ(manager->GetCurrentEvents().size(), 4u);
        EventManager::DestroyInstance();
    }
}

// The sample mission opens on its objective: step 1 shows the text popup
// with its validate button, and the button's tap starts the 40 s
// countdown and moves to step 2, which holds the mission's two endings:
// the countdown's end is the victory, the tower built the defeat. The
// player's model sets up and starts the power manager, so nothing in the
// mission does it again.
TEST(SamplePackTriggerSettings, TheSampleMissionShowsItsObjectiveFirstAndCountsDownFromItsOK) {
    const sample_pack::PackFiles events = sample_pack::TriggerSettingsFiles();
    ASSERT_EQ(events.size(), 1u);
    const std::string text(events[0].second.begin(), events[0].second.end());
    std::string error;
    const sample_pack::PackFiles flow = sample_pack::FlowDocumentFiles(&error);
    const auto mission = std::find_if(flow.begin(), flow.end(),
                                      [](const auto& file) { return file.first == "Resources/XML/Mission01.xml"; });
    ASSERT_NE(mission, flow.end()) << error;

    // Each current event's actions as "object model.handler(arguments)",
    // the camera intro's left out.
    using Calls = std::map<std::string, std::vector<std::string>>;
    const auto calls = [](const EventManager& manager) {
        Calls found;
        for (const auto& entry : manager.GetCurrentEvents()) {
            if (entry.second->GetName().rfind("CameraIntro", 0) == 0) {
                continue;
            }
            for (const auto& action : entry.second->GetActions()) {
                std::string call =
                    action->GetObjectName() + " " + action->GetModel() + "." + action->GetHandler() + "(";
                for (size_t i = 0; i < action->GetArguments().size(); ++i) {
                    const Value value = action->GetArguments()[i]->GetValue();
                    call += i == 0 ? "" : ", ";
                    if (value.type == Value::kTypeNumber) {
                        char number[32];
                        std::snprintf(number, sizeof(number), "%g", static_cast<double>(value.ToNumber()));
                        call += number;
                    } else if (value.type == Value::kTypeBoolean) {
                        call += value.GetBoolean() ? "true" : "false";
                    } else if (value.type == Value::kTypeString) {
                        call += std::string("'") + value.ToString() + "'";
                    } else {
                        call += "?";
                    }
                }
                found[entry.second->GetName()].push_back(call + ")");
            }
        }
        return found;
    };

    EventManager::DestroyInstance();
    {
        PluginEngineFixture engine;
        ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
        ScriptTestHost& host = engine.Host();
        host.AddUser(0);
        host.AddXMLResource(sample_pack::kTriggerSettingsName, text);
        host.AddXMLResource("Mission01", std::string(mission->second.begin(), mission->second.end()));
        EventManager* manager = EventManager::GetInstance();
        {
            ScriptTestHost::Scope scope(host);
            const Value eventsXml = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
            const Value missionXml = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
            ASSERT_TRUE(host.Call(Slot::xml_createFromResource, {eventsXml, host.S(sample_pack::kTriggerSettingsName)})
                            .results[0]
                            .GetBoolean());
            ASSERT_TRUE(
                host.Call(Slot::xml_createFromResource, {missionXml, host.S("Mission01")}).results[0].GetBoolean());
            host.GetLog().Clear();
            manager->Init(missionXml, eventsXml);
        }
        for (const auto& line : host.GetLog().Lines()) {
            EXPECT_EQ(line.level, LogRecorder::kMessage) << line.text;
        }
        // The camera intro's two among them (its own test below).
        ASSERT_EQ(manager->GetEventCount(), 6u);
        // The player comes first: only the later arguments reach the handler.
        EXPECT_EQ(calls(*manager),
                  (Calls{{"TextPopUp",
                          {"USER GenericPopupAI.onCreatePopup(0, 2, 'mission01_objective', 0.3, 5)",
                           "USER HUDKinectValidateButtonAI.onDisplayButton(0)"}},
                         {"CountDown",
                          {"USER MissionManagerAI.onCountDownObjective(0, 40)",
                           "USER MissionManagerAI.onSetGameStepWithDelay(0, 0, 2)"}}}));
        for (const auto& entry : manager->GetCurrentEvents()) {
            EXPECT_EQ(entry.second->GetGameStep(), 1u) << entry.first;
        }
        // The countdown waits for the pop-up's OK, and starts on it.
        const auto waiting = [&] { return manager->GetCurrentEvents().count("CountDown"); };
        {
            ScriptTestHost::Scope scope(host);
            manager->Update();
            manager->Update();
        }
        EXPECT_EQ(waiting(), 1u);
        {
            ScriptTestHost::Scope scope(host);
            manager->SendEvent("onKinectValidateClicked", 0, {});
            manager->Update();
        }
        EXPECT_EQ(waiting(), 0u);

        {
            ScriptTestHost::Scope scope(host);
            manager->SetGameStep(2);
        }
        EXPECT_EQ(calls(*manager), (Calls{{"EndCountDown", {"USER CutsceneManager.onEndGame(1, true)"}},
                                          {"EndTowerBuilt", {"USER CutsceneManager.onEndGame(1, false)"}}}));
        EventManager::DestroyInstance();
    }
}

// The camera intro: at step 1 player 1's camera saves its tower view
// (cut-scene mode) and plays the rig's clip 0; from step 2 (the OK comes
// before the intro's end) the camera's end report puts it back on the
// saved view and leaves the mode, once.
TEST(SamplePackTriggerSettings, TheCameraIntroPlaysAtTheStartAndItsEndReportBringsTheTowerViewBack) {
    SampleMissionEvents events;
    ASSERT_NO_FATAL_FAILURE(events.Load());
    ScriptTestHost& host = events.engine.Host();
    EventManager* manager = events.manager;
    const auto actions = [&] { return events.PlayerOneActions("CameraIntro"); };
    using Lines = std::vector<std::string>;
    using Found = std::map<std::string, Lines>;
    EXPECT_EQ(
        actions(),
        (Found{{"CameraIntro",
                {"Camera CameraController.onEnableCutScene(true)", "Camera CameraController.onStartAnimation(0)"}}}));
    {
        ScriptTestHost::Scope scope(host);
        manager->SetGameStep(2);
    }
    EXPECT_EQ(actions(), (Found{{"CameraIntroEnd",
                                 {"Camera CameraController.onInstantMoveToTower()",
                                  "Camera CameraController.onEnableCutScene(false)"}}}));
    // Player 0's report is not the camera's; player 1's ends the event.
    {
        ScriptTestHost::Scope scope(host);
        manager->SendEvent("CameraEndAnimation", 0, {});
        manager->Update();
    }
    EXPECT_EQ(actions().size(), 1u);
    {
        ScriptTestHost::Scope scope(host);
        manager->SendEvent("CameraEndAnimation", 1, {});
        manager->Update();
    }
    EXPECT_TRUE(actions().empty());
    EventManager::DestroyInstance();
}

}  // namespace
