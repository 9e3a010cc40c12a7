/*
 * Carries a mission event from its condition to its actions. Starting an event starts its
 * condition, which performs the warn actions and registers with the manager; OnEvent then feeds
 * incoming events to the wait values, and Update evaluates the expression built over them. When it
 * holds, the actions run and the event either ends or restarts its condition. An invalid condition
 * stays false and answers Evaluate, Start, Stop and Restart with a warning.
 */
#include "Common/pEngine/Game/Event.h"

#include "Common/pEngine/Game/EventCalls.h"
#include "Common/pEngine/Game/EventManager.h"

using Value = OVXX::AIVariable;
using event_calls::Text;

// ---- EventCondition

EventCondition::EventCondition(EventManager* manager, ConditionValueTable values, ConditionWaitValues waitValues,
                               EventActions warnActions, const std::string& expressionText, std::string name,
                               u32 player)
    : mManager(manager),
      mName(std::move(name)),
      mWaitValues(std::move(waitValues)),
      mWarnActions(std::move(warnActions)),
      mPlayer(player) {
    // The wait values are plain pointers to operands in the value table, which moves into the
    // expression here, so they're good only while mExpression lives.
    mExpression = std::make_unique<EventConditionExpression>(std::move(values), expressionText);
    mValid = mExpression->IsValid();
    if (!mValid) {
        // Reads mName because the name parameter was already moved from in the initializer list.
        event_calls::Warning({Text("[EVENT] Expression construction failed: condition "), Text(mName), Text(" aborted")});
        mExpression.reset();
        // The wait values went with the expression.
        mWaitValues.clear();
    }
}

EventCondition::~EventCondition() {
    mExpression.reset();
    mWarnActions.clear();
}

// The manager given at construction wins; the shared instance stands in for null.
EventManager* EventCondition::Manager() const {
    return mManager != nullptr ? mManager : EventManager::GetInstance();
}

void EventCondition::Warn(const char* what) const {
    event_calls::Warning({Text("[EVENT] Condition: try to "), Text(what), Text(" a non-initialized condition ("),
                          Text(mName), Text(")")});
}

bool EventCondition::Evaluate() const {
    if (!mValid) {
        Warn("evaluate");
        return false;
    }
    // Being stopped is a normal state, so it gives false without a warning, unlike an invalid
    // condition.
    if (mExpression == nullptr || !mActive) {
        return false;
    }
    return mExpression->Evaluate();
}

void EventCondition::Start() {
    if (!mValid) {
        Warn("start");
        return;
    }
    // This test comes before the warn actions, so a second Start neither repeats them nor
    // registers the names again.
    if (mActive) {
        return;
    }
    EventManager* manager = Manager();
    for (const std::unique_ptr<EventAction>& action : mWarnActions) {
        if (action != nullptr) {
            manager->do_action(*action);
        }
    }
    for (const auto& [eventName, value] : mWaitValues) {
        manager->RegisterWaitingCondition(this, eventName);
    }
    // Set last, so Evaluate stays false until the warn actions and the registration are through.
    mActive = true;
}

// Neither Stop nor Start resets the wait values; Restart of an active condition does.
void EventCondition::Stop() {
    if (!mValid) {
        Warn("stop");
        return;
    }
    EventManager* manager = Manager();
    for (const auto& [eventName, value] : mWaitValues) {
        manager->UnregisterWaitingCondition(this, eventName);
    }
    mActive = false;
}

void EventCondition::Restart() {
    if (!mValid) {
        Warn("restart");
        return;
    }
    if (!mActive) {
        Start();
        return;
    }
    EventManager* manager = Manager();
    for (const std::unique_ptr<EventAction>& action : mWarnActions) {
        if (action != nullptr) {
            manager->do_action(*action);
        }
    }
    // The registration stays in place, so only the results need clearing. As this follows the warn
    // actions, an event that reached OnEvent during them is forgotten too.
    ResetWaitValues();
}

void EventCondition::ResetWaitValues() {
    for (const auto& [eventName, value] : mWaitValues) {
        if (value != nullptr) {
            value->Reset();
        }
    }
}

// A name the condition doesn't wait for is ignored. The active flag isn't tested, so an event
// handed over while stopped still reaches its wait value.
void EventCondition::OnEvent(const std::string& eventName, u32 player, std::span<const Value> parameters) {
    const auto found = mWaitValues.find(eventName);
    if (found != mWaitValues.end() && found->second != nullptr) {
        found->second->Check(eventName, player, parameters);
    }
}

// ---- Event

Event::~Event() {
    mActions.clear();
    mCondition.reset();
}

bool Event::Update() {
    // With no condition to wait for, the event is reported done and its actions don't run.
    if (mCondition == nullptr) {
        return true;
    }
    if (!mCondition->Evaluate()) {
        return false;
    }
    EventManager* manager = mManager != nullptr ? mManager : EventManager::GetInstance();
    if (EventManager::GetInstance()->IsEventLogEnabled()) {
        event_calls::Message({Text("[EVENT] Event: event "), Text(mName),
                              Text(": condition reached, do all the actions ("),
                              Value::MakeNumber(static_cast<float>(mActions.size())), Text(" actions).")});
    }
    for (const std::unique_ptr<EventAction>& action : mActions) {
        if (action != nullptr) {
            manager->do_action(*action);
        }
    }
    if (mOnce) {
        return true;
    }
    // Comes after the actions: with actions A and B and one warn action W, a firing runs A, B, W
    // and then resets the wait values. If an action stopped the condition, Restart acts as Start
    // and registers it again.
    mCondition->Restart();
    return false;
}

void Event::Start() {
    if (mCondition != nullptr) {
        mCondition->Start();
    }
}

void Event::Stop() {
    if (mCondition != nullptr) {
        mCondition->Stop();
    }
}
