// AIModelInstance: one running instance of an AI model, its variables,
// states and handler calls.
//
// [SECTION] Helpers
// [SECTION] Binding and variables
// [SECTION] First activation and per-frame step
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Running-instance protocol
// [SECTION] Initial values

#include "EngineCore/HighLevel/AI/AIModelInstance.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/OVXX/AIVariable.h"

// [SECTION] Helpers

namespace {

constexpr u32 kLogScripting = 5;
// Longest composed state function name ("<state>_onLeave").
constexpr u32 kMaxComposedName = 255;

// Instances whose handler or state function runs, innermost last.
Array<AIModelInstance*, kMemoryTagAI> sRunning;

// Index of a name in one of the model's member tables, or -1; allocates
// nothing once the table's name index is built.
template <typename Table>
i32 FindName(const Table& table, const char* name, u32 length) {
    return table.FindText(name, length);
}

template <typename Table>
i32 FindName(const Table& table, const char* name) {
    // A null name counts as not found, so strlen never sees it.
    return name != nullptr ? table.FindText(name, static_cast<u32>(std::strlen(name))) : -1;
}

// Handler names by text address.
AINameCache sHandlerNames;

// Handlers called without arguments all read these nil slots.
constexpr OVXX::AIVariable kNilArguments[AIModelInstance::kMaxHandlerArguments] = {};

// Argument arrays of handler calls, taken and given back in call order
// (calls nest), reused. Only the slots below `used` may hold values of an
// earlier call: a call writes its own arguments and sets to nil the old
// ones past them, so the handler sees nil after its arguments. Past the
// last frame, a call uses an array on the stack.
constexpr u32 kArgumentFrames = 16;
// The used field is the number of arguments the last call wrote here. It tells the next call how
// many old slots to reset, instead of resetting the whole array every time.
struct ArgumentFrame {
    OVXX::AIVariable values[AIModelInstance::kMaxHandlerArguments];
    u32 used = 0;
};
ArgumentFrame sArgumentFrames[kArgumentFrames];
// Points at the first free frame; when it equals the end of the array, all 16 are taken.
ArgumentFrame* sNextFrame = sArgumentFrames;

// Fields of a nil slot, set one by one: a value built whole and copied in
// would be read back from the stack before its halves are stored.
void SetSlot(OVXX::AIVariable& slot, u8 type, u32 word, const char* text) {
    slot.type = type;
    slot.word = word;
    slot.text = text;
}

// By type: 1 for the values the second pass converts (all but numbers,
// strings and booleans).
constexpr auto kOtherType = [] {
    // Filled at compile time with one entry for each value a type byte can have, so indexing with
    // an unknown type stays inside the table.
    std::array<u8, 256> table{};
    for (u32 type = 0; type < table.size(); ++type) {
        table[type] = type == AIVariable::kTypeNumber || type == AIVariable::kTypeString ||
                              type == AIVariable::kTypeBoolean
                          ? 0
                          : 1;
    }
    return table;
}();

// The arguments other than numbers, strings and booleans: live objects as
// new handles; dead objects, tables, hashtables and xml values as nil.
[[gnu::noinline]] void ConvertOtherArguments(OVXX::AIVariable* values, u32 count, const AIVariable* arguments) {
    // Fetched at the first live object and then reused, so a call without objects never asks for
    // it.
    AIModelManager* manager = nullptr;
    for (u32 i = 0; i < count; ++i) {
        const AIVariable& argument = arguments[i];
        if (kOtherType[argument.type] == 0) {
            continue;
        }
        Object* object = argument.type == AIVariable::kTypeObject ? argument.GetObject() : nullptr;
        if (object != nullptr && manager == nullptr) {
            manager = AIModelManager::GetCurrent();
        }
        // Only a handle above 0 is passed on. A missing manager, a dead object or a failed
        // creation all end as nil, so the handler never receives a handle that was not created.
        const i32 handle = object != nullptr && manager != nullptr
                               ? manager->CreateHandle(AIModelManager::kHandleObject, object, false)
                               : -1;
        if (handle > 0) {
            SetSlot(values[i], OVXX::AIVariable::kTypeHandle, static_cast<u32>(handle), nullptr);
        } else {
            SetSlot(values[i], OVXX::AIVariable::kTypeNil, 0, nullptr);
        }
    }
}

// Both kinds of value start with the type byte and keep their number or
// boolean word at offset 4: a plain value's first 8 bytes are copied as
// one word, padding cleared.
static_assert(offsetof(AIVariable, type) == 0 && offsetof(AIVariable, a) == 4);
// With text at offset 8, the 8-byte copy in ConvertArguments covers type and word and does not
// touch text.
static_assert(offsetof(OVXX::AIVariable, type) == 0 && offsetof(OVXX::AIVariable, word) == 4 &&
              offsetof(OVXX::AIVariable, text) == 8);
// Read as a little-endian word, the lowest byte is the type and the upper four bytes are the
// number or boolean. Bytes 1 to 3 are padding: 0x00000001ABCDEF03 becomes 0x0000000100000003.
constexpr u64 kTypeAndWord = 0xFFFFFFFF000000FFull;

// Engine values as a compiled handler receives them, written over every
// slot of values[0..count). Numbers, strings and booleans (whose word is
// 0 or 1) are converted here, the rest by a second pass (none in most
// calls).
void ConvertArguments(OVXX::AIVariable* values, u32 count, const AIVariable* arguments) {
    u8 others = 0;
    for (u32 i = 0; i < count; ++i) {
        const AIVariable& argument = arguments[i];
        const u8 type = argument.type;
        if (type == AIVariable::kTypeString) {
            // The slot holds the pointer GetString returned, not a copy of the text, so the
            // argument must keep its string until the handler returns.
            SetSlot(values[i], OVXX::AIVariable::kTypeString, 0, argument.GetString());
        } else {
            // Types collected here are copied like numbers for the moment, and the second pass
            // overwrites those slots. Gathering them in one byte leaves a single test after the
            // loop.
            others |= kOtherType[type];
            u64 head;
            std::memcpy(&head, &argument, sizeof(head));
            head &= kTypeAndWord;
            std::memcpy(static_cast<void*>(&values[i]), &head, sizeof(head));
            values[i].text = nullptr;
        }
    }
    if (others != 0) [[unlikely]] {
        ConvertOtherArguments(values, count, arguments);
    }
}

// Kept out of line so that the array takes stack space only when the frames have run out, not in
// every handler call.
[[gnu::noinline]] void CallWithStackArguments(OVXX::HandlerFunction handler, OVXX::AIModel* model, u32 count,
                                              const AIVariable* arguments) {
    OVXX::AIVariable values[AIModelInstance::kMaxHandlerArguments];
    ConvertArguments(values, count, arguments);
    handler(model, static_cast<int>(count), values);
}

}  // namespace

// [SECTION] Binding and variables

AIModelInstance::AIModelInstance() = default;

AIModelInstance::~AIModelInstance() {
    Destroy();
}

const char* AIModelInstance::GetStateName() const {
    // The index can be -1, or lie beyond the table when the model's states have changed, and both
    // give null. The text returned belongs to the model's state table.
    if (mModel == nullptr || mStateIndex < 0 || static_cast<u32>(mStateIndex) >= mModel->GetStates().GetCount()) {
        return nullptr;
    }
    return mModel->GetStates().GetKeyAt(static_cast<u32>(mStateIndex)).GetText();
}

void AIModelInstance::SetEnabled(bool enabled) {
    mFlags = enabled ? (mFlags | kFlagEnabled) : (mFlags & ~kFlagEnabled);
}

void AIModelInstance::SetModel(AIModel* model) {
    // Setting the same model again changes nothing, and the variables keep their values. It also
    // avoids releasing the model just before adding a reference to it.
    if (model == mModel) {
        return;
    }
    if (mModel != nullptr) {
        mModel->Release();
    }
    mModel = model;
    if (model != nullptr) {
        model->AddRef();
        mStateIndex =
            FindName(model->GetStates(), model->GetInitialState().GetText(), model->GetInitialState().GetTextLength());
    }
    // Rebuilds the variables from the new model's declarations; with no model the list ends up
    // empty.
    ResetVariables();
}

i32 AIModelInstance::ResetVariables() {
    for (u32 i = 0; i < mVariables.GetCount(); ++i) {
        mVariables[i].SetType(AIVariable::kTypeNil);
    }
    mVariables.Clear(false);
    if (mModel == nullptr) {
        return 1;
    }
    const AIModel::VariableTable& declared = mModel->GetVariables();
    mVariables.Reserve(declared.GetCount());
    for (u32 i = 0; i < declared.GetCount(); ++i) {
        const i32 index = mVariables.Add(AIVariable());
        // Variable i must stand for declaration i. Stopping at the first failed Add keeps that
        // true for those already added, where skipping one would shift all that follow.
        if (index < 0) {
            break;
        }
        const AIVariable* source = &declared.GetValueAt(i).defaultValue;
        u32 found = 0;
        // An initial value stored for this instance goes before the model's default of the same
        // name.
        if (mInitialValues.Find(declared.GetKeyAt(i), &found)) {
            source = &mInitialValues.GetValueAt(found);
        }
        AIVariable& variable = mVariables[static_cast<u32>(index)];
        variable.CopyFrom(*source);
        if (variable.type == AIVariable::kTypeXML && variable.xml != nullptr && AIXMLLink::Get() != nullptr) {
            AIXMLLink::Get()->AddElementIfEmpty(variable.xml, "xml");
        }
    }
    return 1;
}

i32 AIModelInstance::Reset() {
    ResetVariables();
    // The state index is left as it is, so that the next Initialize can still call the leave
    // function of the state that was current.
    mFlags &= ~kFlagInitialized;
    return 1;
}

i32 AIModelInstance::CopyFrom(const AIModelInstance* other) {
    if (other == nullptr) {
        return 0;
    }
    // Without this return the clearing below would empty the source before it is copied.
    if (other == this) {
        return 1;
    }
    for (u32 i = 0; i < mInitialValues.GetCount(); ++i) {
        mInitialValues.GetValueAt(i).SetType(AIVariable::kTypeNil);
    }
    mInitialValues.Clear(false);
    // Other's table is sorted already: adding in its order keeps it so.
    const AIVariableHashTable& from = other->mInitialValues;
    for (u32 i = 0; i < from.GetCount(); ++i) {
        // Each value is added as nil and then copied in place. Only the initial values are taken
        // over; the running variables change at the next ResetVariables.
        if (!mInitialValues.Add(from.GetKeyAt(i), AIVariable())) {
            continue;
        }
        u32 index = 0;
        if (mInitialValues.Find(from.GetKeyAt(i), &index)) {
            mInitialValues.GetValueAt(index).CopyFrom(from.GetValueAt(i));
        }
    }
    return 1;
}

void AIModelInstance::ForgetObject(const Object* object) {
    for (u32 i = 0; i < mVariables.GetCount(); ++i) {
        mVariables[i].ClearObjectReference(object);
    }
}

void AIModelInstance::Destroy() {
    // The native model goes first, while the model whose factory made it is still referenced.
    // Calling Destroy again does no harm, as the pointer is null by then, and the destructor
    // relies on that.
    if (mNativeModel != nullptr) {
        delete mNativeModel;
        mNativeModel = nullptr;
    }
    SetModel(nullptr);
    for (u32 i = 0; i < mInitialValues.GetCount(); ++i) {
        mInitialValues.GetValueAt(i).SetType(AIVariable::kTypeNil);
    }
    mInitialValues.Clear(true);
    for (u32 i = 0; i < mVariables.GetCount(); ++i) {
        mVariables[i].SetType(AIVariable::kTypeNil);
    }
    mVariables.Clear(true);
}

// [SECTION] First activation and per-frame step

void AIModelInstance::SendBuiltIn(u32 which) {
    if (mModel == nullptr) {
        return;
    }
    const AIModel::BuiltInHandler handler = static_cast<AIModel::BuiltInHandler>(which);
    const i32 index = mModel->FindBuiltInHandler(handler);
    if (index < 0) {
        return;
    }
    const u8 flags = mModel->GetHandlers().GetValueAt(static_cast<u32>(index)).flags;
    // Skips a handler marked as empty before any call is begun, and one marked as a user handler
    // even if it bears a built-in name.
    if ((flags & (AIModelHandler::kUserHandler | AIModelHandler::kEmptyBody)) == 0) {
        RunHandler(index, AIModel::GetBuiltInHandlerName(handler), 0, nullptr);
    }
}

i32 AIModelInstance::Initialize() {
    if (IsInitialized()) {
        return 1;
    }
    // Set before any handler runs. If onInit changes the state, ChangeState then finds the
    // instance initialised and does not enter here a second time.
    mFlags |= kFlagInitialized;
    if (mModel == nullptr) {
        mStateIndex = -1;
        return 1;
    }
    // Created once and kept over a Reset, so a second initialisation works on the same native
    // object.
    if (mModel->GetCompiledFactory() != nullptr && mNativeModel == nullptr) {
        mNativeModel = mModel->GetCompiledFactory()();
    }
    // Initialised again after a reset: leave the state left over.
    const char* leftOver = GetStateName();
    if (leftOver != nullptr && !mModel->GetInitialState().IsEmpty() &&
        (mModel->GetStates().GetValueAt(static_cast<u32>(mStateIndex)).emptyFlags & AIModelState::kEmptyLeave) == 0) {
        CallOnLeave(leftOver);
    }
    // Cleared after the leave call, whatever that call returned, so the initial state below is
    // entered afresh even when it was the one just left.
    mStateIndex = -1;
    SendBuiltIn(static_cast<u32>(AIModel::BuiltInHandler::kOnInit));
    // Without an object there is nothing to activate yet; a later Activate sends the call.
    if (mObject != nullptr) {
        SendBuiltIn(static_cast<u32>(AIModel::BuiltInHandler::kOnActivate));
    }
    if (!mModel->GetInitialState().IsEmpty()) {
        // Runs after both handlers. If one of them has already switched to the initial state,
        // ChangeState returns without entering it again; if it chose another state, that one is
        // left for the initial state.
        ChangeState(mModel->GetInitialState().GetText());
    }
    return 1;
}

void AIModelInstance::Activate() {
    if (!IsInitialized()) {
        // Initialize sends onActivate itself when there is an object, so returning here keeps the
        // handler from running twice.
        Initialize();
        return;
    }
    SendBuiltIn(static_cast<u32>(AIModel::BuiltInHandler::kOnActivate));
}

void AIModelInstance::Deactivate() {
    if (IsInitialized()) {
        SendBuiltIn(static_cast<u32>(AIModel::BuiltInHandler::kOnDeactivate));
    }
}

i32 AIModelInstance::Update() {
    if (!IsInitialized()) {
        // The first step only initialises; onEnterFrame and the state's loop start with the next
        // one.
        Initialize();
        return 1;
    }
    SendBuiltIn(static_cast<u32>(AIModel::BuiltInHandler::kOnEnterFrame));
    // Read after onEnterFrame has run, because that handler may change the state; the loop that
    // runs is the one of the state it left current.
    const char* state = GetStateName();
    if (state != nullptr &&
        (mModel->GetStates().GetValueAt(static_cast<u32>(mStateIndex)).emptyFlags & AIModelState::kEmptyLoop) == 0) {
        CallOnLoop(state);
    }
    return 1;
}

// [SECTION] States

i32 AIModelInstance::ChangeState(const char* name) {
    // An unknown name is refused before Initialize, so a bad request does not start the instance.
    if (name == nullptr || mModel == nullptr || FindName(mModel->GetStates(), name) < 0) {
        return 0;
    }
    if (!IsInitialized()) {
        Initialize();
    }
    // Searched again because Initialize may have run handlers in between. It may also have entered
    // the wanted state already, in which case there is nothing left to do.
    const i32 index = FindName(mModel->GetStates(), name);
    if (index < 0 || index == mStateIndex) {
        return 1;
    }
    const char* current = GetStateName();
    // A state flagged with an empty leave is left without a call. Otherwise a 0 from CallOnLeave
    // stops the change and the current state stays.
    if (current != nullptr &&
        (mModel->GetStates().GetValueAt(static_cast<u32>(mStateIndex)).emptyFlags & AIModelState::kEmptyLeave) == 0 &&
        CallOnLeave(current) == 0) {
        return 0;
    }
    // Set before the enter call, so code run from it already sees the new state as current, and
    // asking for the same state again has no effect.
    mStateIndex = index;
    if ((mModel->GetStates().GetValueAt(static_cast<u32>(index)).emptyFlags & AIModelState::kEmptyEnter) == 0) {
        return CallOnEnter(mModel->GetStates().GetKeyAt(static_cast<u32>(index)).GetText());
    }
    return 1;
}

i32 AIModelInstance::CallOnEnter(const char* stateName) {
    return CallState(stateName, StateCall::kEnter);
}

i32 AIModelInstance::CallOnLoop(const char* stateName) {
    return CallState(stateName, StateCall::kLoop);
}

i32 AIModelInstance::CallOnLeave(const char* stateName) {
    return CallState(stateName, StateCall::kLeave);
}

// The three native variants call the compiled function directly: they do not enter the running
// stack and do not fall back to a script.
i32 AIModelInstance::CallNativeOnEnter(const char* stateName) {
    return CallNativeState(stateName, StateCall::kEnter);
}

i32 AIModelInstance::CallNativeOnLoop(const char* stateName) {
    return CallNativeState(stateName, StateCall::kLoop);
}

i32 AIModelInstance::CallNativeOnLeave(const char* stateName) {
    return CallNativeState(stateName, StateCall::kLeave);
}

i32 AIModelInstance::CallState(const char* stateName, StateCall which) {
    // A null name begins no call, so the early return has nothing to end.
    AIModelManager* manager = stateName != nullptr ? BeginCallOn() : nullptr;
    if (manager == nullptr) {
        return 0;
    }
    const i32 ran = CallNativeState(stateName, which);
    // The script function is tried only when no native one ran. The result tells whether a native
    // function ran; a script call leaves it at 0.
    if (ran == 0) {
        // Indexed by the value of StateCall, so the order here must follow that enumeration.
        static constexpr const char* kSuffixes[] = {"_onEnter", "_onLoop", "_onLeave"};
        char composed[kMaxComposedName + 1];
        // State "Idle" with kEnter gives "Idle_onEnter". A result longer than kMaxComposedName is
        // cut by snprintf, which still ends it with a zero.
        std::snprintf(composed, sizeof(composed), "%s%s", stateName, kSuffixes[static_cast<u32>(which)]);
        manager->CallScriptFunction(mModel, composed, 0, nullptr);
    }
    EndCallOn(manager);
    return ran;
}

i32 AIModelInstance::CallNativeState(const char* stateName, StateCall which) {
    if (mModel == nullptr || mNativeModel == nullptr) {
        return 0;
    }
    const i32 index = FindName(mModel->GetStates(), stateName);
    if (index < 0) {
        return 0;
    }
    const AIModelState& state = mModel->GetStates().GetValueAt(static_cast<u32>(index));
    OVXX::StateFunction function = which == StateCall::kEnter  ? state.onEnterNative
                                   : which == StateCall::kLoop ? state.onLoopNative
                                                               : state.onLeaveNative;
    // A state without a compiled function returns 0, which sends CallState to the script.
    if (function == nullptr) {
        return 0;
    }
    function(mNativeModel);
    return 1;
}

// [SECTION] Handlers

i32 AIModelInstance::CallHandlerInitializing(const char* name, u32 argumentCount, const AIVariable* arguments) {
    if (name == nullptr) {
        return 0;
    }
    // The instance is initialised first, so onInit and the initial state's enter call come before
    // the named handler.
    if (!IsInitialized()) {
        Initialize();
    }
    return RunNamedHandler(name, argumentCount, arguments);
}

// The two callers differ only in whether the index is known. As the choice is a template argument,
// each gets its own body without a run-time test.
template <bool kByName>
[[gnu::always_inline]] inline i32 AIModelInstance::RunHandlerBody(i32 index, const char* name, u32 argumentCount,
                                                                  const AIVariable* arguments) {
    AIModelManager* manager = BeginCallOn();
    if (manager == nullptr) [[unlikely]] {
        return 0;
    }
    if (kByName) {
        // Looked up after BeginCallOn, which may have just registered the model. A name not found
        // gives -1 and goes to the script.
        index = FindNativeHandler(name);
    }
    const i32 result = index >= 0 ? CallNativeHandlerAt(static_cast<u32>(index), name, argumentCount, arguments) : 0;
    if (result == 0) [[unlikely]] {
        manager->CallScriptFunction(mModel, name, argumentCount, arguments);
    }
    // Gets the same manager that began the call, so the manager asked to restore the outer
    // instance is the one that was told about this one.
    EndCallOn(manager);
    return result;
}

[[gnu::flatten]] i32 AIModelInstance::RunNamedHandler(const char* name, u32 argumentCount,
                                                      const AIVariable* arguments) {
    return RunHandlerBody<true>(-1, name, argumentCount, arguments);
}

[[gnu::flatten]] i32 AIModelInstance::RunHandler(i32 index, const char* name, u32 argumentCount,
                                                 const AIVariable* arguments) {
    return RunHandlerBody<false>(index, name, argumentCount, arguments);
}

// Runs only the compiled handler, without the running stack or the script fallback; 0 means that
// nothing ran.
i32 AIModelInstance::CallNativeHandler(const char* name, u32 argumentCount, const AIVariable* arguments) {
    const i32 index = FindNativeHandler(name);
    return index >= 0 ? CallNativeHandlerAt(static_cast<u32>(index), name, argumentCount, arguments) : 0;
}

// Returns a position in the model's handler table, not proof of a compiled function: the entry's
// native pointer may still be null, which CallNativeHandlerAt checks.
i32 AIModelInstance::FindNativeHandler(const char* name) const {
    if (mModel == nullptr || mNativeModel == nullptr) {
        return -1;
    }
    return mModel->GetHandlers().FindCached(sHandlerNames, name);
}

i32 AIModelInstance::CallNativeHandlerAt(u32 index, const char* name, u32 argumentCount, const AIVariable* arguments) {
    // Repeats the model checks and tests the index, because RunHandler passes an index without a
    // lookup.
    if (mModel == nullptr || mNativeModel == nullptr || index >= mModel->GetHandlers().GetCount()) {
        return 0;
    }
    const OVXX::HandlerFunction handler = mModel->GetHandlers().GetValueAt(index).native;
    if (handler == nullptr) {
        return 0;
    }
    // One comparison catches both ends: a count of 0 wraps to 0xFFFFFFFF and is at or above the
    // limit, as is any count over the maximum, while the maximum itself passes.
    if (argumentCount - 1 >= kMaxHandlerArguments || arguments == nullptr) {
        // Null arguments count as none, whatever the count says.
        if (argumentCount == 0 || arguments == nullptr) {
            handler(mNativeModel, 0, kNilArguments);
            return 1;
        }
        Log::WarningF(kLogScripting, "Handler '%s' takes the first %u of %u arguments", name, kMaxHandlerArguments,
                      argumentCount);
        argumentCount = kMaxHandlerArguments;
    }
    // The 17th nested call with arguments finds every frame taken and goes to the stack.
    ArgumentFrame* const frame = sNextFrame;
    if (frame == sArgumentFrames + kArgumentFrames) [[unlikely]] {
        CallWithStackArguments(handler, mNativeModel, argumentCount, arguments);
        return 1;
    }
    // Moved on before the handler runs, so a handler called from inside it takes the next frame
    // and this one's arguments stay intact.
    sNextFrame = frame + 1;
    ConvertArguments(frame->values, argumentCount, arguments);
    // If the last call here used 5 slots and this one uses 2, slots 2, 3 and 4 are set to nil and
    // the rest are nil already.
    for (u32 i = argumentCount; i < frame->used; ++i) {
        frame->values[i] = OVXX::AIVariable::MakeNil();
    }
    frame->used = argumentCount;
    handler(mNativeModel, static_cast<int>(argumentCount), frame->values);
    // Gives the frame back in reverse order of taking. Its values stay until the next call that
    // uses it.
    sNextFrame = frame;
    return 1;
}

// [SECTION] Running-instance protocol

i32 AIModelInstance::BeginCall() {
    // After a 0 nothing is on the running stack, so EndCall belongs only to a BeginCall that
    // returned 1.
    return BeginCallOn() != nullptr ? 1 : 0;
}

AIModelManager* AIModelInstance::BeginCallOn() {
    AIModelManager* manager = AIModelManager::GetCurrent();
    if (manager == nullptr) [[unlikely]] {
        return nullptr;
    }
    // Only the outermost call resets the pool; a nested one would drop strings that the calls
    // around it may still be using.
    if (sRunning.GetCount() == 0 && !manager->ResetStringPool()) [[unlikely]] {
        return nullptr;
    }
    if (PushRunning(this) == 0) [[unlikely]] {
        return nullptr;
    }
    // A model the manager does not know yet is registered at its first call.
    if (mModel != nullptr && !manager->IsModelRegistered(mModel)) [[unlikely]] {
        manager->RegisterModel(mModel);
    }
    manager->SetCurrentInstance(this);
    return manager;
}

void AIModelInstance::EndCall() {
    EndCallOn(AIModelManager::GetCurrent());
}

void AIModelInstance::EndCallOn(AIModelManager* manager) {
    // Popped even without a manager, so the stack stays balanced with the push in BeginCallOn.
    PopRunning();
    if (manager == nullptr) {
        return;
    }
    if (sRunning.GetCount() == 0) {
        manager->ClearCurrentInstance();
    } else {
        // Gives control back to the caller: if A called B, ending B leaves A on top and makes A
        // current again.
        manager->SetCurrentInstance(sTop);
    }
}

i32 AIModelInstance::PushRunning(AIModelInstance* instance) {
    // The top pointer changes only when the Add succeeded, so it matches the last entry of the
    // stack.
    if (sRunning.Add(instance) < 0) {
        return 0;
    }
    sTop = instance;
    return 1;
}

void AIModelInstance::PopRunning() {
    sRunning.RemoveLast();
    const u32 count = sRunning.GetCount();
    sTop = count > 0 ? sRunning[count - 1] : nullptr;
}

AIModelInstance* AIModelInstance::GetRunningAt(u32 index) {
    // Index 0 is the outermost call; an index past the depth gives null.
    return index < sRunning.GetCount() ? sRunning[index] : nullptr;
}

u32 AIModelInstance::GetRunningDepth() {
    return sRunning.GetCount();
}

bool AIModelInstance::IsOnRunningStack(const AIModelInstance* instance) {
    // Compares addresses only and does not look into the instance. An instance that calls itself
    // again is on the stack more than once, and one match is enough.
    for (u32 i = 0; i < sRunning.GetCount(); ++i) {
        if (sRunning[i] == instance) {
            return true;
        }
    }
    return false;
}

void AIModelInstance::ClearRunningStack() {
    // Drops the entries without ending their calls: the manager's current instance and the
    // argument frames are not touched. It belongs to a moment when no call is running, as a call
    // in progress would still pop its entry.
    sRunning.Clear(true);
    sTop = nullptr;
}

// [SECTION] Initial values

i32 AIModelInstance::SaveInitialValues(File& file) const {
    const u32 count = mInitialValues.GetCount();
    // The count is written as one byte: 256 values would be stored as 0 and their bytes read as
    // something else, so nothing is written at all.
    if (count > 255) {
        Log::ErrorF(kLogScripting, "Cannot save %u initial values of one AI model instance (255 at most)", count);
        return 0;
    }
    bool ok = file.WriteUInt8(static_cast<u8>(count));
    for (u32 i = 0; i < count && ok; ++i) {
        // The first failed write ends the loop. The name comes before the value, as LoadValueList
        // reads them.
        ok = file.WriteString(mInitialValues.GetKeyAt(i)) && mInitialValues.GetValueAt(i).Save(file);
    }
    return ok ? 1 : 0;
}

i32 AIModelInstance::LoadInitialValues(File& file, u8 version) {
    // Version 2 wrote two lists, later versions one.
    const u32 lists = version <= 2 ? 2 : 1;
    const u32 end = file.GetBuffer().GetSize();
    // Both lists of an old file go into the same table of initial values, and a failure in the
    // first leaves the second unread.
    for (u32 list = 0; list < lists; ++list) {
        if (!LoadValueList(file, end)) {
            return 0;
        }
    }
    return 1;
}

bool AIModelInstance::LoadValueList(File& file, u32 end) {
    // The model must be set before loading, because each name is checked against its variables. A
    // missing model is reported with the same message as missing bytes.
    if (file.GetPosition() >= end || mModel == nullptr) {
        Log::ErrorF(kLogScripting, "AIModelInstance: truncated initial values at byte %u", file.GetPosition());
        return false;
    }
    const u32 count = file.ReadUInt8();
    for (u32 i = 0; i < count; ++i) {
        // A name (u32 length + bytes) and a value (at least its type byte).
        if (end - file.GetPosition() < 5) {
            Log::ErrorF(kLogScripting, "AIModelInstance: truncated initial value %u at byte %u", i, file.GetPosition());
            return false;
        }
        String name;
        file.ReadString(name, end - file.GetPosition());
        // A name the model does not declare, or one the table refuses, fails the whole load. The
        // values read before it stay in the table.
        const i32 declared = FindName(mModel->GetVariables(), name.GetText(), name.GetTextLength());
        if (declared < 0 || !mInitialValues.Add(name, AIVariable())) {
            return false;
        }
        u32 index = 0;
        // Looked up by name because the table is kept sorted, so the new entry need not be the
        // last one.
        mInitialValues.Find(name, &index);
        AIVariable& value = mInitialValues.GetValueAt(index);
        // The value has the declared type before Load reads into it.
        value.SetType(mModel->GetVariables().GetValueAt(static_cast<u32>(declared)).defaultValue.type);
        if (!value.Load(file)) {
            return false;
        }
    }
    return true;
}
