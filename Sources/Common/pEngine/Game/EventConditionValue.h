#pragma once

// The leaves of a condition expression: a constant, a spied value (a script
// variable of a scene object, read at every evaluation) and a waited event
// (true once an event of its name, player and arguments has been sent to
// the event manager).

#include <span>
#include <string>

#include "Common/pEngine/Game/EventAction.h"
#include "Common/pEngine/Game/EventConditionNode.h"

class EventManager;

class EventConditionValue : public EventConditionNode {
public:
    bool IsOperator() const override { return false; }
    bool IsValue() const override { return true; }
    bool IsLeaf() const override { return true; }
    OVXX::AIVariable GetValue() const override { return OVXX::AIVariable::MakeNil(); }
    // The raw value; a boolean shows as the text "true" or "false".
    OVXX::AIVariable GetDisplayValue(bool postfix) const override;

    virtual OVXX::AIVariable GetRawValue() const = 0;
};

class EventConditionConstant : public EventConditionValue {
public:
    // A number, string or boolean; a string's text is copied.
    explicit EventConditionConstant(const OVXX::AIVariable& value);

    OVXX::AIVariable GetValue() const override { return mValue; }
    OVXX::AIVariable GetRawValue() const override { return mValue; }

private:
    std::string mText;
    OVXX::AIVariable mValue;
};

class SpiedValue : public EventConditionValue {
public:
    SpiedValue(EventManager* manager, std::string objectName, std::string model, std::string variable, u32 player)
        : mManager(manager),
          mObjectName(std::move(objectName)),
          mModel(std::move(model)),
          mVariable(std::move(variable)),
          mPlayer(player) {}

    // The variable's current value; nil when the object, its model or the
    // variable is missing.
    OVXX::AIVariable GetValue() const override;
    // The variable name.
    OVXX::AIVariable GetRawValue() const override { return OVXX::AIVariable::MakeString(mVariable.c_str()); }

    const std::string& GetObjectName() const { return mObjectName; }
    const std::string& GetModel() const { return mModel; }
    const std::string& GetVariable() const { return mVariable; }
    u32 GetPlayer() const { return mPlayer; }

private:
    EventManager* mManager;
    std::string mObjectName;
    std::string mModel;
    std::string mVariable;
    u32 mPlayer;
};

class WaitEventValue : public EventConditionValue {
public:
    // Each expected value becomes an action argument (texts copied, object
    // handles retained). The value starts false.
    WaitEventValue(std::string eventName, u32 player, std::span<const OVXX::AIVariable> expected);

    OVXX::AIVariable GetValue() const override { return OVXX::AIVariable::MakeBoolean(mValue); }
    // The event name.
    OVXX::AIVariable GetRawValue() const override { return OVXX::AIVariable::MakeString(mEventName.c_str()); }

    // The value becomes false.
    void Reset() { mValue = false; }
    // An event of another player, name or argument count is logged and
    // changes nothing; otherwise the value becomes whether every parameter
    // equals its expected argument (the first mismatch is logged).
    void Check(const std::string& eventName, u32 player, std::span<const OVXX::AIVariable> parameters);

    const std::string& GetEventName() const { return mEventName; }
    u32 GetPlayer() const { return mPlayer; }
    const ActionArguments& GetExpected() const { return mExpected; }

private:
    bool mValue = false;
    u32 mPlayer;
    std::string mEventName;
    ActionArguments mExpected;
};
