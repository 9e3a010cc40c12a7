#pragma once

// The actions of mission events and the values they carry.
//
// An EventAction makes one AI model handler run: on the object the events
// document names (or, with the object name "USER", on the player's user),
// with argument 0 the player number and the others the handler's
// arguments. An ActionArgument is one typed value: ActionStringArgument owns
// its text; ActionValueArgument keeps any other value, an object handle as
// a retained object reference (script handles die when their call returns).

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"

class ActionArgument {
public:
    ActionArgument() = default;
    virtual ~ActionArgument() = default;
    ActionArgument(const ActionArgument&) = delete;
    ActionArgument& operator=(const ActionArgument&) = delete;

    virtual OVXX::AIVariable GetValue() const = 0;
};

using ActionArguments = std::vector<std::unique_ptr<ActionArgument>>;

class ActionValueArgument : public ActionArgument {
public:
    // A number, boolean or nil is kept as it is. An object handle is kept
    // as object.retainNativePointer gives it and released with the
    // argument; any other handle is kept as nil, with a warning.
    explicit ActionValueArgument(const OVXX::AIVariable& value);
    ~ActionValueArgument() override;

    // A kept object reference gives a handle of its object, nil once the
    // object is gone.
    OVXX::AIVariable GetValue() const override;

private:
    OVXX::AIVariable mValue;
    bool mRetained = false;
};

class ActionStringArgument : public ActionArgument {
public:
    // A null text is kept as "".
    explicit ActionStringArgument(const char* text) : mText(text != nullptr ? text : "") {}

    // A string on the argument's own text, valid while the argument lives.
    OVXX::AIVariable GetValue() const override { return OVXX::AIVariable::MakeString(mText.c_str()); }

private:
    std::string mText;
};

// One argument per value, in order: strings as ActionStringArgument, the
// rest as ActionValueArgument.
ActionArguments BuildActionArguments(std::span<const OVXX::AIVariable> values);

class EventAction {
public:
    EventAction(std::string objectName, std::string model, std::string handler, ActionArguments arguments)
        : mObjectName(std::move(objectName)),
          mModel(std::move(model)),
          mHandler(std::move(handler)),
          mArguments(std::move(arguments)) {}
    EventAction(const EventAction&) = delete;
    EventAction& operator=(const EventAction&) = delete;

    const std::string& GetObjectName() const { return mObjectName; }
    const std::string& GetModel() const { return mModel; }
    const std::string& GetHandler() const { return mHandler; }
    // Element 0 is the player; an element may be null.
    const ActionArguments& GetArguments() const { return mArguments; }

private:
    std::string mObjectName;
    std::string mModel;
    std::string mHandler;
    ActionArguments mArguments;
};
