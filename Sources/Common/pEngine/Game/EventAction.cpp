/*
 * Turns script values into arguments that can outlive the call that supplied them, and back into
 * values on request. Strings are copied, object handles are exchanged for a retained reference,
 * and the rest is stored directly.
 */
#include "Common/pEngine/Game/EventAction.h"

#include "Common/pEngine/Game/EventCalls.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

ActionValueArgument::ActionValueArgument(const Value& value) : mValue(value) {
    if (value.type != Value::kTypeHandle) {
        // Cuts the text pointer copied by the initializer, since this class doesn't own any text;
        // BuildActionArguments sends strings to the other class.
        mValue.text = nullptr;
        return;
    }
    mValue = event_calls::Call(Slot::object_retainNativePointer, {value});
    // Records whether the retain succeeded, so the destructor releases exactly what was retained.
    mRetained = mValue.type == Value::kTypeHandle;
    if (!mRetained) {
        mValue = Value::MakeNil();
        event_calls::Warning({event_calls::Text("[EVENT] ActionArgument: only object handles can be kept, nil kept")});
    }
}

ActionValueArgument::~ActionValueArgument() {
    if (mRetained) {
        event_calls::Call(Slot::object_releaseNativePointer, {mValue});
    }
}

Value ActionValueArgument::GetValue() const {
    if (mRetained) {
        return event_calls::Call(Slot::object_getHandleFromNativePointer, {mValue});
    }
    return mValue;
}

ActionArguments BuildActionArguments(std::span<const Value> values) {
    ActionArguments arguments;
    arguments.reserve(values.size());
    for (const Value& value : values) {
        if (value.type == Value::kTypeString) {
            arguments.push_back(std::make_unique<ActionStringArgument>(value.text));
        } else {
            arguments.push_back(std::make_unique<ActionValueArgument>(value));
        }
    }
    return arguments;
}
