// The sample pack's events document, loaded by the event manager with a
// mission of four events: it must load without a warning.

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(SamplePackTriggerSettings, LoadsAFourEventMissionWithoutWarnings) {
    const sample_pack::PackFiles files = sample_pack::TriggerSettingsFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "Resources/XML/TriggerSettings.xml");

    EventManager::DestroyInstance();
    {
        PluginEngineFixture engine;
        ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
        ScriptTestHost& host = engine.Host();
        host.AddUser(0);
        host.AddUser(1);
        host.AddXMLResource(sample_pack::kTriggerSettingsName,
                            std::string(files[0].second.begin(), files[0].second.end()));
        host.AddXMLResource("TestMission", kMission);
        EventManager* manager = EventManager::GetInstance();
        {
            ScriptTestHost::Scope scope(host);
            const Value events = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
            const Value mission = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
            ASSERT_TRUE(host.Call(Slot::xml_createFromResource, {events, host.S(sample_pack::kTriggerSettingsName)})
                            .results[0]
                            .GetBoolean());
            ASSERT_TRUE(
                host.Call(Slot::xml_createFromResource, {mission, host.S("TestMission")}).results[0].GetBoolean());
            host.GetLog().Clear();
            manager->Init(mission, events);
        }
        for (const auto& line : host.GetLog().Lines()) {
            EXPECT_EQ(line.level, LogRecorder::kMessage) << line.text;
        }
        EXPECT_TRUE(manager->IsInitialised());
        EXPECT_EQ(manager->GetEventCount(), 5u);  // Everyone_0 and Everyone_0_1
        EXPECT_EQ(manager->GetCurrentEvents().size(), 4u);
        EventManager::DestroyInstance();
    }
}

// The sample mission's one event starts a 60 s countdown at step 1. The
// player's model sets up and starts the power manager, so nothing in the
// mission does it again.
TEST(SamplePackTriggerSettings, TheSampleMissionStartsAMinuteCountDownAtStepOne) {
    const sample_pack::PackFiles events = sample_pack::TriggerSettingsFiles();
    ASSERT_EQ(events.size(), 1u);
    const std::string text(events[0].second.begin(), events[0].second.end());
    std::string error;
    const sample_pack::PackFiles flow = sample_pack::FlowDocumentFiles(&error);
    const auto mission = std::find_if(flow.begin(), flow.end(),
                                      [](const auto& file) { return file.first == "Resources/XML/MissionIntro1.xml"; });
    ASSERT_NE(mission, flow.end()) << error;

    EventManager::DestroyInstance();
    {
        PluginEngineFixture engine;
        ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
        ScriptTestHost& host = engine.Host();
        host.AddUser(0);
        host.AddXMLResource(sample_pack::kTriggerSettingsName, text);
        host.AddXMLResource("MissionIntro1", std::string(mission->second.begin(), mission->second.end()));
        EventManager* manager = EventManager::GetInstance();
        {
            ScriptTestHost::Scope scope(host);
            const Value eventsXml = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
            const Value missionXml = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
            ASSERT_TRUE(host.Call(Slot::xml_createFromResource, {eventsXml, host.S(sample_pack::kTriggerSettingsName)})
                            .results[0]
                            .GetBoolean());
            ASSERT_TRUE(
                host.Call(Slot::xml_createFromResource, {missionXml, host.S("MissionIntro1")}).results[0].GetBoolean());
            host.GetLog().Clear();
            manager->Init(missionXml, eventsXml);
        }
        for (const auto& line : host.GetLog().Lines()) {
            EXPECT_EQ(line.level, LogRecorder::kMessage) << line.text;
        }
        // The countdown, the interim power manager events and the
        // showcase row's four (their own test below).
        ASSERT_EQ(manager->GetEventCount(), 8u);
        ASSERT_EQ(manager->GetCurrentEvents().size(), 8u);
        const Event* event = nullptr;
        std::map<std::string, std::vector<std::string>> handlers;
        for (const auto& entry : manager->GetCurrentEvents()) {
            if (entry.second->GetName().rfind("Showcase", 0) == 0) {
                continue;
            }
            if (entry.second->GetName() == "CountDown") {
                event = entry.second;
                continue;
            }
            for (const auto& action : entry.second->GetActions()) {
                EXPECT_EQ(action->GetObjectName(), "Player1");
                EXPECT_EQ(action->GetModel(), "PowerManagerAI");
                handlers[entry.second->GetName()].push_back(action->GetHandler());
            }
        }
        EXPECT_EQ(handlers, (std::map<std::string, std::vector<std::string>>{
                                {"SampleFury", {"onIncreaseFury", "onIncreaseFury"}},
                                {"SampleArcaneAndCurse", {"onChangeArcane", "onCursePower"}},
                                {"SampleEndOfGame", {"onEndGame", "onReset"}}}));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GetGameStep(), 1u);
        ASSERT_EQ(event->GetActions().size(), 1u);
        const EventAction& action = *event->GetActions()[0];
        EXPECT_EQ(action.GetObjectName(), "USER");
        EXPECT_EQ(action.GetModel(), "MissionManagerAI");
        EXPECT_EQ(action.GetHandler(), "onCountDownObjective");
        // The player, then the seconds: only the seconds reach the handler.
        ASSERT_EQ(action.GetArguments().size(), 2u);
        const Value player = action.GetArguments()[0]->GetValue();
        const Value seconds = action.GetArguments()[1]->GetValue();
        ASSERT_EQ(player.type, Value::kTypeNumber);
        EXPECT_EQ(player.ToNumber(), 0.0f);
        ASSERT_EQ(seconds.type, Value::kTypeNumber);
        EXPECT_EQ(seconds.ToNumber(), 60.0f);
        EventManager::DestroyInstance();
    }
}

// The showcase row's events at step 1: its two workers shown and its six
// units started through their kind models at once; the first fireball
// hits four of them and the siege tower, puts the urn down and freezes
// the supervisor, the first firewall thaws it and breaks the tower, the
// first meteor shower hits the supervisor; every
// action goes to a tagged unit of player 1, a hit with the power as its
// one argument.
TEST(SamplePackTriggerSettings, TheShowcaseRowIsStartedHitFrozenThawedAndHitAgain) {
    const sample_pack::PackFiles events = sample_pack::TriggerSettingsFiles();
    ASSERT_EQ(events.size(), 1u);
    std::string error;
    const sample_pack::PackFiles flow = sample_pack::FlowDocumentFiles(&error);
    const auto mission = std::find_if(flow.begin(), flow.end(),
                                      [](const auto& file) { return file.first == "Resources/XML/MissionIntro1.xml"; });
    ASSERT_NE(mission, flow.end()) << error;

    EventManager::DestroyInstance();
    PluginEngineFixture engine;
    ASSERT_TRUE(engine.Install(KorvaPlugin::GetInstance()));
    ScriptTestHost& host = engine.Host();
    host.AddUser(0);
    host.AddUser(1);
    host.AddXMLResource(sample_pack::kTriggerSettingsName,
                        std::string(events[0].second.begin(), events[0].second.end()));
    host.AddXMLResource("MissionIntro1", std::string(mission->second.begin(), mission->second.end()));
    EventManager* manager = EventManager::GetInstance();
    {
        ScriptTestHost::Scope scope(host);
        const Value eventsXml = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        const Value missionXml = host.AnyOfKind(AIModelManager::kHandleXMLDocument);
        ASSERT_TRUE(host.Call(Slot::xml_createFromResource, {eventsXml, host.S(sample_pack::kTriggerSettingsName)})
                        .results[0]
                        .GetBoolean());
        ASSERT_TRUE(
            host.Call(Slot::xml_createFromResource, {missionXml, host.S("MissionIntro1")}).results[0].GetBoolean());
        host.GetLog().Clear();
        manager->Init(missionXml, eventsXml);
    }
    for (const auto& line : host.GetLog().Lines()) {
        EXPECT_EQ(line.level, LogRecorder::kMessage) << line.text;
    }
    // Per event: "<object> <model>.<handler>(<arguments>)".
    std::map<std::string, std::vector<std::string>> actions;
    for (const auto& entry : manager->GetCurrentEvents()) {
        const Event& event = *entry.second;
        if (event.GetName().rfind("Showcase", 0) != 0) {
            continue;
        }
        EXPECT_EQ(event.GetGameStep(), 1u) << event.GetName();
        for (const auto& action : event.GetActions()) {
            const auto& arguments = action->GetArguments();
            ASSERT_FALSE(arguments.empty());
            // The player first: the row is in player 1's scene.
            EXPECT_EQ(arguments[0]->GetValue().ToNumber(), 1.0f) << action->GetHandler();
            std::string text = action->GetObjectName() + " " + action->GetModel() + "." + action->GetHandler() + "(";
            for (size_t i = 1; i < arguments.size(); ++i) {
                const Value value = arguments[i]->GetValue();
                text += (i > 1 ? ", " : "") + std::string(value.type == Value::kTypeBoolean
                                                              ? (value.GetBoolean() ? "true" : "false")
                                                              : std::to_string(static_cast<int>(value.ToNumber())));
            }
            actions[event.GetName()].push_back(text + ")");
        }
    }
    using Lines = std::vector<std::string>;
    EXPECT_EQ(actions["ShowcaseStart"],
              (Lines{"Showcase_Worker ObjectFadeAI.onSetVisible(true)",
                     "Showcase_SuperWorker ObjectFadeAI.onSetVisible(true)",
                     "Showcase_Worker CharacterWorkerAI.onStart(false)",
                     "Showcase_SuperWorker CharacterSuperWorkerAI.onStart(false, 0, 2)",
                     "Showcase_Urn CharacterUrn.onStart(5)", "Showcase_Priest CharacterPriestAI.onStart(0, 0, 0, 0, 5)",
                     "Showcase_SuperPriest CharacterSuperPriestAI.onStart(1, 0, 1, 4)",
                     "Showcase_Supervisor CharacterSupervisorAI.onStart(2, 1)",
                     "Showcase_SiegeTower CharacterWoodTowerAI.onStart(2, 1, 0)"}));
    EXPECT_EQ(actions["ShowcaseHits"],
              (Lines{"Showcase_Worker CharacterWorkerAI.onHit(2)", "Showcase_Priest CharacterPriestAI.onHit(1)",
                     "Showcase_SuperPriest CharacterSuperPriestAI.onHit(8)",
                     "Showcase_SuperWorker CharacterSuperWorkerAI.onHit(99)",
                     "Showcase_SuperWorker CharacterSuperWorkerAI.onRagdollAnimateSecondaryObject()",
                     "Showcase_Urn CharacterUrn.onPutUrn()", "Showcase_Supervisor CharacterSupervisorAI.onFrozen()",
                     "Showcase_SiegeTower CharacterWoodTowerAI.onHit(1)"}));
    EXPECT_EQ(actions["ShowcaseThaw"], (Lines{"Showcase_Supervisor CharacterSupervisorAI.onEndFrozen()",
                                              "Showcase_SiegeTower CharacterWoodTowerAI.onHit(8)"}));
    EXPECT_EQ(actions["ShowcaseLastHit"], (Lines{"Showcase_Supervisor CharacterSupervisorAI.onHit(9)"}));
    EXPECT_EQ(actions.size(), 4u);
    EventManager::DestroyInstance();
}

}  // namespace
