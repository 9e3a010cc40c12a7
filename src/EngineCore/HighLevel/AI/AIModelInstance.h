#pragma once

// AIModelInstance: one AI model running on one object or one user.
//
// Sections: binding and variables; first activation and per-frame step;
// states; handlers; running-instance protocol; initial values.
//
// Every state function and handler runs between BeginCall and EndCall: the
// outermost call resets the string pool, the innermost running instance is
// "this" for compiled code, and the game's handles are cleared when the
// outermost call ends. A call whose BeginCall failed runs nothing.

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AIModel;
class AIModelManager;
class File;
class GamePlayer;
class Object;

namespace OVXX {
class AIModel;
}

class AIModelInstance {
public:
    static constexpr u32 kFlagInitialized = 0x1;
    static constexpr u32 kFlagEnabled = 0x2;
    // Size of the argument array a compiled handler receives.
    static constexpr u32 kMaxHandlerArguments = 64;

    AIModelInstance();
    ~AIModelInstance();
    AIModelInstance(const AIModelInstance&) = delete;
    AIModelInstance& operator=(const AIModelInstance&) = delete;

    // ---- binding and variables
    // Binds a model (null unbinds): takes a reference, picks the initial
    // state and rebuilds the variables. Nothing when m is already bound.
    void SetModel(AIModel* model);
    AIModel* GetModel() const { return mModel; }
    Object* GetObject() const { return mObject; }
    void SetObject(Object* object) { mObject = object; }
    GamePlayer* GetUser() const { return mUser; }
    void SetUser(GamePlayer* user) { mUser = user; }
    i32 GetStateIndex() const { return mStateIndex; }
    void SetStateIndex(i32 index) { mStateIndex = index; }
    // Name of the current state, or null.
    const char* GetStateName() const;
    u32 GetFlags() const { return mFlags; }
    bool IsInitialized() const { return (mFlags & kFlagInitialized) != 0; }
    bool IsEnabled() const { return (mFlags & kFlagEnabled) != 0; }
    void SetEnabled(bool enabled);
    AIVariableArray& GetVariables() { return mVariables; }
    const AIVariableArray& GetVariables() const { return mVariables; }
    AIVariableHashTable& GetInitialValues() { return mInitialValues; }
    const AIVariableHashTable& GetInitialValues() const { return mInitialValues; }
    OVXX::AIModel* GetNativeModel() const { return mNativeModel; }

    // Variables from the model's declarations, initial values first.
    i32 ResetVariables();
    // ResetVariables, then not initialised.
    i32 Reset();
    // Replaces the initial values by deep copies of other's; 0 for null.
    i32 CopyFrom(const AIModelInstance* other);
    void ForgetObject(const Object* object);
    // Releases the compiled object, the model and every value.
    void Destroy();

    // ---- first activation and per-frame step
    i32 Initialize();
    void Activate();
    void Deactivate();
    i32 Update();

    // ---- states
    // 1 changed (or already current), 0 refused.
    i32 ChangeState(const char* name);
    i32 CallOnEnter(const char* stateName);
    i32 CallOnLoop(const char* stateName);
    i32 CallOnLeave(const char* stateName);
    i32 CallNativeOnEnter(const char* stateName);
    i32 CallNativeOnLoop(const char* stateName);
    i32 CallNativeOnLeave(const char* stateName);

    // ---- handlers
    // 1 handled, 0 not.
    i32 CallHandler(const char* name, u32 argumentCount, const AIVariable* arguments) {
        if (name != nullptr && IsInitialized()) [[likely]] {
            return RunNamedHandler(name, argumentCount, arguments);
        }
        return CallHandlerInitializing(name, argumentCount, arguments);
    }
    // Passes at most kMaxHandlerArguments arguments (a warning for more).
    i32 CallNativeHandler(const char* name, u32 argumentCount, const AIVariable* arguments);

    // ---- running-instance protocol
    i32 BeginCall();
    void EndCall();
    static i32 PushRunning(AIModelInstance* instance);
    static void PopRunning();
    static AIModelInstance* GetRunning() { return sTop; }
    static u32 GetRunningDepth();
    // Entry index of the running stack (0: the outermost); null past the top.
    static AIModelInstance* GetRunningAt(u32 index);
    // True while the instance runs, here or further down the stack.
    static bool IsOnRunningStack(const AIModelInstance* instance);
    static void ClearRunningStack();

    // ---- initial values (entry count byte, then name and value each)
    // 1, or 0 when there are more than 255 values (nothing written).
    i32 SaveInitialValues(File& file) const;
    // 1, or 0 when stopped at an unknown or repeated name or a bad value.
    i32 LoadInitialValues(File& file, u8 version);

private:
    enum class StateCall : u8 { kEnter, kLoop, kLeave };

    i32 CallState(const char* stateName, StateCall which);
    i32 CallNativeState(const char* stateName, StateCall which);
    // Sends a built-in event (an AIModel::BuiltInHandler) when the model has
    // a compiled, non-user, non-empty handler of that name.
    void SendBuiltIn(u32 which);
    // Run a handler between BeginCall and EndCall: RunHandler the one at
    // index (none for a negative index), RunNamedHandler the one of that
    // name. Both are RunHandlerBody, compiled apart.
    i32 RunHandler(i32 index, const char* name, u32 argumentCount, const AIVariable* arguments);
    i32 RunNamedHandler(const char* name, u32 argumentCount, const AIVariable* arguments);
    template <bool kByName>
    i32 RunHandlerBody(i32 index, const char* name, u32 argumentCount, const AIVariable* arguments);
    // CallHandler for a null name or an instance not yet initialised.
    i32 CallHandlerInitializing(const char* name, u32 argumentCount, const AIVariable* arguments);
    // BeginCall and EndCall on a known manager: BeginCallOn gives the
    // current game's manager, or null when the call cannot begin.
    AIModelManager* BeginCallOn();
    static void EndCallOn(AIModelManager* manager);
    // Index of the compiled handler of that name, or -1.
    i32 FindNativeHandler(const char* name) const;
    i32 CallNativeHandlerAt(u32 index, const char* name, u32 argumentCount, const AIVariable* arguments);
    bool LoadValueList(File& file, u32 end);

    AIModel* mModel = nullptr;
    u32 mFlags = kFlagEnabled;
    Object* mObject = nullptr;
    GamePlayer* mUser = nullptr;
    i32 mStateIndex = -1;
    AIVariableArray mVariables;
    AIVariableHashTable mInitialValues;
    OVXX::AIModel* mNativeModel = nullptr;

    // The innermost running instance (the top of the running stack).
    static inline AIModelInstance* sTop = nullptr;
};
