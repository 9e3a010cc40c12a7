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
#include <span>
#include <string>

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
