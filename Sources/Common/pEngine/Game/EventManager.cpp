/*
 * Keeps the events, the waiting conditions and the object references, and carries messages between
 * the game and the conditions. Incoming events go through SendEvent to the registered conditions;
 * outgoing actions go through do_action, which reads the player from argument 0, finds the object
 * or user and passes the remaining arguments to the engine. The current-event and waiting tables
 * hold plain pointers, while events are owned by the step table and object references are retained
 * by hand, so teardown follows a fixed order.
 */
#include "Common/pEngine/Game/EventManager.h"

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventCalls.h"
#include "Common/pEngine/Game/EventConditionValue.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using event_calls::Text;

namespace {

constexpr const char* kMissionModel = "MissionManagerAI";

Value FirstUser() {
    return event_calls::Call(Slot::application_getUserAt, {Value::MakeNumber(0.0f)});
}

// The player of an action: a number, or a text strtof reads in full
// (blanks around it allowed), truncated toward zero; negative, other texts
// and other types give 0.
u32 PlayerOf(const Value& value) {
    if (value.type != Value::kTypeNumber && value.type != Value::kTypeString) {
        return 0;
    }
    // With the number 2.7 this gives player 2, and with -1 it gives player 0.
    return FloatToU32(value.ToNumber());
}

}  // namespace

EventManager* EventManager::GetInstance() {
    if (sInstance == nullptr) {
        sInstance = new EventManager();
    }
    return sInstance;
}

void EventManager::DestroyInstance() {
    delete sInstance;
    // Cleared after the delete, so code run by the destructors still reaches this manager through
    // GetInstance instead of making a second one. A later GetInstance starts with a new, empty
    // manager.
    sInstance = nullptr;
}

EventManager::EventManager() = default;

EventManager::~EventManager() {
    // The plain-pointer tables are emptied before the events die. A StopEvent or
    // UnregisterWaitingCondition call during the deletion then finds no entry and returns.
    mCurrentEvents.clear();
    mWaitingConditions.clear();
    DeleteEventsAndObjects();
}

void EventManager::DeleteEventsAndObjects() {
    mEventsByGameStep.clear();
    for (const auto& [name, players] : mObjectsByName) {
        for (const auto& [player, reference] : players) {
            // StoreObject retains once per entry, so one release per entry balances it.
            event_calls::Call(Slot::object_releaseNativePointer, {reference});
        }
    }
    // Without this, the destructor running after Clear would release the same references again.
    mObjectsByName.clear();
}

void EventManager::Clear() {
    mCurrentEvents.clear();
    mWaitingConditions.clear();
    DeleteEventsAndObjects();
    mGameStep = 0;
    mInitialised = false;
    mEventCount = 0;
}

// ---- events and conditions

void EventManager::AddEvent(std::unique_ptr<Event> event) {
    if (event == nullptr) {
        return;
    }
    const u32 step = event->GetGameStep();
    mEventsByGameStep.emplace(step, std::move(event));
    // DeleteEventsAndObjects does not lower this count; Clear resets it separately.
    ++mEventCount;
}

void EventManager::SendEvent(const std::string& name, u32 player, std::span<const Value> parameters) {
    const auto range = mWaitingConditions.equal_range(name);
    // The iterator is held across OnEvent. Registering more conditions leaves it valid, but
    // erasing the visited entry would not, so a condition must stay registered until the loop has
    // moved past it.
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second == nullptr) {
            continue;
        }
        entry->second->OnEvent(name, player, parameters);
        Report("onReceiveEvent", &name);
    }
}

void EventManager::StopEvent(const std::string& name) {
    const auto found = mCurrentEvents.find(name);
    if (found == mCurrentEvents.end()) {
        return;
    }
    if (found->second != nullptr) {
        found->second->Stop();
    }
    // Drops only the plain pointer: the event itself stays owned by the step table. Stop has
    // already run, so the event was still listed as current during that call.
    mCurrentEvents.erase(found);
    if (mEventLogEnabled) {
        event_calls::Message(
            {Text("[EVENT] EventManager: remove event "), Text(name), Text(" from the current event list.")});
    }
}

void EventManager::RegisterWaitingCondition(EventCondition* condition, const std::string& name) {
    mWaitingConditions.emplace(name, condition);
}

void EventManager::UnregisterWaitingCondition(EventCondition* condition, const std::string& name) {
    const auto range = mWaitingConditions.equal_range(name);
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second == condition) {
            mWaitingConditions.erase(entry);
            // The erase invalidates the loop's iterator, so the search ends here. A condition
            // registered twice under one name needs two calls.
            return;
        }
    }
}

void EventManager::Report(const char* handler, const std::string* eventName) {
    const Value user = FirstUser();
    if (user.type == Value::kTypeNil) {
        return;
    }
    const Value event[] = {user, Text(kMissionModel), Text(handler),
                           eventName != nullptr ? Text(*eventName) : Value::MakeNil()};
    // The count leaves the fourth element off when there is no name, so the handler gets no
    // argument rather than a nil one.
    pEngine::CallEngine(Slot::user_sendEvent, eventName != nullptr ? 4 : 3, event, nullptr);
}

// ---- objects and actions

bool EventManager::StoreObject(const std::string& name, u32 player, const Value& object) {
    ObjectsByPlayer& players = mObjectsByName[name];
    // Tested before retaining, so a duplicate takes no reference that would then need a release.
    // The first object stored under the pair stays.
    if (players.count(player) != 0) {
        return false;
    }
    const Value reference = event_calls::Call(Slot::object_retainNativePointer, {object});
    if (reference.type != Value::kTypeHandle) {
        // The lookup by operator[] above may have just created an empty player table. It is
        // removed on failure, so a name in the map has at least one object; a table with other
        // players is kept.
        if (players.empty()) {
            mObjectsByName.erase(name);
        }
        return false;
    }
    players.emplace(player, reference);
    return true;
}

Value EventManager::FindObject(const std::string& name, u32 player) const {
    const auto object = mObjectsByName.find(name);
    if (object == mObjectsByName.end()) {
        return Value::MakeNil();
    }
    const auto reference = object->second.find(player);
    if (reference == object->second.end()) {
        return Value::MakeNil();
    }
    // The table keeps a retained reference, not a handle, so each call asks the engine for a
    // handle and callers must still test for nil.
    return event_calls::Call(Slot::object_getHandleFromNativePointer, {reference->second});
}

Value EventManager::GetObjectVariable(const SpiedValue& value) const {
    const Value object = FindObject(value.GetObjectName(), value.GetPlayer());
    if (object.type == Value::kTypeNil) {
        return Value::MakeNil();
    }
    return event_calls::Call(Slot::object_getAIVariable,
                             {object, Text(value.GetModel()), Text(value.GetVariable())});
}

void EventManager::do_action(const EventAction& action) {
    const ActionArguments& arguments = action.GetArguments();
    // The unconverted value is kept for the warning below. With no arguments it is nil, which
    // selects player 0.
    const Value given = !arguments.empty() && arguments[0] != nullptr ? arguments[0]->GetValue() : Value::MakeNil();
    const u32 player = PlayerOf(given);

    if (mEventLogEnabled) {
        event_calls::Message({Text("[EVENT] EventManager::do_action: "), Text(action.GetModel()), Text("/"),
                              Text(action.GetHandler())});
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (arguments[i] != nullptr) {
                event_calls::Message({Text("\tdo_action(Argument): "), arguments[i]->GetValue()});
            } else {
                event_calls::Message({Text("\tdo_action(Argument) "), Value::MakeNumber(static_cast<float>(i)),
                                      Text(" is NULL... :-(")});
            }
        }
    }

    // This name bypasses the object table: the player number is used as the user index, and an
    // object stored as "USER" cannot be reached by an action.
    if (action.GetObjectName() == "USER") {
        const Value user = event_calls::Call(Slot::application_getUserAt, {Value::MakeNumber(static_cast<float>(player))});
        SendUserEvent(user, action.GetModel(), action.GetHandler(), arguments);
        return;
    }
    const Value object = FindObject(action.GetObjectName(), player);
    if (object.type == Value::kTypeNil) {
        event_calls::Warning({Text("[EVENT] EventManager: Object "), Text(action.GetObjectName()),
                              Text(" not defined for player "), given});
        return;
    }
    SendObjectEvent(object, action.GetModel(), action.GetHandler(), arguments);
}

namespace {

// Target, model, handler and up to 12 event arguments.
void SendHandlerEvent(Slot slot, const Value& target, const std::string& model, const std::string& handler,
                      const ActionArguments& arguments) {
    // Mostly matters for users: do_action has already warned and returned for a missing object,
    // while a missing user ends here silently.
    if (target.type == Value::kTypeNil) {
        return;
    }
    // Element 0 is the player and is not sent. The empty test keeps the unsigned subtraction from
    // wrapping. With 15 arguments, given is 14 and sent is 12: the engine gets 15 values including
    // target, model and handler, and the last two arguments are dropped.
    const size_t given = arguments.empty() ? 0 : arguments.size() - 1;
    const size_t sent = given < EventManager::kMaxEventArguments ? given : EventManager::kMaxEventArguments;
    Value event[3 + EventManager::kMaxEventArguments];
    event[0] = target;
    event[1] = Text(model);
    event[2] = Text(handler);
    for (size_t i = 0; i < sent; ++i) {
        const std::unique_ptr<ActionArgument>& argument = arguments[i + 1];
        // A null argument still takes its place as nil, so the later ones keep their positions.
        event[3 + i] = argument != nullptr ? argument->GetValue() : Value::MakeNil();
    }
    pEngine::CallEngine(slot, static_cast<i32>(3 + sent), event, nullptr);
    if (given > EventManager::kMaxEventArguments) {
        event_calls::Warning({Text("[EVENT] EventManager: try to send an event with more than 12 arguments")});
    }
}

}  // namespace

void EventManager::SendObjectEvent(const Value& object, const std::string& model, const std::string& handler,
                                   const ActionArguments& arguments) {
    SendHandlerEvent(Slot::object_sendEvent, object, model, handler, arguments);
}

void EventManager::SendUserEvent(const Value& user, const std::string& model, const std::string& handler,
                                 const ActionArguments& arguments) {
    SendHandlerEvent(Slot::user_sendEvent, user, model, handler, arguments);
}

bool EventManager::ConvertValue(const Value& type, Value& value) {
    // Only the type name is lowered, so "Number" is accepted; the value's own text is compared as
    // it stands.
    const Value lower = event_calls::Call(Slot::string_lower, {type});
    const auto is = [](const Value& text, const char* word) {
        const Value order = event_calls::Call(Slot::string_compare, {text, Text(word)});
        // A result that is not a number counts as no match, so a failed comparison cannot select a
        // type.
        return order.type == Value::kTypeNumber && order.GetNumber() == 0.0f;
    };
    if (is(lower, "number")) {
        value = event_calls::Call(Slot::string_toNumber, {value});
        return true;
    }
    if (is(lower, "string")) {
        return true;
    }
    if (is(lower, "boolean")) {
        if (is(value, "true")) {
            value = Value::MakeBoolean(true);
            return true;
        }
        if (is(value, "false")) {
            value = Value::MakeBoolean(false);
            return true;
        }
    }
    // Each assignment above returns true, so on false the caller's value is unchanged.
    return false;
}
