// Loading a mission's events: the check of the events document, its
// objects, player lists, and the events, conditions and actions built from
// the mission document.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/MissionTestBed.h"
#include "support/AIProbeModel.h"
#include "support/MissionXmlBuilder.h"
#include "support/ScriptTestHost.h"

using namespace mission_xml;
using Value = OVXX::AIVariable;
using Scope = ScriptTestHost::Scope;
using Lines = std::vector<std::string>;

namespace {

// Conditions "Always" (true) and "Reached" (waits for onObjectiveReached),
// the USER action "Notify" (Probe.onX), the object "Door" of players 0
// and 1.
EventsDocument BaseEvents() {
    // Returned by value, so a test can damage its own copy without touching the others.
    EventsDocument events;
    events.conditions.push_back(Condition("Always", "true"));
    // The expression names the awaited event, so the condition can become true when that event
    // arrives.
    events.conditions.push_back(
        Condition("Reached", "onObjectiveReached").Child(Section("WaitEventValues", {Waited("onObjectiveReached")})));
    events.actions.push_back(Action("Notify", "Probe", "onX"));
    events.objects.push_back(ObjectOf("Door", {{"0", "door"}, {"1", "door"}}));
    return events;
}

MissionDocument OneEvent(Element event) {
    MissionDocument mission;
    mission.events.push_back(std::move(event));
    return mission;
}

// Loads the documents through Init within a scope of its own.
void Load(MissionTestBed& bed, const MissionDocument& mission, const EventsDocument& events) {
    // The document handles are made and used within this scope, which ends with the function. What
    // the manager keeps after a load has to outlast it.
    Scope scope(bed.Host());
    const auto [missionXml, eventsXml] = bed.Documents(mission.Text(), events.Text());
    EventManager::GetInstance()->Init(missionXml, eventsXml);
}

// The warnings and errors logged since the bed's last clear, in order.
Lines Complaints(MissionTestBed& bed) {
    const auto& recorded = bed.Host().GetLog().Lines();
    Lines lines;
    // The recorder keeps the whole log, while LogLines covers the part since the last clear. With
    // 10 lines recorded and 3 since the clear, the loop starts at index 7. The recorder is read
    // because it also has the levels.
    for (size_t i = recorded.size() - bed.LogLines().size(); i < recorded.size(); ++i) {
        if (recorded[i].level != LogRecorder::kMessage) {
            lines.push_back(recorded[i].text);
        }
    }
    return lines;
}

// Names follow the order of the manager's map by game step, so tests that compare several names
// also check the order within a step.
std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& [step, event] : EventManager::GetInstance()->GetEventsByGameStep()) {
        names.push_back(event->GetName());
    }
    return names;
}

// Returns null when no event of that name was loaded. The manager owns the event, so the pointer
// must not be used after a Clear or another load.
const Event* FindEvent(const std::string& name) {
    for (const auto& [step, event] : EventManager::GetInstance()->GetEventsByGameStep()) {
        if (event->GetName() == name) {
            return event.get();
        }
    }
    return nullptr;
}

// The values of an action's arguments as the probe describes them.
std::string ArgumentsOf(const EventAction& action) {
    // Values are joined by commas, such as "n:0,s:door". Numbers are marked n, strings s, and a
    // missing value reads nil.
    std::string text;
    for (const auto& argument : action.GetArguments()) {
        text += (text.empty() ? "" : ",") + ai_probe::Describe(argument->GetValue());
    }
    return text;
}

}  // namespace

// ---- the check

TEST(MissionEventsXml, CheckFailsAtTheFirstComplaintWithItsLine) {
    // The change damages a fresh copy of the base document, and line is the whole text of the one
    // complaint expected.
    struct Case {
        const char* label;
        std::function<void(EventsDocument&)> change;
        std::string line;
    };
    // Adds a valid condition that the case then breaks in one place. The explicit return type
    // matters: without it the lambda would return a copy and the change would be lost. The
    // reference holds until the vector grows again.
    const auto lastCondition = [](EventsDocument& e) -> Element& {
        e.conditions.push_back(Condition("C", "true"));
        return e.conditions.back();
    };
    // The broken action comes after Notify, so a valid action is passed before the complaint.
    const auto lastAction = [](EventsDocument& e) -> Element& {
        e.actions.push_back(Action("A", "Probe", "onX"));
        return e.actions.back();
    };
    // The section goes in front of the expression, so the condition stays complete apart from the
    // one damaged child.
    const auto section = [](Element& condition, const char* name, Element child) {
        condition.children.insert(condition.children.begin(), Section(name, {std::move(child)}));
    };
    const std::string in = "EventManager: in condition C";
    // A name over the cap is refused as a missing one.
    const std::string huge(EventManager::kMaxAttributeBytes + 1, 'n');
    // The first complaint ends the check, so the place of the damage matters. Object cases break
    // the first object or insert one at the front, which puts their fault ahead of the one added
    // in the loop.
    const Case cases[] = {
        {"no conditions", [](EventsDocument& e) { e.withConditions = false; },
         "EventManager: no conditions found in the Event XML File "},
        {"condition name", [&](EventsDocument& e) { lastCondition(e).Drop("Name"); },
         "EventManager: condition found without a name (attribute 'Name')"},
        {"argument name", [&](EventsDocument& e) { section(lastCondition(e), "Arguments", Argument("a", "number").Drop("Name")); },
         in + ": argument found without a name (attribute 'Name')"},
        {"argument type", [&](EventsDocument& e) { section(lastCondition(e), "Arguments", Argument("a", "number").Drop("Type")); },
         in + ": argument a has no type (attribute 'Type')"},
        {"spied name",
         [&](EventsDocument& e) { section(lastCondition(e), "SpiedValues", Spied("s", "Probe", "nCount", "Door").Drop("ExpressionName")); },
         in + ": argument found without a name (attribute 'ExpressionName')"},
        {"spied model",
         [&](EventsDocument& e) { section(lastCondition(e), "SpiedValues", Spied("s", "Probe", "nCount", "Door").Drop("AIModel")); },
         in + ": spied value s has no AIModel to spy (attribute 'AIModel')"},
        {"spied variable",
         [&](EventsDocument& e) { section(lastCondition(e), "SpiedValues", Spied("s", "Probe", "nCount", "Door").Drop("Variable")); },
         in + ": spied value s has no variable to spy (attribute 'Variable')"},
        {"wait name", [&](EventsDocument& e) { section(lastCondition(e), "WaitEventValues", Waited("E").Drop("EventName")); },
         in + ": wait event value found without an event name (attribute 'EventName')"},
        {"warn model", [&](EventsDocument& e) { section(lastCondition(e), "AIModelsToWarn", Warn("Probe", "onY").Drop("AIModel")); },
         in + ": a warn action has no AIModel (attribute 'AIModel')"},
        {"warn handler", [&](EventsDocument& e) { section(lastCondition(e), "AIModelsToWarn", Warn("Probe", "onY").Drop("Handler")); },
         in + ": a warn action has no handler (attribute 'Handler')"},
        {"no expression", [&](EventsDocument& e) { lastCondition(e).children.clear(); },
         "EventManager: condition C has no expression."},
        {"expression value", [&](EventsDocument& e) { lastCondition(e).children[0].Drop("Value"); },
         in + ", expression has no value (attribute 'Value')."},
        {"no actions", [](EventsDocument& e) { e.withActions = false; },
         "EventManager: no actions found in the Event XML File "},
        {"action name", [&](EventsDocument& e) { lastAction(e).Drop("Name"); },
         "EventManager: action found without a name (attribute 'Name')"},
        {"action model", [&](EventsDocument& e) { lastAction(e).Drop("AIModel"); },
         "EventManager: in action A: no AIModel name found (attribute 'AIModel')"},
        {"action handler", [&](EventsDocument& e) { lastAction(e).Drop("Handler"); },
         "EventManager: in action A: a no handler name found (attribute 'Handler')"},
        {"action argument name", [&](EventsDocument& e) { lastAction(e).Child(Argument("v", "number").Drop("Name")); },
         "EventManager: in action A: an argument found with no name (attribute 'Name')"},
        {"action argument type", [&](EventsDocument& e) { lastAction(e).Child(Argument("v", "number").Drop("Type")); },
         "EventManager: in action A: the argument, v has no type (attribute 'Type')"},
        {"no objects", [](EventsDocument& e) { e.withObjects = false; },
         "[EVENT] EventManager: no Objects found in the Event XML File "},
        {"object name", [](EventsDocument& e) { e.objects.insert(e.objects.begin(), ObjectOf("X", {}).Drop("ObjectName")); },
         "EventManager: object found without a name (attribute 'ObjectName')"},
        {"object player", [](EventsDocument& e) { e.objects[0].children[0].Drop("Player"); },
         "EventManager: Object Door: a player setting found with no player (attribute 'Player')"},
        {"object tag", [](EventsDocument& e) { e.objects[0].children[0].Drop("ObjectTag"); },
         "EventManager: Object Door: for the player 0 there is no object tag specified (attribute 'ObjectTag')"},
        {"oversized condition name", [&](EventsDocument& e) { e.conditions.push_back(Condition(huge, "true")); },
         "EventManager: condition found without a name (attribute 'Name')"},
        {"oversized spied name",
         [&](EventsDocument& e) { section(lastCondition(e), "SpiedValues", Spied(huge, "Probe", "nCount", "Door")); },
         in + ": argument found without a name (attribute 'ExpressionName')"},
        {"oversized wait name", [&](EventsDocument& e) { section(lastCondition(e), "WaitEventValues", Waited(huge)); },
         in + ": wait event value found without an event name (attribute 'EventName')"},
        {"oversized action name", [&](EventsDocument& e) { e.actions.push_back(Action(huge, "Probe", "onX")); },
         "EventManager: action found without a name (attribute 'Name')"},
        {"oversized object name", [&](EventsDocument& e) { e.objects.insert(e.objects.begin(), ObjectOf(huge, {})); },
         "EventManager: object found without a name (attribute 'ObjectName')"},
    };
    for (const Case& c : cases) {
        MissionTestBed bed;
        EventsDocument events = BaseEvents();
        c.change(events);
        // A later fault, never reached.
        events.objects.push_back(ObjectOf("Late", {{"0", "x"}}));
        // Had the check gone on past the first complaint, this object would add a second line and
        // the comparison with a single line would fail.
        events.objects.back().children[0].Drop("ObjectTag");
        Scope scope(bed.Host());
        const auto documents = bed.Documents(OneEvent(EventOf("E", "Always", "0", {"Notify"})).Text(), events.Text());
        // Clearing after the documents are built leaves just the lines of the check itself to
        // compare.
        bed.Clear();
        EXPECT_FALSE(EventManager::GetInstance()->CheckEventsXML(documents.second)) << c.label;
        EXPECT_EQ(Complaints(bed), Lines{c.line}) << c.label;
    }
}

TEST(MissionEventsXml, CheckOfAnEmptyDocumentAndTheSuccessLines) {
    MissionTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    Scope scope(bed.Host());
    // A document always has a root: only something else has none.
    bed.Clear();
    EXPECT_FALSE(manager->CheckEventsXML(Value::MakeNumber(1.0f)));
    // Stops the test when nothing was logged, since back on an empty vector is undefined. Other
    // complaints may come before the one compared.
    ASSERT_FALSE(Complaints(bed).empty());
    EXPECT_EQ(Complaints(bed).back(), "EventManager: cannot load event settings");

    const auto good = bed.Documents("<m/>", BaseEvents().Text());
    // The success lines are expected with the event log switched on.
    manager->EnableEventLog(true);
    bed.Clear();
    EXPECT_TRUE(manager->CheckEventsXML(good.second));
    // The counts are those of the base document: the conditions Always and Reached, the action
    // Notify and the object Door.
    EXPECT_EQ(bed.LogLines(), (Lines{"[EVENT] EventManager: 2 conditions found with correct syntax in Event XML",
                                     "[EVENT] EventManager: 1 actions found with correct syntax in Event XML",
                                     "[EVENT] EventManager: 1 objects found with correct syntax in Event XML"}));
}

// ---- Init

TEST(MissionEventsXml, InitLoadsObjectsAndEventsAndEntersStepOne) {
    MissionTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    // The event has no GameStep and so loads with step 0. It is still announced as a current event
    // although the manager enters step 1.
    Load(bed, OneEvent(EventOf("E", "Always", "0", {"Notify"})), BaseEvents());
    EXPECT_TRUE(manager->IsInitialised());
    EXPECT_EQ(manager->GetGameStep(), 1u);
    EXPECT_EQ(EventNames(), Lines{"E"});
    // The definition lists players 0 and 1, but this bed yields an entry for one player.
    EXPECT_EQ(manager->GetObjectsByName().at("Door").size(), 1u);
    // The user interface hears of the current events one at a time, followed by a call that closes
    // the list.
    EXPECT_EQ(bed.Sends(), (Lines{"send u0 MissionManagerAI.onAddCurrentEvent(s:E)",
                                  "send u0 MissionManagerAI.onEndAddCurrentEvent()"}));
    // The streamed text is evaluated just when the expectation fails, so indexing the first
    // complaint is harmless with an empty list.
    EXPECT_TRUE(Complaints(bed).empty()) << Complaints(bed)[0];
    // The manager is a singleton. Clearing it keeps the loaded events from reaching the next test.
    manager->Clear();
}

TEST(MissionEventsXml, AFailedCheckLoadsNothingAndAReloadEmptiesFirst) {
    MissionTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    EventsDocument broken = BaseEvents();
    broken.withObjects = false;
    const MissionDocument mission = OneEvent(EventOf("E", "Always", "0", {"Notify"}).Set("GameStep", "0"));

    Load(bed, mission, broken);
    // The reason comes first, then the line saying that the load was given up.
    EXPECT_EQ(Complaints(bed), (Lines{"[EVENT] EventManager: no Objects found in the Event XML File ",
                                      "[EVENT] EventManager: Error in the events XML, no events loaded."}));
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_TRUE(manager->GetEventsByGameStep().empty());
    EXPECT_TRUE(bed.Sends().empty());

    Load(bed, mission, BaseEvents());
    // Moves away from the step a load enters, so the reload can show that a failed check leaves
    // the step alone.
    manager->SetGameStep(4);
    ASSERT_EQ(manager->GetEventCount(), 1u);
    // The old events, conditions and objects are dropped before the new document is checked, so a
    // failed reload does not bring them back. The initialised flag, the step and the event count
    // keep their earlier values.
    Load(bed, mission, broken);
    EXPECT_TRUE(manager->IsInitialised());
    EXPECT_EQ(manager->GetGameStep(), 4u);
    // The count stays at 1 while the map is empty, so it must not be read as the number of events
    // held.
    EXPECT_EQ(manager->GetEventCount(), 1u);
    EXPECT_TRUE(manager->GetEventsByGameStep().empty());
    EXPECT_TRUE(manager->GetCurrentEvents().empty());
    EXPECT_TRUE(manager->GetWaitingConditions().empty());
    EXPECT_TRUE(manager->GetObjectsByName().empty());
}

// ---- objects

TEST(MissionEventsXml, ObjectsResolveByPlayerSceneAndTagTheFirstKept) {
    MissionTestBed bed(2);
    EventManager* manager = EventManager::GetInstance();
    EventsDocument events = BaseEvents();
    // For one player the first tag that resolves wins, so Door keeps "door" over "gate". A
    // repeated name is ignored as a whole: the second Lost names a gate that exists for player 0,
    // yet the first Lost, which resolved to nothing, has taken the name. Players and tags without
    // an object leave no entry.
    events.objects = {
        ObjectOf("Door", {{"0", "door"}, {"0", "gate"}, {"1", "door"}, {"2", "door"}, {"x", "gate"}}),
        ObjectOf("Gate", {{"0", "gate"}, {"1", "gate"}, {"0", "nothing"}}),
        ObjectOf("Door", {{"1", "gate"}}),
        ObjectOf("Lost", {{"1", "gate"}}),
        ObjectOf("Lost", {{"0", "gate"}}),
    };
    Load(bed, OneEvent(EventOf("E", "Always", "0", {"Notify"})), events);
    // Looking up an object hands back a script value, so a scope is open while the values are
    // described.
    Scope scope(bed.Host());
    Lines found;
    for (const auto& [name, players] : manager->GetObjectsByName()) {
        for (const auto& [player, reference] : players) {
            found.push_back(name + std::to_string(player) + "=" +
                            ai_probe::Describe(manager->FindObject(name, player)));
        }
    }
    // "x" reads as player 0, whose Door is the door already.
    EXPECT_EQ(found, (Lines{"Door0=o:10", "Door1=o:11", "Gate0=o:30"}));
    manager->Clear();
}

// ---- player lists

TEST(MissionEventsXml, PlayerListsResolveByTheirForms) {
    // The flag others says whether the caller accepts the OtherPlayers forms. An absent attribute
    // gives an empty list without a warning.
    struct Case {
        const char* text;  // null: no attribute
        bool others;
        std::vector<u32> players;
        bool warns;
    };
    // Seventeen entries, each valid by itself, make a list that is refused with a warning.
    const std::string seventeen = "(0:1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16)";
    // With three users, "AllExcept(1)" gives 0 and 2. A malformed exception warns and falls back
    // to all the players, while "Allison" and "All Except (1)" give an empty list silently. A
    // bracketed list comes back sorted and without repeats, so "(2:0:2)" is 0 and 2. Its numbers
    // are not compared with the users present: 7 and 255 pass, and 256 is refused. Spaces, empty
    // entries and "0001" are refused too.
    const Case cases[] = {
        {nullptr, true, {}, false},
        {"All", false, {0, 1, 2}, false},
        {"AllExcept(1)", false, {0, 2}, false},
        {"AllExcept(1:2)", false, {0}, false},
        {"All Except (1)", false, {}, false},
        {"AllExcept(x)", false, {0, 1, 2}, true},
        {"AllExcept", false, {0, 1, 2}, true},
        {"Allison", false, {}, false},
        {"OtherPlayers", true, {0, 2}, false},
        {"OtherPlayersExcept(2)", true, {0}, false},
        {"OtherPlayers", false, {}, true},
        {"(2:0:2)", false, {0, 2}, false},
        {"(7)", false, {7}, false},
        {"(0: 1)", false, {}, true},
        {"()", false, {}, true},
        {"(1::2)", false, {}, true},
        {"(1:2", false, {}, true},
        {"1", false, {}, true},
        {"(0001)", false, {}, true},
        {"(256)", false, {}, true},
        {"(255)", false, {255}, false},
        {seventeen.c_str(), false, {}, true},
    };
    MissionTestBed bed(3);
    EventManager* manager = EventManager::GetInstance();
    for (const Case& c : cases) {
        Element element{"e", {}, {}};
        if (c.text != nullptr) {
            element.Set("P", c.text);
        }
        // One scope per case, so the handles of a case are not carried into the next.
        Scope scope(bed.Host());
        // The element under test goes in as the events document, with an empty mission beside it.
        bed.Documents("<m/>", Element{"r", {}, {element}}.Text());
        // The document is fetched through its script variable and walked with the script's own XML
        // calls, because ResolvePlayers takes an element handle.
        const Value events = bed.Variable("xEventsXML");
        const Value root = bed.Host().Call(ScriptAPI::Slot::xml_getRootElement, {events}).results[0];
        const Value e = bed.Host().Call(ScriptAPI::Slot::xml_getElementFirstChildWithName, {root, bed.Host().S("e")}).results[0];
        bed.Clear();
        // The 1 is the player the list is resolved for, which is why "OtherPlayers" gives 0 and 2.
        EXPECT_EQ(manager->ResolvePlayers(e, "P", 1, c.others), c.players) << (c.text ? c.text : "absent");
        const Lines expected = c.warns ? Lines{"[EVENT] EventManager: list of players in player tag non correct"} : Lines{};
        EXPECT_EQ(Complaints(bed), expected) << (c.text ? c.text : "absent");
    }
}

TEST(MissionEventsXml, SpiedPlayerTagsNameTheirValues) {
    // Spied values are made for the players of the tag. The expression can use the plain name when
    // the list comes down to player 0, the player of the condition.
    struct Case {
        const char* tag;
        bool plainName;                 // the expression may name "nCount"
        std::vector<u32> spiedPlayers;  // spied values made, in order
        bool warns;
    };
    // An absent tag means the condition's own player. "1" lacks its brackets, so it warns and
    // falls back to that player. It does not mean player 1, as "(1)" does.
    const Case cases[] = {
        {nullptr, true, {0}, false},
        {"(0)", true, {0}, false},
        {"1", true, {0}, true},
        {"(0:1)", false, {0, 1}, false},
        {"(1)", false, {1}, false},
    };
    for (const Case& c : cases) {
        // The first expression shows whether the plain name is known, because an unknown name
        // costs the event. The second uses no name, so the event loads whatever the tag and its
        // spied values can be inspected.
        for (const char* expression : {"nCount == 0", "true"}) {
            MissionTestBed bed(2);
            EventsDocument events = BaseEvents();
            events.conditions.push_back(
                Condition("Spy", expression)
                    .Child(Section("SpiedValues", {Spied("nCount", "Probe", "nCount", "Door", c.tag)})));
            Load(bed, OneEvent(EventOf("E", "Spy", "0", {"Notify"})), events);
            const Event* event = FindEvent("E");
            const std::string label = std::string(c.tag ? c.tag : "absent") + " / " + expression;
            // Compared as a std::string, because comparing the two pointers would not compare the
            // texts.
            if (std::string(expression) != "true") {
                EXPECT_EQ(event != nullptr, c.plainName) << label;
                continue;
            }
            ASSERT_NE(event, nullptr) << label;
            std::vector<u32> players;
            // The spied values are among the nodes of the expression even when its text does not
            // use them.
            for (const auto& node : event->GetCondition()->GetExpression()->GetNodes()) {
                // The cast gives null for nodes of other kinds, which are passed over.
                if (const auto* spied = dynamic_cast<const SpiedValue*>(node.get())) {
                    players.push_back(spied->GetPlayer());
                }
            }
            EXPECT_EQ(players, c.spiedPlayers) << label;
            // Tests for an empty list before reading the first complaint. In the cases with a
            // warning, it is expected to come first.
            const bool warned = !Complaints(bed).empty() &&
                                Complaints(bed)[0] == "[EVENT] EventManager: list of players in player tag non correct";
            EXPECT_EQ(warned, c.warns) << label;
            EventManager::GetInstance()->Clear();
        }
    }
}

// ---- events

TEST(MissionEventsXml, AllOnAConditionReferenceMakesOneEventPerPlayer) {
    struct Case {
        u32 users;
        Lines names;
    };
    // Each further name is built on the one before, so the suffixes add up: the event of player 2
    // is "N_0_1_2" and not "N_2". Code that looks up an event by name depends on this form.
    const Case cases[] = {{2, {"N_0", "N_0_1"}}, {3, {"N_0", "N_0_1", "N_0_1_2"}}};
    for (const Case& c : cases) {
        MissionTestBed bed(c.users);
        Load(bed, OneEvent(EventOf("N", "Always", "All", {"Notify"})), BaseEvents());
        EXPECT_EQ(EventNames(), c.names);
        for (u32 p = 0; p < c.users; ++p) {
            const Event* event = FindEvent(c.names[p]);
            ASSERT_NE(event, nullptr);
            EXPECT_EQ(event->GetCondition()->GetPlayer(), p);
            // Stops before the index below when the action is missing.
            ASSERT_EQ(event->GetActions().size(), 1u);
            // Notify defines no arguments of its own. The one value present is the number of the
            // player the event was made for.
            EXPECT_EQ(ArgumentsOf(*event->GetActions()[0]), "n:" + std::to_string(p));
        }
        EventManager::GetInstance()->Clear();
    }
}

TEST(MissionEventsXml, DefaultNamesCountAcrossReloadsAndRestartAfterAClear) {
    MissionTestBed bed;
    EventManager* manager = EventManager::GetInstance();
    MissionDocument mission;
    // The middle event refers to a condition that does not exist and is dropped. It uses up no
    // number, so the third event becomes Event_1.
    mission.events = {EventOf(nullptr, "Always", "0", {"Notify"}), EventOf(nullptr, "Missing", "0", {"Notify"}),
                      EventOf(nullptr, "Always", "0", {"Notify"})};
    Load(bed, mission, BaseEvents());
    EXPECT_EQ(EventNames(), (Lines{"Event_0", "Event_1"}));
    Load(bed, mission, BaseEvents());
    // A reload without a Clear goes on counting: the first load made two events, so the next names
    // start at 2.
    EXPECT_EQ(EventNames(), (Lines{"Event_2", "Event_3"}));
    manager->Clear();
    Load(bed, mission, BaseEvents());
    EXPECT_EQ(EventNames(), (Lines{"Event_0", "Event_1"}));
    manager->Clear();
}

TEST(MissionEventsXml, GameStepAndOnceTexts) {
    // A null attribute leaves the event as built, which shows the defaults: step 0 and once.
    struct Case {
        const char* attribute;
        const char* text;
        u32 step;
        bool once;
    };
    // A step may be written in hex, a fraction is cut off, and a negative or unreadable text gives
    // 0. For Once, "false" turns it off, while "FALSE" and a text with a trailing space leave it
    // on.
    const Case cases[] = {
        {"GameStep", "0x2", 2, true}, {"GameStep", "-3", 0, true}, {"GameStep", "x", 0, true},
        {"GameStep", "2.7", 2, true}, {"Once", "FALSE", 0, true},  {"Once", "false", 0, false},
        {"Once", "False ", 0, true},  {nullptr, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        MissionTestBed bed;
        Element event = EventOf("E", "Always", "0", {"Notify"});
        if (c.attribute != nullptr) {
            event.Set(c.attribute, c.text);
        }
        Load(bed, OneEvent(event), BaseEvents());
        const Event* loaded = FindEvent("E");
        ASSERT_NE(loaded, nullptr) << (c.text ? c.text : "absent");
        EXPECT_EQ(loaded->GetGameStep(), c.step) << (c.text ? c.text : "absent");
        EXPECT_EQ(loaded->IsOnce(), c.once) << (c.text ? c.text : "absent");
        EventManager::GetInstance()->Clear();
    }
}

// ---- arguments and refusals

TEST(MissionEventsXml, ArgumentsComeFromTheDefinitionThenTheReference) {
    MissionTestBed bed;
    EventsDocument events = BaseEvents();
    // The condition holds because the reference supplies 3 for nLimit. Of its three warn actions,
    // the first takes that value as its argument. The second has the text "True", which does not
    // convert to a boolean, and the third asks for a name that is not defined.
    events.conditions.push_back(
        Condition("Limit", "nLimit == 3")
            .Child(Section("Arguments", {Argument("nLimit", "Number")}))
            .Child(Section("AIModelsToWarn",
                           {Warn("Probe", "onY").Child(Element{"Argument", {{"From", "nLimit"}}, {}}),
                            Warn("Probe", "onBad").Child(Element{"Argument", {{"Value", "True"}, {"Type", "boolean"}}, {}}),
                            Warn("Probe", "onNil").Child(Element{"Argument", {{"From", "nOther"}}, {}})})));
    // The value of sWhat is fixed in the definition, while nHow and nOdd leave theirs to the
    // reference.
    events.actions.push_back(Action("Say", "Probe", "onX")
                                 .Child(Argument("sWhat", "string", "fromDefinition"))
                                 .Child(Argument("nHow", "number"))
                                 .Child(Argument("nOdd", "number")));
    events.actions.push_back(Action("Flag", "Probe", "onX").Child(Argument("bOn", "boolean")));
    // Child 0 is the reference to the condition, and the actions follow from child 1 in the order
    // given.
    Element event = EventOf("E", "Limit", "0", {"Say", "Flag", "Notify", "Nowhere"});
    event.children[0].Set("nLimit", "3");
    // The value set here for sWhat must lose against the one in the definition. The other two show
    // how number texts are read.
    event.children[1].Set("sWhat", "fromReference").Set("nHow", "0x10").Set("nOdd", "abc");
    event.children[2].Set("bOn", "True");
    Load(bed, OneEvent(event), events);

    const Event* loaded = FindEvent("E");
    ASSERT_NE(loaded, nullptr);
    // Say and Notify remain. Flag is lost to its boolean and Nowhere has no definition, but losing
    // some actions does not cost the event as long as one is left.
    ASSERT_EQ(loaded->GetActions().size(), 2u);
    // The player number leads, then come the definition's text and 0x10 read as 16. The text "abc"
    // becomes nil and, unlike a bad boolean, neither drops the action nor logs a complaint.
    EXPECT_EQ(ArgumentsOf(*loaded->GetActions()[0]), "n:0,s:fromDefinition,n:16,nil");
    EXPECT_EQ(loaded->GetActions()[1]->GetHandler(), "onX");
    EXPECT_EQ(ArgumentsOf(*loaded->GetActions()[1]), "n:0");
    // Each lost action gives two lines: the reason, then the general line from the mission loader.
    EXPECT_EQ(Complaints(bed),
              (Lines{"[EVENT] EventManager: argument bOn of action Flag: error on conversion ",
                     "[EVENT] EventManager(LoadMissionXML): no action generated from an action",
                     "[EVENT] EventManager: action Nowhere not found in the event XML",
                     "[EVENT] EventManager(LoadMissionXML): no action generated from an action"}));
    // Only the first warn action kept: it ran once, with the argument's value.
    EXPECT_EQ(bed.Sends().front(), "send u0 Probe.onY(n:3)");
    // Counting by the common prefix also covers onBad, onNil and the handler of the actions, so a
    // count of 1 rules out all of those.
    EXPECT_EQ(std::count_if(bed.Sends().begin(), bed.Sends().end(),
                            [](const std::string& s) { return s.find("Probe.on") != std::string::npos; }),
              1);
    EventManager::GetInstance()->Clear();
}

TEST(MissionEventsXml, FaultsOfTheMissionLoseOnlyTheirEvent) {
    // The change may touch the definitions, the reference in the mission or both. The complaints
    // are compared in full and in order.
    struct Case {
        const char* label;
        std::function<void(EventsDocument&, Element&)> change;
        Lines complaints;
    };
    const std::string huge(EventManager::kMaxAttributeBytes + 1, 'n');
    // A fault usually logs its cause first and then what was given up because of it. Losing the
    // event's single action ends in the line about no actions, while a fault in the condition
    // aborts the event directly.
    const Case cases[] = {
        {"missing action argument",
         [](EventsDocument& e, Element& event) {
             e.actions.push_back(Action("Need", "Probe", "onX").Child(Argument("nMissing", "number")));
             // The first attribute of the reference is its name. Replacing it in place points the
             // event's one action at Need, for which no value of nMissing is given.
             event.children[1].attributes[0].second = "Need";
         },
         {"[EVENT] EventManager: argument nMissing is missing for the action Need",
          "[EVENT] EventManager(LoadMissionXML): no action generated from an action",
          "[EVENT] EventManager(LoadMissionXML): no actions for the event E. Aborted."}},
        {"missing condition argument",
         [](EventsDocument& e, Element&) { e.conditions[0].Child(Section("Arguments", {Argument("nLimit", "number")})); },
         {"[EVENT] EventManager: argument nLimit is missing for the condition Always",
          "[EVENT] EventManager(LoadMissionXML): problem in loading an event, event aborted."}},
        {"condition argument conversion",
         [](EventsDocument& e, Element& event) {
             // "yes" is not accepted as a boolean, so the argument is present but does not
             // convert.
             e.conditions[0].Child(Section("Arguments", {Argument("bOn", "boolean")}));
             event.children[0].Set("bOn", "yes");
         },
         {"[EVENT] EventManager: argument bOn of condition Always: error of conversion ",
          "[EVENT] EventManager(LoadMissionXML): problem in loading an event, event aborted."}},
        {"unreachable spied value",
         [](EventsDocument& e, Element&) {
             // No object named Gone is defined, so there is nothing to read the value from. This
             // is told apart from a definition that names no object at all.
             e.conditions[0].Child(Section("SpiedValues", {Spied("nCount", "Probe", "nCount", "Gone")}));
         },
         {"[EVENT] EventManager: For Spied Value nCount: could not reach the object Gone. Condition Aborted.",
          "[EVENT] EventManager(LoadMissionXML): problem in loading an event, event aborted."}},
        {"spied value without object",
         [](EventsDocument& e, Element&) {
             e.conditions[0].Child(Section("SpiedValues", {Spied("nCount", "Probe", "nCount", nullptr)}));
         },
         {"[EVENT] EventManager: For Spied Value nCount: no ObjectName. Condition Aborted.",
          "[EVENT] EventManager(LoadMissionXML): problem in loading an event, event aborted."}},
        {"oversized spied object name",
         [&](EventsDocument& e, Element&) {
             // A name over the cap reads as absent, so the complaint is the same as for a spied
             // value without an object.
             e.conditions[0].Child(Section("SpiedValues", {Spied("nCount", "Probe", "nCount", huge.c_str())}));
         },
         {"[EVENT] EventManager: For Spied Value nCount: no ObjectName. Condition Aborted.",
          "[EVENT] EventManager(LoadMissionXML): problem in loading an event, event aborted."}},
        {"oversized condition reference name",
         [&](EventsDocument&, Element& event) { event.children[0].Drop("Name").Set("Name", huge); },
         {"[EVENT] EventManager: condition nil not found in the event XML",
          "[EVENT] EventManager(LoadMissionXML): condition not correctly initialized, event aborted."}},
        // Never the user's default object.
        {"oversized action object name",
         [&](EventsDocument& e, Element& event) {
             // The action is refused without a line naming the cause, so the first complaint is
             // already the general one.
             e.actions.push_back(Action("Far", "Probe", "onX", huge.c_str()));
             event.children[1].attributes[0].second = "Far";
         },
         {"[EVENT] EventManager(LoadMissionXML): no action generated from an action",
          "[EVENT] EventManager(LoadMissionXML): no actions for the event E. Aborted."}},
        {"unknown condition", [](EventsDocument&, Element& event) { event.children[0].Set("Name", "Other").Drop("Name"); },
         {"[EVENT] EventManager: condition nil not found in the event XML",
          "[EVENT] EventManager(LoadMissionXML): condition not correctly initialized, event aborted."}},
        {"reference without player", [](EventsDocument&, Element& event) { event.children[0].Drop("Player"); },
         {"[EVENT] EventManager(LoadMissionXML): condition reference without Player, event aborted."}},
        {"other players on a condition", [](EventsDocument&, Element& event) { event.children[0].Drop("Player").Set("Player", "OtherPlayers"); },
         {"[EVENT] EventManager: list of players in player tag non correct",
          "[EVENT] EventManager(LoadMissionXML): condition not correctly initialized, event aborted."}},
        {"no condition", [](EventsDocument&, Element& event) { event.children.erase(event.children.begin()); },
         {"[EVENT] EventManager(LoadMissionXML): No condition found for an event."}},
        {"no actions", [](EventsDocument&, Element& event) { event.children.resize(1); },
         {"[EVENT] EventManager(LoadMissionXML): no actions for the event E. Aborted."}},
    };
    for (const Case& c : cases) {
        MissionTestBed bed;
        EventsDocument events = BaseEvents();
        Element event = EventOf("E", "Always", "0", {"Notify"});
        c.change(events, event);
        // Several cases damage Always, which would take a second event using it down as well. The
        // surviving event therefore has a condition of its own.
        events.conditions.push_back(Condition("Keep", "true"));
        MissionDocument mission = OneEvent(event);
        mission.events.push_back(EventOf("Kept", "Keep", "0", {"Notify"}));
        Load(bed, mission, events);
        EXPECT_EQ(Complaints(bed), c.complaints) << c.label;
        // The good event comes after the damaged one, so finding it shows that the loader went on.
        EXPECT_EQ(EventNames(), Lines{"Kept"}) << c.label;
        EventManager::GetInstance()->Clear();
    }
}

TEST(MissionEventsXml, NamesAtTheCapStillLoad) {
    MissionTestBed bed;
    // The length is exactly the cap, so this guards the limit from below: a comparison that
    // refused the cap itself would lose the condition, the action and with them the event.
    const std::string name(EventManager::kMaxAttributeBytes, 'n');
    EventsDocument events = BaseEvents();
    events.conditions.push_back(Condition(name, "true"));
    events.actions.push_back(Action(name, "Probe", "onX"));
    Load(bed, OneEvent(EventOf("E", name, "0", {name})), events);
    EXPECT_EQ(Complaints(bed), Lines{});
    EXPECT_EQ(EventNames(), Lines{"E"});
}

TEST(MissionEventsXml, OptionalNamesOverTheCapAreNeverUsed) {
    MissionTestBed bed;
    const std::string atCap(EventManager::kMaxAttributeBytes, 'n');
    const std::string over = atCap + "n";
    // An event named past the cap takes the default name.
    Load(bed, OneEvent(EventOf(over.c_str(), "Always", "0", {"Notify"})), BaseEvents());
    // The event's name is optional, so an oversized one is replaced without a complaint, unlike
    // the names that definitions need.
    EXPECT_EQ(Complaints(bed), Lines{});
    EXPECT_EQ(EventNames(), Lines{"Event_0"});

    // A warn action's object named past the cap drops the warn action,
    // rather than falling back to the user.
    for (const auto& [objectName, records] : {std::pair{atCap, 1u}, std::pair{over, 0u}}) {
        Scope scope(bed.Host());
        // The warn action sits directly under the root, so its loader can be called on it without
        // a condition around it.
        bed.Documents("<m/>", Element{"r", {}, {Warn("Probe", "onY", objectName.c_str())}}.Text());
        const Value root =
            bed.Host().Call(ScriptAPI::Slot::xml_getRootElement, {bed.Variable("xEventsXML")}).results[0];
        const Value warn =
            bed.Host().Call(ScriptAPI::Slot::xml_getElementFirstChildWithName, {root, bed.Host().S("Warn")}).results[0];
        // At the cap one warn action is made, and one byte more gives none.
        EXPECT_EQ(EventManager::GetInstance()->LoadWarnActions(warn, 0, {}).size(), records) << objectName.size();
    }
}

TEST(MissionEventsXml, WaitedArgumentsTakeTheirFromValueAtLoad) {
    MissionTestBed bed;
    {
        Scope scope(bed.Host());
        // The value must be in place before the load, because that is when the awaited argument
        // reads it.
        bed.SetProbe(bed.Door(0), "nCount", Value::MakeNumber(4.0f));
    }
    EventsDocument events = BaseEvents();
    // The awaited event has two arguments, one taken from a spied value and one from an argument
    // of the condition. The first changes later and shows when it was read.
    Element waited = Waited("onHit");
    waited.Child(Element{"Argument", {{"From", "nCount"}}, {}}).Child(Element{"Argument", {{"From", "sName"}}, {}});
    events.conditions.push_back(Condition("Hit", "onHit")
                                    .Child(Section("Arguments", {Argument("sName", "string")}))
                                    .Child(Section("SpiedValues", {Spied("nCount", "Probe", "nCount", "Door")}))
                                    .Child(Section("WaitEventValues", {waited})));
    Element event = EventOf("E", "Hit", "0", {"Notify"});
    event.children[0].Set("sName", "door");
    Load(bed, OneEvent(event), events);
    {
        Scope scope(bed.Host());
        // From here the live value is 5, while the awaited argument should still be the 4 seen at
        // load.
        bed.SetProbe(bed.Door(0), "nCount", Value::MakeNumber(5.0f));
    }
    EventManager* manager = EventManager::GetInstance();
    // The wrong set matches the live value and the right set the value at load. If the argument
    // were read again on arrival, the two outcomes would swap.
    const Value wrong[] = {Value::MakeNumber(5.0f), Value::MakeString("door")};
    const Value right[] = {Value::MakeNumber(4.0f), Value::MakeString("door")};
    manager->SendEvent("onHit", 0, wrong);
    manager->Update();
    // The event arrived under the right name but with other values, so the condition keeps waiting
    // and E stays current.
    EXPECT_EQ(manager->GetCurrentEvents().count("E"), 1u);
    manager->SendEvent("onHit", 0, right);
    manager->Update();
    // With matching values the condition is met. E runs once by default, so it leaves the current
    // events.
    EXPECT_EQ(manager->GetCurrentEvents().count("E"), 0u);
    manager->Clear();
}

// A waited event fires a USER action to the Probe on user 0.
TEST(MissionEventsXml, AWaitedEventFiresItsUserAction) {
    MissionTestBed bed;
    Load(bed, OneEvent(EventOf("E", "Reached", "0", {"Notify"})), BaseEvents());
    EventManager* manager = EventManager::GetInstance();
    // The Probe model has to be on the user, since Notify names no object and goes to the user.
    bed.Host().Attach(bed.User(), ai_probe::kName);
    // An update before the event arrives shows that the condition does not fire by itself.
    manager->Update();
    bed.Host().RunFrames(1);
    EXPECT_TRUE(ai_probe::Events().empty());
    manager->SendEvent("onObjectiveReached", 0, {});
    manager->Update();
    // The update hands the action over, but the handler does not run within it. It takes the next
    // frame to deliver it.
    EXPECT_TRUE(ai_probe::Events().empty());
    bed.Host().RunFrames(1);
    // The handler gets no arguments: the player number that leads the action's own list is not
    // passed on here.
    EXPECT_EQ(ai_probe::Events(), Lines{"onX()"});
    manager->Clear();
}

// Byte flips, dropped and duplicated elements of valid missions: the load,
// a step, updates and a clear run without fault, and every object
// reference is released.
TEST(MissionEventsXml, MutatedDocumentsLoadSafely) {
    MissionTestBed bed(2);
    EventManager* manager = EventManager::GetInstance();
    // The seed is fixed, so a failing mutation comes back in the next run.
    std::mt19937 random(7);
    // The kind of structural change follows the seed modulo 4 and the byte flips follow it modulo
    // 3. Together they repeat every 12 seeds, so each kind of change runs both with and without
    // flips.
    for (u32 seed = 0; seed < 40; ++seed) {
        auto [mission, events] = RandomMission(seed);
        switch (seed % 4) {
            case 0:
                // An empty list would make the modulo below divide by zero.
                if (!events.conditions.empty()) {
                    events.conditions.erase(events.conditions.begin() + random() % events.conditions.size());
                }
                break;
            case 1:
                // Doubles an event and an object under the same names, which the load has to
                // accept without making a mess of its maps.
                mission.events.push_back(mission.events.front());
                events.objects.push_back(events.objects.front());
                break;
            case 2:
                // This breaks the check, so nothing is loaded and the calls that follow meet a
                // manager without events.
                events.actions.front().Drop("AIModel");
                break;
            default:
                break;
        }
        std::string missionText = mission.Text();
        std::string eventsText = events.Text();
        if (seed % 3 == 0) {
            for (int flips = 0; flips < 4; ++flips) {
                // Two flips go to each document. The new byte can have any value, zero included,
                // so the text may no longer be XML.
                std::string& text = (flips % 2 == 0) ? missionText : eventsText;
                text[random() % text.size()] = static_cast<char>(random() % 256);
            }
        }
        {
            Scope scope(bed.Host());
            const auto [m, e] = bed.Documents(missionText, eventsText);
            manager->Init(m, e);
            // The step, the event and the updates run whether or not the load succeeded, since
            // they must cope with both.
            manager->SetGameStep(2);
            manager->SendEvent("onObjectiveReached", 0, {});
            for (int i = 0; i < 3; ++i) {
                manager->Update();
            }
        }
        // The scope of the load has ended by now, so the manager has to release the references it
        // kept without those handles.
        manager->Clear();
        EXPECT_TRUE(manager->GetObjectsByName().empty());
        bed.Clear();
        // Runs a frame after the Clear, so calls still waiting are handled when their events are
        // already gone.
        bed.Host().RunFrames(1);
    }
}
