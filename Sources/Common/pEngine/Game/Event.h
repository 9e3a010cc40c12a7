#pragma once

// The events of a mission and their conditions.
//
// An Event performs its actions when its condition holds, then ends (a once
// event) or waits for its condition again. An EventCondition owns its
// expression and its warn actions, performed each time it starts or
// restarts; while started (active) it is registered with the manager under
// the name of every event it waits for, and only then can it be true.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Common/pEngine/Game/EventAction.h"
#include "Common/pEngine/Game/EventConditionExpression.h"

class EventManager;

// The waited events of a condition by event name; the operands belong to the
// condition's value table (and so to its expression).
using ConditionWaitValues = std::map<std::string, WaitEventValue*>;
using EventActions = std::vector<std::unique_ptr<EventAction>>;

class EventCondition {
public:
    // Builds the expression from the value table and the text. When it
    // fails the condition is invalid, logs why and holds no expression.
    EventCondition(EventManager* manager, ConditionValueTable values, ConditionWaitValues waitValues,
                   EventActions warnActions, const std::string& expressionText, std::string name, u32 player);
    ~EventCondition();
    EventCondition(const EventCondition&) = delete;
    EventCondition& operator=(const EventCondition&) = delete;

    // False while not started.
    bool Evaluate() const;
    // Performs the warn actions and registers under each waited name, once.
    void Start();
    // Leaves the manager's registry.
    void Stop();
    // Started: the warn actions again and every wait value false; else Start.
    void Restart();
    void ResetWaitValues();
    // Hands an event of a waited name to its wait value.
    void OnEvent(const std::string& eventName, u32 player, std::span<const OVXX::AIVariable> parameters);

    bool IsValid() const { return mValid; }
    bool IsActive() const { return mActive; }
    u32 GetPlayer() const { return mPlayer; }
    const std::string& GetName() const { return mName; }
    const ConditionWaitValues& GetWaitValues() const { return mWaitValues; }
    const EventConditionExpression* GetExpression() const { return mExpression.get(); }

private:
    EventManager* Manager() const;
    void Warn(const char* what) const;

    EventManager* mManager;
    std::unique_ptr<EventConditionExpression> mExpression;
    std::string mName;
    ConditionWaitValues mWaitValues;
    EventActions mWarnActions;
    bool mActive = false;
    bool mValid = false;
    u32 mPlayer;
};

class Event {
public:
    Event(EventManager* manager, std::string name, bool once, u32 gameStep, std::unique_ptr<EventCondition> condition,
          EventActions actions)
        : mManager(manager),
          mName(std::move(name)),
          mCondition(std::move(condition)),
          mOnce(once),
          mGameStep(gameStep),
          mActions(std::move(actions)) {}
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // True when the event is done: its condition held and, a once event, its
    // actions ran. A repeating event restarts its condition instead.
    bool Update();
    void Start();
    void Stop();

    std::string GetName() const { return mName; }
    u32 GetGameStep() const { return mGameStep; }
    bool IsOnce() const { return mOnce; }
    EventCondition* GetCondition() const { return mCondition.get(); }
    const EventActions& GetActions() const { return mActions; }

private:
    EventManager* mManager;
    std::string mName;
    std::unique_ptr<EventCondition> mCondition;
    bool mOnce;
    u32 mGameStep;
    EventActions mActions;
};
