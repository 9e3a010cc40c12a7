// OVXX::AIModel: the "this" operations of compiled handlers. They act on
// the running instance and the current game, never on the model object.
//
// [SECTION] Shared
// [SECTION] Messages
// [SECTION] Links
// [SECTION] Native
// [SECTION] Variables

#include <bit>
#include <cstdint>
#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/OVXX/AIModel.h"
#include "EngineCore/OVXX/NativePlugin.h"

namespace OVXX {

namespace {

// Each message operation finds its target through FindTarget, pushes a name and then any arguments
// onto the current game's queue, and only then posts, so the pushes come before the message they
// belong to. Variable access looks the name up in the running instance's model, then reads or
// writes the slot of the same index in the instance's own array. Objects, users and containers
// reach scripts as handles made by NewHandle, and HandleObject turns them back into pointers with
// a check of their kind. Plugin calls copy their arguments and results through fixed local arrays.
// Without a running instance or a current game, the operations that need one return no result or
// nil.
constexpr u32 kLogScripting = 5;
// AccessVariable compares its mode with this alone; any other mode is a plain read.
constexpr int kModeWrite = 2;

// [SECTION] Shared

AIMessageQueue* CurrentQueue() {
    // Null when there is no current game or no game link; FindTarget turns that into a refusal, so
    // callers don't test the queue themselves.
    Game* game = Kernel::GetInstance()->GetCurrentGame();
    AIGameLink* link = AIGameLink::Get();
    return game != nullptr && link != nullptr ? link->GetMessageQueue(game) : nullptr;
}

// The entry's object when the value is a handle of that kind; *isKind tells
// whether it is.
void* HandleObject(const AIModelManager* manager, const AIVariable& value, u32 kind, bool* isKind) {
    // The kind is masked before the comparison because an entry's kind field may carry bits beyond
    // the kind itself.
    const HandleEntry* entry = manager != nullptr ? manager->ResolveHandle(value) : nullptr;
    *isKind = entry != nullptr && (entry->kind & AIModelManager::kHandleKindMask) == kind;
    // Null has two meanings here: not a handle of that kind, or a matching entry whose object is
    // null. A caller that must tell them apart reads *isKind.
    return *isKind ? entry->object : nullptr;
}

// Pushes one event argument by its type. Handles other than objects keep
// their place as no object; unknown types are dropped.
void PushArgument(AIMessageQueue* queue, const AIVariable& value) {
    switch (value.type) {
        case AIVariable::kTypeNil:
            queue->PushObjectArgument(nullptr);
            break;
        case AIVariable::kTypeNumber:
            queue->PushNumberArgument(value.GetNumber());
            break;
        case AIVariable::kTypeString:
            queue->PushStringArgument(value.text != nullptr ? value.text : "");
            break;
        case AIVariable::kTypeBoolean:
            // Only the low byte of the word is sent, so a word of 0x100 would arrive as 0.
            queue->PushBooleanArgument(static_cast<u8>(value.word & 0xFFu));
            break;
        case AIVariable::kTypeHandle: {
            bool isObject = false;
            const void* object =
                HandleObject(AIModelManager::GetCurrent(), value, AIModelManager::kHandleObject, &isObject);
            queue->PushObjectArgument(static_cast<const Object*>(object));
            // Logged after the push, so a handle of another kind still fills its position with
            // null and the arguments behind it are not shifted.
            if (!isObject) {
                Log::Error(kLogScripting, "Unsupported handle argument type : only use object handles");
            }
            break;
        }
        default:
            // Nothing is pushed here, so later arguments move up: with an unknown second argument,
            // the third arrives as the second.
            Log::Error(kLogScripting, "Unsupported argument : please contact support (because it should be)");
            break;
    }
}

// Where "this" sends its messages: its own model on its object, else on its
// user.
struct Target {
    AIMessageQueue* queue;
    // Untyped because it is either an Object or a GamePlayer; the object flag below tells which,
    // and the message kind must agree with it.
    const void* target;
    const char* model;
    bool object;
};

// On false only the queue field has been set, so callers must return without reading the rest of
// the target.
bool FindTarget(Target* out) {
    const AIModelInstance* instance = AIModelInstance::GetRunning();
    out->queue = CurrentQueue();
    if (instance == nullptr || out->queue == nullptr) {
        return false;
    }
    const Object* object = instance->GetObject();
    out->object = object != nullptr;
    // An object takes precedence over a user. With neither, the target is null and the message
    // counts as a user message.
    out->target = object != nullptr ? static_cast<const void*>(object) : static_cast<const void*>(instance->GetUser());
    const ::AIModel* model = instance->GetModel();
    // Points at the model's own name text rather than a copy; it is used straight away, while
    // posting.
    out->model = model != nullptr ? model->GetShortName().GetText() : "";
    return true;
}

u8 EventKind(const Target& target) {
    return target.object ? kAIMessageObjectEvent : kAIMessageUserEvent;
}

u8 StateKind(const Target& target) {
    return target.object ? kAIMessageObjectState : kAIMessageUserState;
}

}  // namespace

// [SECTION] Messages

int AIModel::SendEventArgs(int count, const AIVariable* arguments, AIVariable* results) {
    (void)results;
    Target target;
    // Leaving before the first push matters: a refused send puts no stray arguments on the queue.
    if (!FindTarget(&target)) {
        return 0;
    }
    // The handler name goes first as a string argument, and the script's arguments follow from
    // index 1. Called with ("onHit", 7), this pushes "onHit", then 7, then posts.
    target.queue->PushStringArgument(arguments[0].ToString());
    for (int i = 1; i < count; ++i) {
        PushArgument(target.queue, arguments[i]);
    }
    target.queue->PostMessage(target.target, target.model, EventKind(target));
    return 0;
}

// Same as SendEventArgs with a delay in front: arguments[0] is the delay, arguments[1] the handler
// name, and the rest are the event's arguments. (2.5, "onHit", 7) pushes "onHit" and 7 and posts
// them with a delay of 2.5.
int AIModel::PostEventArgs(int count, const AIVariable* arguments, AIVariable* results) {
    (void)results;
    Target target;
    if (!FindTarget(&target)) {
        return 0;
    }
    target.queue->PushStringArgument(arguments[1].ToString());
    for (int i = 2; i < count; ++i) {
        PushArgument(target.queue, arguments[i]);
    }
    target.queue->PostDelayedMessage(target.target, target.model, EventKind(target), arguments[0].ToNumber());
    return 0;
}

// The state name is the only argument pushed; extra arguments are ignored. The state kind passed
// to PostMessage is what distinguishes this from an event of the same name.
int AIModel::SendStateChangeArgs(int count, const AIVariable* arguments, AIVariable* results) {
    (void)count;
    (void)results;
    Target target;
    if (!FindTarget(&target)) {
        return 0;
    }
    target.queue->PushStringArgument(arguments[0].ToString());
    target.queue->PostMessage(target.target, target.model, StateKind(target));
    return 0;
}

int AIModel::PostStateChangeArgs(int count, const AIVariable* arguments, AIVariable* results) {
    (void)count;
    (void)results;
    Target target;
    if (!FindTarget(&target)) {
        return 0;
    }
    // The delay in arguments[0] is not pushed; it is handed to PostDelayedMessage beside the
    // message.
    target.queue->PushStringArgument(arguments[1].ToString());
    target.queue->PostDelayedMessage(target.target, target.model, StateKind(target), arguments[0].ToNumber());
    return 0;
}

void AIModel::SendStateChange(const AIVariable& state) {
    const AIVariable packed[1] = {state};
    // A null results pointer is fine because SendStateChangeArgs never touches it.
    SendStateChangeArgs(1, packed, nullptr);
}

void AIModel::PostStateChange(const AIVariable& delay, const AIVariable& state) {
    // The order must match what PostStateChangeArgs reads: delay at 0, state at 1.
    const AIVariable packed[2] = {delay, state};
    PostStateChangeArgs(2, packed, nullptr);
}

// [SECTION] Links

namespace {

// A new handle of that kind to the thing, or nil.
AIVariable NewHandle(u32 kind, void* thing) {
    AIModelManager* manager = AIModelManager::GetCurrent();
    if (thing == nullptr || manager == nullptr) {
        return AIVariable::MakeNil();
    }
    const i32 handle = manager->CreateHandle(kind, thing, false);
    // Only positive results count as handles; zero or a negative value becomes nil, so scripts
    // never see a failed creation as a handle.
    return handle > 0 ? AIVariable::MakeHandle(static_cast<u32>(handle)) : AIVariable::MakeNil();
}

}  // namespace

// Fills results[0] and returns 1 in each case, so a missing instance or an instance without an
// object reads as nil, not as an absent result.
int AIModel::GetLinkedObjectArgs(int count, const AIVariable* arguments, AIVariable* results) {
    (void)count;
    (void)arguments;
    const AIModelInstance* instance = AIModelInstance::GetRunning();
    results[0] =
        instance != nullptr ? NewHandle(AIModelManager::kHandleObject, instance->GetObject()) : AIVariable::MakeNil();
    return 1;
}

int AIModel::GetLinkedUserArgs(int count, const AIVariable* arguments, AIVariable* results) {
    (void)count;
    (void)arguments;
    const AIModelInstance* instance = AIModelInstance::GetRunning();
    results[0] =
        instance != nullptr ? NewHandle(AIModelManager::kHandleUser, instance->GetUser()) : AIVariable::MakeNil();
    return 1;
}

AIVariable AIModel::GetLinkedObject() {
    AIVariable result;
    // The count and arguments are unused by the callee, so 0 and null are enough.
    GetLinkedObjectArgs(0, nullptr, &result);
    return result;
}

AIVariable AIModel::GetLinkedUser() {
    AIVariable result;
    GetLinkedUserArgs(0, nullptr, &result);
    return result;
}

// [SECTION] Native

int AIModel::CallNativePluginFunctionArgs(int count, const AIVariable* arguments, AIVariable* results) {
    AIModelManager* manager = AIModelManager::GetCurrent();
    if (Kernel::GetInstance()->GetCurrentGame() == nullptr || manager == nullptr) {
        return 0;
    }
    // The fraction is dropped; negative values and non-numbers give 0.
    const u32 index = count > 0 ? SaturateCast<u32>(arguments[0].ToNumber()) : 0;
    // The index comes from the script, so both the descriptor and its function pointer are tested
    // before the call; either being null gives no results.
    const ScriptPackageFunction* descriptor = manager->GetNativeFunction(index);
    if (descriptor == nullptr || descriptor->function == nullptr) {
        return 0;
    }
    AIVariable inputs[kMaxNativeArguments];
    AIVariable outputs[kMaxNativeArguments];
    // The limit is one above the array size because arguments[0] is the function index, not an
    // input. With count 3, arguments 1 and 2 go to inputs 0 and 1, and the function is told 2.
    const int n = count < kMaxNativeArguments + 1 ? count : kMaxNativeArguments + 1;
    for (int i = 1; i < n; ++i) {
        const AIVariable& value = arguments[i];
        switch (value.type) {
            case AIVariable::kTypeNil:
            case AIVariable::kTypeNumber:
            case AIVariable::kTypeBoolean:
            case AIVariable::kTypeHandle:
                inputs[i - 1] = value;
                break;
            case AIVariable::kTypeString:
                inputs[i - 1] = AIVariable::MakeString(value.text != nullptr ? value.text : "");
                break;
            // An unknown type leaves its input default-constructed but still counted, so later
            // inputs keep their positions.
            default:
                break;
        }
    }
    int written = descriptor->function(n > 0 ? n - 1 : 0, inputs, outputs);
    // Caps the function's own count so that the loop below stays inside outputs. A negative count
    // copies nothing and returns 0.
    if (written > kMaxNativeArguments) {
        written = kMaxNativeArguments;
    }
    int copied = 0;
    for (; copied < written; ++copied) {
        const AIVariable& out = outputs[copied];
        if (out.type == AIVariable::kTypeString) {
            // Text is copied into the string pool, so the result does not depend on memory held by
            // the plugin function.
            results[copied] = AIVariable::MakeString(AIVariable::StringPoolCopy(out.text != nullptr ? out.text : ""));
        } else if (out.type == AIVariable::kTypeNil || out.type == AIVariable::kTypeNumber ||
                   out.type == AIVariable::kTypeBoolean || out.type == AIVariable::kTypeHandle) {
            results[copied] = out;
        } else {
            // The first output of unknown type ends the copy. Outputs of number, number, unknown,
            // number give two results, and the last number is dropped.
            break;
        }
    }
    return copied;
}

// [SECTION] Variables

namespace {

// A script value as its two words: GCC keeps these in registers, where a
// switch over AIVariable returns is merged field by field and stalls the
// caller on store forwarding.
struct RawValue {
    u64 head;
    const char* text;
};

RawValue Raw(const AIVariable& value) {
    // bit_cast compiles only if both types have the same size and are trivially copyable, so a
    // layout change that breaks either condition stops the build.
    return std::bit_cast<RawValue>(value);
}

RawValue RawOf(u8 type, u32 word, const char* text) {
    // The type sits in the low byte of head and the word in the upper 32 bits. Type 1 with word
    // 0x3F800000 (1.0f) gives 0x3F80000000000001. The bits between are zero.
    return RawValue{type | (static_cast<u64>(word) << 32), text};
}

// The engine variable as a script value; containers and objects as new
// handles.
RawValue ReadVariable(const ::AIVariable& variable) {
    switch (variable.type) {
        case ::AIVariable::kTypeNumber:
            return RawOf(AIVariable::kTypeNumber, std::bit_cast<u32>(variable.GetNumber()), nullptr);
        case ::AIVariable::kTypeString:
            // A full pool gives a string with a null text.
            return RawOf(AIVariable::kTypeString, 0,
                         variable.a != 0 ? AIVariable::StringPoolCopyN(variable.a, variable.string)
                                         : AIVariable::StringPoolCopyN(1, ""));
        case ::AIVariable::kTypeBoolean:
            return RawOf(AIVariable::kTypeBoolean, variable.GetBoolean() ? 1u : 0u, nullptr);
        case ::AIVariable::kTypeTable:
            // The handle refers to the variable's own table, not a copy, which is why
            // WriteVariable has to recognise a table being written back to itself.
            return Raw(NewHandle(AIModelManager::kHandleTable, variable.table));
        case ::AIVariable::kTypeObject:
            return Raw(NewHandle(AIModelManager::kHandleObject, variable.GetObject()));
        case ::AIVariable::kTypeHashTable:
            return Raw(NewHandle(AIModelManager::kHandleHashTable, variable.hashTable));
        case ::AIVariable::kTypeXML:
            return Raw(NewHandle(AIModelManager::kHandleXMLDocument, variable.xml));
        default:
            // All zero is also what AccessVariable gives for a missing variable, so callers cannot
            // tell the two apart.
            return RawValue{0, nullptr};
    }
}

// Applies a write when the declared type takes the value; never changes the
// type.
void WriteVariable(::AIVariable& variable, const AIVariable& value) {
    const AIModelManager* manager = AIModelManager::GetCurrent();
    bool isKind = false;
    switch (variable.type) {
        case ::AIVariable::kTypeNumber:
            // IsNumeric decides here, not the type tag as in the string and boolean cases; a value
            // it rejects leaves the number unchanged.
            if (value.IsNumeric()) {
                variable.SetNumber(value.ToNumber());
            }
            break;
        case ::AIVariable::kTypeString:
            // Numbers are accepted and stored as their text. Nil, booleans and handles leave the
            // string as it was.
            if (value.type == AIVariable::kTypeString || value.type == AIVariable::kTypeNumber) {
                const char* text = value.ToString();
                WrappedString wrapped(text != nullptr ? text : "");
                variable.SetString(wrapped.Get());
            }
            break;
        case ::AIVariable::kTypeBoolean:
            if (value.type == AIVariable::kTypeBoolean) {
                variable.SetBoolean(value.GetBoolean());
            }
            break;
        case ::AIVariable::kTypeTable: {
            auto* table =
                static_cast<AIVariableArray*>(HandleObject(manager, value, AIModelManager::kHandleTable, &isKind));
            // Null covers a value that is not a table handle. The second test skips copying a
            // table onto itself, as happens when a script reads a table variable and writes the
            // same handle back.
            if (table != nullptr && table != variable.table) {
                variable.SetTableCopy(*table);
            }
            break;
        }
        case ::AIVariable::kTypeObject:
            // Nil clears an object variable, while for the container types below it changes
            // nothing.
            if (value.type == AIVariable::kTypeNil) {
                variable.SetObject(nullptr);
            } else {
                void* object = HandleObject(manager, value, AIModelManager::kHandleObject, &isKind);
                // Tests the kind rather than the pointer: an object handle whose entry holds null
                // still clears the variable, but a handle of another kind is ignored.
                if (isKind) {
                    variable.SetObject(static_cast<const Object*>(object));
                }
            }
            break;
        case ::AIVariable::kTypeHashTable: {
            auto* table = static_cast<AIVariableHashTable*>(
                HandleObject(manager, value, AIModelManager::kHandleHashTable, &isKind));
            if (table != nullptr && table != variable.hashTable) {
                variable.SetHashTable(*table);
            }
            break;
        }
        case ::AIVariable::kTypeXML: {
            auto* xml =
                static_cast<XMLObject*>(HandleObject(manager, value, AIModelManager::kHandleXMLDocument, &isKind));
            if (xml != nullptr && xml != variable.xml) {
                variable.SetXML(xml);
            }
            break;
        }
        default:
            break;
    }
}

// Variable names by text address.
AINameCache sVariableNames;

// One static cache serves the lookups for different models, so the model's own variable list does
// the search and is given the cache.
i32 FindVariableIndex(const ::AIModel* model, const char* name) {
    return model->GetVariables().FindCached(sVariableNames, name);
}

// The running instance's variable of that name, or null.
::AIVariable* FindRunningVariable(const AIVariable& name) {
    AIModelInstance* instance = AIModelInstance::GetRunning();
    const ::AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
    // A null text stands for no instance, no model or no usable name, so one test below covers all
    // three.
    const char* text = model != nullptr ? name.ToString() : nullptr;
    if (text == nullptr) {
        return nullptr;
    }
    const i32 index = FindVariableIndex(model, text);
    AIVariableArray& variables = instance->GetVariables();
    // The index comes from the model's declarations but is used on the instance's array, so it is
    // checked against that array's count: index 5 with 5 variables gives null.
    if (index < 0 || static_cast<u32>(index) >= variables.GetCount()) {
        return nullptr;
    }
    // Points into the instance's array, so it must not be kept across anything that rebuilds the
    // variables, such as SetModel.
    return &variables[static_cast<u32>(index)];
}

// The variable's value after the write (in write mode); nil for none.
// Returned as two words, so the result leaves in registers.
RawValue AccessVariable(int mode, const AIVariable* arguments) {
    ::AIVariable* variable = FindRunningVariable(arguments[0]);
    if (variable == nullptr) {
        return RawValue{0, nullptr};
    }
    // arguments[1] is read only in this mode, so a read may pass just the name.
    if (mode == kModeWrite) {
        WriteVariable(*variable, arguments[1]);
    }
    // Reading back after the write shows what was really stored: writing the number 3 to a boolean
    // that is true returns true.
    return ReadVariable(*variable);
}

}  // namespace

int AIModel::AccessVariableArgs(int mode, const AIVariable* arguments, AIVariable* result) {
    *result = std::bit_cast<AIVariable>(AccessVariable(mode, arguments));
    return 1;
}

// The read path of AccessVariable without the mode test. The attribute asks the compiler to inline
// the calls made in this body where it can.
[[gnu::flatten]] AIVariable AIModel::GetVariable(const AIVariable& name) {
    // One conversion at the end: AIVariable returns from several paths are
    // merged field by field on the stack.
    const ::AIVariable* variable = FindRunningVariable(name);
    RawValue raw{0, nullptr};
    if (variable != nullptr) {
        // A number skips ReadVariable's switch: its bits are taken directly from the variable's a
        // field, with no conversion through float.
        raw = variable->type == ::AIVariable::kTypeNumber ? RawOf(AIVariable::kTypeNumber, variable->a, nullptr)
                                                          : ReadVariable(*variable);
    }
    return std::bit_cast<AIVariable>(raw);
}

AIVariable AIModel::SetVariable(const AIVariable& name, const AIVariable& value) {
    const AIVariable packed[2] = {name, value};
    AIVariable result;
    // The result is the variable's value after the write, or nil when no such variable exists, not
    // simply the value passed in.
    AccessVariableArgs(kModeWrite, packed, &result);
    return result;
}

}  // namespace OVXX
