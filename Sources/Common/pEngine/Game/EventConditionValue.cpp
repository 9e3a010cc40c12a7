/*
 * Evaluates the leaves of a condition tree and turns them into log text. Constants answer from
 * their own copy and spied values go through the manager on each read. A waited event only reports
 * a flag, which Check sets by comparing incoming parameters with the expected arguments, so
 * reading it costs no comparison.
 */
#include "Common/pEngine/Game/EventConditionValue.h"

#include <cstring>

#include "Common/pEngine/Game/EventCalls.h"
#include "Common/pEngine/Game/EventManager.h"

using Value = OVXX::AIVariable;
using event_calls::Text;

Value EventConditionValue::GetDisplayValue(bool) const {
    const Value raw = GetRawValue();
    if (raw.type == Value::kTypeBoolean) {
        return Value::MakeString(raw.GetBoolean() ? "true" : "false");
    }
    return raw;
}

EventConditionConstant::EventConditionConstant(const Value& value) : mValue(value) {
    if (value.type == Value::kTypeString) {
        mText = value.ToString();
        // Points at the member's own copy, so the constant does not depend on the caller's buffer.
        // Nodes cannot be copied, which keeps this pointer paired with its text.
        mValue.text = mText.c_str();
    } else {
        mValue.text = nullptr;
    }
}

Value SpiedValue::GetValue() const {
    EventManager* manager = mManager != nullptr ? mManager : EventManager::GetInstance();
    return manager->GetObjectVariable(*this);
}

WaitEventValue::WaitEventValue(std::string eventName, u32 player, std::span<const Value> expected)
    : mPlayer(player), mEventName(std::move(eventName)), mExpected(BuildActionArguments(expected)) {}

namespace {

// Types must agree first, so the number 1 does not match the text "1". Numbers compare by stored
// word, without tolerance.
bool Matches(const Value& received, const Value& expected) {
    if (received.type != expected.type) {
        return false;
    }
    if (received.type == Value::kTypeString) {
        return std::strcmp(received.ToString(), expected.ToString()) == 0;
    }
    return received.word == expected.word;
}

}  // namespace

void WaitEventValue::Check(const std::string& eventName, u32 player, std::span<const Value> parameters) {
    if (player != mPlayer || eventName != mEventName || parameters.size() != mExpected.size()) {
        event_calls::Message({Text("[EVENT]: WaitEventValue "), Text(mEventName), Text(" check failed: "),
                              Text(event_calls::PlayerText(player)), Text("/"), Text(event_calls::PlayerText(mPlayer)),
                              Text(", "), Text(mEventName), Text("/"), Text(eventName)});
        return;
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        // Expected arguments are evaluated at each check; a null one matches only nil.
        const Value expected = mExpected[i] != nullptr ? mExpected[i]->GetValue() : Value::MakeNil();
        if (!Matches(parameters[i], expected)) {
            event_calls::Message({Text("[EVENT]: WaitEventValue "), Text(mEventName), Text(" , argument "),
                                  parameters[i], Text(" does not matched with "), expected});
            mValue = false;
            return;
        }
    }
    // Also reached when both lists are empty: the event alone is then enough.
    mValue = true;
}
