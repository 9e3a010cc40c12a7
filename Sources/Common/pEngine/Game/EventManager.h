#pragma once

// EventManager: the mission event manager, one for the game, made on first
// use and destroyed by the game engine's finalisation.
//
// It owns every loaded event, filed by game step (step 0: every step), and
// the object references of the events document by name and player; it
// routes named events to the conditions waiting for them and reports to
// the mission script ("MissionManagerAI" on the first user). Informational
// lines are logged only while the event log is on; warnings always.
//
// Text keys order by unsigned bytes ("B" < "a" < "ab" < "\xE9"); equal keys
// of the multimaps keep their insertion order.

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventAction.h"
#include "EngineCore/OVXX/AIVariable.h"

class Event;
class EventCondition;
class SpiedValue;

class EventManager {
public:
    using CurrentEvents = std::map<std::string, Event*>;
    using EventsByGameStep = std::multimap<u32, std::unique_ptr<Event>>;
    using WaitingConditions = std::multimap<std::string, EventCondition*>;
    // Object references (object.retainNativePointer) by player.
    using ObjectsByPlayer = std::map<u32, OVXX::AIVariable>;
    using ObjectsByName = std::map<std::string, ObjectsByPlayer>;

    // Event arguments sent with an action, after the player.
    static constexpr size_t kMaxEventArguments = 12;

    // Made empty when none exists.
    static EventManager* GetInstance();
    static bool HasInstance() { return sInstance != nullptr; }
    static void DestroyInstance();

    // Deletes the events and releases the object references.
    virtual ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // ---- loading and game steps
    // Empties a loaded manager (keeping the count, the step and the
    // initialised flag), checks the events document, then loads its objects
    // and the mission's events and enters step 1. A failed check loads
    // nothing.
    void Init(const OVXX::AIVariable& missionXml, const OVXX::AIVariable& eventsXml);
    // Stops the current events of other steps than 0, then starts and
    // announces the events of step 0 and of the step, in load order.
    void SetGameStep(u32 step);
    // Enters the current step + 1 and returns it.
    u32 NextGameStep();
    // Updates the current events in name order; the finished ones leave.
    void Update();

    // ---- the documents (the handles are XML documents and elements)
    using PlayerList = std::vector<u32>;
    using ConditionList = std::vector<std::unique_ptr<EventCondition>>;
    // Player texts, lists, names and other attribute texts longer than this
    // are refused.
    static constexpr size_t kMaxAttributeBytes = 4096;
    static constexpr size_t kMaxListPlayers = 16;
    static constexpr u32 kMaxListPlayer = 255;

    bool CheckEventsXML(const OVXX::AIVariable& eventsXml);
    void LoadObjects(const OVXX::AIVariable& eventsXml);
    void LoadMissionXML(const OVXX::AIVariable& missionXml, const OVXX::AIVariable& eventsXml);
    // One entry per player; an entry is null when its load failed.
    ConditionList LoadConditionReference(const OVXX::AIVariable& eventsXml, const OVXX::AIVariable& reference);
    std::unique_ptr<EventCondition> LoadCondition(const OVXX::AIVariable& definition,
                                                  const OVXX::AIVariable& reference, const std::string& name,
                                                  u32 player);
    EventActions LoadWarnActions(const OVXX::AIVariable& warn, u32 player, const ConditionValueTable& values);
    EventActions LoadActionReference(const OVXX::AIVariable& eventsXml, const OVXX::AIVariable& reference,
                                     u32 player);
    // The players the attribute names ("All", "All" "Except" list,
    // "OtherPlayers" forms when others is set, or a list); empty when absent.
    PlayerList ResolvePlayers(const OVXX::AIVariable& element, const char* attribute, u32 current, bool others);
    // "(" numbers separated by ":" ")", ascending without repeats; empty,
    // with a warning, when malformed.
    static std::set<u32> ParsePlayerList(const std::string& text);
    // The first Condition of Conditions (Action of Actions) whose Name is
    // the value; nil when none.
    static OVXX::AIVariable FindConditionElement(const OVXX::AIVariable& eventsXml, const OVXX::AIVariable& name);
    static OVXX::AIVariable FindActionElement(const OVXX::AIVariable& eventsXml, const OVXX::AIVariable& name);

    // ---- events and conditions
    // Files the event under its step, after the others, and counts it.
    void AddEvent(std::unique_ptr<Event> event);
    // Hands the event to every condition registered under its name, in
    // registration order, reporting "onReceiveEvent" for each.
    void SendEvent(const std::string& name, u32 player, std::span<const OVXX::AIVariable> parameters);
    // Takes the event out of the current ones and stops it.
    void StopEvent(const std::string& name);
    void RegisterWaitingCondition(EventCondition* condition, const std::string& name);
    // Removes the first entry of the pair.
    void UnregisterWaitingCondition(EventCondition* condition, const std::string& name);
    // Empties every table, releasing the object references; the event log
    // switch stays.
    void Clear();

    void EnableEventLog(bool enabled) { mEventLogEnabled = enabled; }
    bool IsEventLogEnabled() const { return mEventLogEnabled; }

    // ---- objects and actions
    // Retains the object under (name, player) unless an entry is there
    // already. False when nothing new is kept.
    bool StoreObject(const std::string& name, u32 player, const OVXX::AIVariable& object);
    // A handle of the object stored under (name, player); nil when there is
    // none or the object is gone.
    OVXX::AIVariable FindObject(const std::string& name, u32 player) const;
    // The spied variable's current value; nil when it cannot be reached.
    OVXX::AIVariable GetObjectVariable(const SpiedValue& value) const;
    // Sends the action's handler event to its object or user.
    void do_action(const EventAction& action);
    // object.sendEvent / user.sendEvent of elements 1 to 12 of the
    // arguments (element 0 is the player); more are dropped with a warning.
    void SendObjectEvent(const OVXX::AIVariable& object, const std::string& model, const std::string& handler,
                         const ActionArguments& arguments);
    void SendUserEvent(const OVXX::AIVariable& user, const std::string& model, const std::string& handler,
                       const ActionArguments& arguments);
    // Replaces the text value by the value of the type name ("number",
    // "string" or "boolean", any case); false for another type name or a
    // boolean text other than "true" and "false".
    static bool ConvertValue(const OVXX::AIVariable& type, OVXX::AIVariable& value);

    // ---- state
    const CurrentEvents& GetCurrentEvents() const { return mCurrentEvents; }
    const EventsByGameStep& GetEventsByGameStep() const { return mEventsByGameStep; }
    const WaitingConditions& GetWaitingConditions() const { return mWaitingConditions; }
    const ObjectsByName& GetObjectsByName() const { return mObjectsByName; }
    u32 GetEventCount() const { return mEventCount; }
    u32 GetGameStep() const { return mGameStep; }
    bool IsInitialised() const { return mInitialised; }

private:
    EventManager();

    void DeleteEventsAndObjects();
    // Sends the handler with no argument or one text to MissionManagerAI
    // on the first user.
    static void Report(const char* handler, const std::string* eventName);

    CurrentEvents mCurrentEvents;
    EventsByGameStep mEventsByGameStep;
    WaitingConditions mWaitingConditions;
    ObjectsByName mObjectsByName;
    u32 mEventCount = 0;
    u32 mGameStep = 0;
    bool mEventLogEnabled = false;
    bool mInitialised = false;

    static inline EventManager* sInstance = nullptr;
};
