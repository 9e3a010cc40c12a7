// AIModel: a script model's records, tables, editing and dependencies.
//
// [SECTION] Name and flag checks
// [SECTION] Records
// [SECTION] Creation and resource operations
// [SECTION] Names
// [SECTION] Tables
// [SECTION] Editing
// [SECTION] Empty flags and buffers
// [SECTION] Name lists
// [SECTION] Dependencies
// [SECTION] Helpers

#include "EngineCore/HighLevel/AI/AIModel.h"

#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

// [SECTION] Name and flag checks

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogScripting = 5;

// Exact match of a String against a text; the empty String matches nothing.
bool NameIs(const String& name, const char* text) {
    // GetLength counts the closing NUL, so a length below 2 means there is no text. For "onInit"
    // it gives 7, and the 6 bytes before the NUL are compared with strlen's 6.
    if (name.GetLength() < 2) {
        return false;
    }
    const size_t length = std::strlen(text);
    return name.GetLength() - 1 == length && std::memcmp(name.GetBuffer(), text, length) == 0;
}

bool NameInList(const String& name, const char* const* list, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        if (NameIs(name, list[i])) {
            return true;
        }
    }
    return false;
}

// Names in this table are the ones IsUserFunctionName rejects. The match is exact, case included,
// so "SendEvent" would still count as a user function.
constexpr const char* kBuiltInFunctions[] = {
    "setBaseVariable", "getLinkedObject", "getLinkedUser",
    "changeState",     "sendStateChange", "postStateChange",
    "sendEvent",       "postEvent",       "callNativePluginFunction",
};

// IsUserHandlerName rejects these names. The four that GetBuiltInHandlerName returns are among
// them, so a name added there belongs here too.
constexpr const char* kEngineHandlers[] = {
    "onInit",
    "onEnterFrame",
    "onMouseMove",
    "onMouseWheel",
    "onMouseButtonDown",
    "onMouseButtonUp",
    "onKeyboardKeyDown",
    "onKeyboardKeyUp",
    "onJoypadStickMove",
    "onJoypadButtonDown",
    "onJoypadButtonPressureChange",
    "onJoypadButtonUp",
    "onJoypadMove",
    "onJoypadIRMove",
    "onJoypadIRPointerMove",
    "onSensorCollision",
    "onSensorCollisionBegin",
    "onSensorCollisionEnd",
    "onActivate",
    "onDeactivate",
    "onUserEnterSession",
    "onUserLeaveSession",
    "onUserEnterScene",
    "onUserLeaveScene",
    "onTouchSequenceBegin",
    "onTouchSequenceChange",
    "onTouchSequenceEnd",
    "onApplicationWillQuit",
    "onApplicationWillPause",
    "onApplicationHasResumed",
};

// Sets or clears bit in flags to match wanted; true when it changed.
bool MatchBit(u8& flags, u8 bit, bool wanted) {
    // bit must be a single bit: with a wider mask, one set bit would already count as a match.
    // Example: flags 5, bit 4, wanted false gives flags 1 and true; a second call finds nothing to
    // do and returns false, so callers can mark the model modified only on a real change.
    if (((flags & bit) != 0) == wanted) {
        return false;
    }
    flags = wanted ? static_cast<u8>(flags | bit) : static_cast<u8>(flags & ~bit);
    return true;
}

// The empty-body bit a script calls for: set without a script, the
// script's answer when it can tell, clear when it cannot.
bool WantsEmptyBit(const AIScript* script) {
    if (script == nullptr) {
        return true;
    }
    bool empty = false;
    // The return value says whether the script could tell, and empty holds its answer. Both must
    // be true, so an unknown body is treated as one that has code.
    return script->IsBodyEmpty(empty) && empty;
}

}  // namespace

// [SECTION] Records

void AIModelVariable::Init() {
    // A fresh variable is the number 0, not nil.
    defaultValue.SetNumber(0.0f);
    infoText.Clear();
    infoText2.Clear();
    infoByte = 0;
    infoFlags = 0;
}

void AIModelVariable::CopyFrom(const AIModelVariable& other) {
    // Copying a record onto itself stops here, before any field is set from its own storage.
    if (this == &other) {
        return;
    }
    defaultValue.CopyFrom(other.defaultValue);
    infoText.Set(other.infoText);
    infoText2.Set(other.infoText2);
    infoByte = other.infoByte;
    infoFlags = other.infoFlags;
}

void AIModelVariable::Destroy() {
    // Setting the type to nil drops the value's content. infoByte and infoFlags own nothing and
    // keep their values, so a record that is to be used again needs Init first.
    defaultValue.SetType(AIVariable::kTypeNil);
    infoText.Clear();
    infoText2.Clear();
}

// [SECTION] Creation and resource operations

AIModel::AIModel() : Resource(kType) {
    SetFlag(kFlagSavable);
}

AIModel::~AIModel() {
    // The tables hold plain script pointers with hand-counted references, so these must be given
    // back before the tables go away.
    ClearMembers();
}

void AIModel::ClearMembers() {
    // Each of the four clears ends in SetModified(true), which is why they run between the two
    // SetLoading calls. Loading is switched off at the end whatever it was before, so a caller
    // that is itself loading has to switch it on again.
    SetLoading(true);
    ClearVariables();
    ClearFunctions();
    ClearStates();
    ClearHandlers();
    SetLoading(false);
}

Resource* AIModel::Create() {
    // The result is null when memory runs out; the error is logged here, so the caller only has to
    // test the pointer.
    AIModel* created = MEM_NEW(kMemoryTagAI, AIModel);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate AIModel");
    }
    return created;
}

void AIModel::SetName(const String& name) {
    // The base class must store the name first, because UpdateNameParts reads it back through
    // GetName.
    Resource::SetName(name);
    UpdateNameParts();
}

// [SECTION] Names

void AIModel::UpdateNameParts() {
    // The folders are cleared before the search for a slash, so a model renamed from "ai/Guard" to
    // "Guard" does not keep its old folder.
    mPackageFolders.Clear(false);
    const String& name = GetName();
    const i32 slash = name.FindLastOf("/", 0, -1, true);
    if (slash < 0) {
        mShortName.Set(name);
        return;
    }
    const u32 at = static_cast<u32>(slash);
    // For "ai/enemies/Guard" the last slash is at 10 and the text length is 16, so the short name
    // starts at 11 and takes 16 - 10 - 1 = 5 characters, "Guard". A name that ends in a slash
    // gives an empty short name.
    mShortName.InitSubstring(name, at + 1, name.GetTextLength() - at - 1);
    String folder;
    folder.InitLeft(name, at);
    // The whole path before the last slash is added as one entry, "ai/enemies" in the example,
    // with its inner slash kept. ResolveResourceName depends on this when it puts the path back
    // together.
    mPackageFolders.Add(folder);
}

// [SECTION] Tables

const char* AIModel::GetBuiltInHandlerName(BuiltInHandler which) {
    // The enum value is the index here, so the order must follow BuiltInHandler, with one name for
    // each value below kCount. kCount or anything above it gives an empty text, not null.
    static constexpr const char* kNames[] = {"onInit", "onActivate", "onDeactivate", "onEnterFrame"};
    return which < BuiltInHandler::kCount ? kNames[static_cast<u32>(which)] : "";
}

void AIModel::FindBuiltInHandlers() const {
    // Looks up each built-in handler by name and caches the result under its enum value, so the
    // names need not be searched again while the handler table stays the same.
    for (u32 i = 0; i < static_cast<u32>(BuiltInHandler::kCount); ++i) {
        const char* name = GetBuiltInHandlerName(static_cast<BuiltInHandler>(i));
        mBuiltInHandlers[i] = mHandlers.FindText(name, static_cast<u32>(std::strlen(name)));
    }
    // The table's stamp is kept with the cached results; a different stamp later means that the
    // handlers have changed and the results are out of date.
    mBuiltInStamp = mHandlers.GetStamp();
}

bool AIModel::AddVariable(const String& name) {
    AIModelVariable record;
    record.Init();
    return mVariables.Add(name, record);
}

bool AIModel::AddFunction(const String& name) {
    // The function starts without a script; SetFunctionScriptAt attaches one later. Code that
    // walks the functions must therefore expect null entries.
    return mFunctions.Add(name, nullptr);
}

bool AIModel::AddState(const String& name) {
    return mStates.Add(name, AIModelState());
}

bool AIModel::AddHandler(const String& name) {
    return mHandlers.Add(name, AIModelHandler());
}

AIModelVariable* AIModel::GetVariableAt(u32 index) {
    // Out of range gives null without a log entry, unlike the operations that go through
    // CheckIndex. The pointer refers to the record inside the table, so it must not be used after
    // that record is removed.
    return index < mVariables.GetCount() ? &mVariables.GetValueAt(index) : nullptr;
}

AIModelState* AIModel::GetStateAt(u32 index) {
    return index < mStates.GetCount() ? &mStates.GetValueAt(index) : nullptr;
}

AIModelHandler* AIModel::GetHandlerAt(u32 index) {
    return index < mHandlers.GetCount() ? &mHandlers.GetValueAt(index) : nullptr;
}

AIScript* AIModel::GetFunctionScriptAt(u32 index) const {
    // Null can mean a bad index or a function without a script. No reference is added for the
    // caller, so one who keeps the script must call AddRef.
    return index < mFunctions.GetCount() ? mFunctions.GetValueAt(index) : nullptr;
}

// Maps a callback kind to the matching field of the state, so that storing scripts and refreshing
// flags share one mapping. A kind that is not a state callback gives null.
AIScript** AIModel::StateScriptSlot(AIModelState& state, ScriptKind callback) {
    switch (callback) {
        case ScriptKind::kStateEnter:
            return &state.onEnterScript;
        case ScriptKind::kStateLoop:
            return &state.onLoopScript;
        case ScriptKind::kStateLeave:
            return &state.onLeaveScript;
        default:
            return nullptr;
    }
}

void AIModel::StoreScript(AIScript*& slot, AIScript* script) {
    if (script != nullptr) {
        // The new reference is taken before the old one is released. If the slot already holds
        // this script and has its only reference, the count goes 1, 2, 1; in the other order it
        // would reach 0 and the script would be gone before it is stored.
        script->AddRef();
    }
    ReleaseScript(slot);
    slot = script;
}

void AIModel::ReleaseScript(AIScript*& slot) {
    AIScript* old = slot;
    // The slot is emptied before Release, so code that runs during the release cannot find the old
    // pointer through the model. It also makes a second call on the same slot harmless.
    slot = nullptr;
    if (old != nullptr) {
        old->Release();
    }
}

bool AIModel::SetFunctionScriptAt(u32 index, AIScript* script) {
    if (!CheckIndex(index, mFunctions.GetCount(), "SetFunctionScriptAt")) {
        return false;
    }
    StoreScript(mFunctions.GetValueAt(index), script);
    return true;
}

bool AIModel::SetStateScriptAt(u32 index, ScriptKind callback, AIScript* script) {
    if (!CheckIndex(index, mStates.GetCount(), "SetStateScriptAt")) {
        return false;
    }
    AIScript** slot = StateScriptSlot(mStates.GetValueAt(index), callback);
    // A kind other than enter, loop or leave is refused here without a log entry, and no reference
    // is taken on the script.
    if (slot == nullptr) {
        return false;
    }
    StoreScript(*slot, script);
    return true;
}

bool AIModel::SetHandlerScriptAt(u32 index, AIScript* script) {
    if (!CheckIndex(index, mHandlers.GetCount(), "SetHandlerScriptAt")) {
        return false;
    }
    StoreScript(mHandlers.GetValueAt(index).script, script);
    return true;
}

bool AIModel::SetHandlerFlagsAt(u32 index, u8 flags) {
    if (!CheckIndex(index, mHandlers.GetCount(), "SetHandlerFlagsAt")) {
        return false;
    }
    // Replaces the whole byte, kEmptyBody included. RefreshEmptyFlags later works out that one bit
    // again from the script and leaves the others as set here.
    mHandlers.GetValueAt(index).flags = flags;
    return true;
}

bool AIModel::SetStateEmptyFlagsAt(u32 index, u8 flags) {
    if (!CheckIndex(index, mStates.GetCount(), "SetStateEmptyFlagsAt")) {
        return false;
    }
    mStates.GetValueAt(index).emptyFlags = flags;
    return true;
}

// [SECTION] Editing

bool AIModel::CheckIndex(u32 index, u32 count, const char* operation) const {
    // The index is unsigned, so this one test also catches a negative number that was cast, and an
    // empty table refuses index 0. operation is only used in the log text.
    if (index < count) {
        return true;
    }
    Log::ErrorF(kLogScripting, "AIModel '%s': %s index %u is out of range (count %u)", GetName().GetText(), operation,
                index, count);
    return false;
}

void AIModel::ReleaseStateScripts(AIModelState& state) {
    ReleaseScript(state.onEnterScript);
    ReleaseScript(state.onLoopScript);
    ReleaseScript(state.onLeaveScript);
}

void AIModel::ClearVariables() {
    for (u32 i = 0; i < mVariables.GetCount(); ++i) {
        // Each record lets go of its value and texts before the table drops it.
        mVariables.GetValueAt(i).Destroy();
    }
    mVariables.Clear(true);
    SetModified(true);
}

void AIModel::ClearFunctions() {
    for (u32 i = 0; i < mFunctions.GetCount(); ++i) {
        // The references taken by StoreScript are given back first; once the table is cleared the
        // pointers can no longer be reached.
        ReleaseScript(mFunctions.GetValueAt(i));
    }
    mFunctions.Clear(true);
    SetModified(true);
}

void AIModel::ClearStates() {
    for (u32 i = 0; i < mStates.GetCount(); ++i) {
        ReleaseStateScripts(mStates.GetValueAt(i));
    }
    mStates.Clear(true);
    SetModified(true);
}

void AIModel::ClearHandlers() {
    for (u32 i = 0; i < mHandlers.GetCount(); ++i) {
        ReleaseScript(mHandlers.GetValueAt(i).script);
    }
    mHandlers.Clear(true);
    SetModified(true);
}

bool AIModel::RemoveVariable(const String& name) {
    u32 index = 0;
    const bool found = mVariables.Find(name, &index);
    if (found) {
        mVariables.GetValueAt(index).Destroy();
        mVariables.RemoveAt(index);
    }
    // The model is marked modified even when no such variable exists. The other removals by name
    // do the same, while the removals by index mark it only after the index has passed its check.
    SetModified(true);
    return found;
}

bool AIModel::RemoveFunction(const String& name) {
    const i32 index = FindFunction(name);
    // Not found is a negative index and must be caught before the cast to u32, or RemoveFunctionAt
    // would log a range error for a name that is simply absent.
    if (index < 0) {
        SetModified(true);
        return false;
    }
    return RemoveFunctionAt(static_cast<u32>(index));
}

bool AIModel::RemoveState(const String& name) {
    const i32 index = FindStateIndex(name);
    if (index < 0) {
        SetModified(true);
        return false;
    }
    return RemoveStateAt(static_cast<u32>(index));
}

bool AIModel::RemoveHandler(const String& name) {
    const i32 index = FindHandlerIndex(name);
    if (index < 0) {
        SetModified(true);
        return false;
    }
    return RemoveHandlerAt(static_cast<u32>(index));
}

bool AIModel::RemoveFunctionAt(u32 index) {
    if (!CheckIndex(index, mFunctions.GetCount(), "RemoveFunctionAt")) {
        return false;
    }
    // The script is released while index still refers to this entry; after RemoveAt it may name
    // another function or none.
    ReleaseScript(mFunctions.GetValueAt(index));
    mFunctions.RemoveAt(index);
    SetModified(true);
    return true;
}

bool AIModel::RemoveStateAt(u32 index) {
    if (!CheckIndex(index, mStates.GetCount(), "RemoveStateAt")) {
        return false;
    }
    ReleaseStateScripts(mStates.GetValueAt(index));
    mStates.RemoveAt(index);
    SetModified(true);
    return true;
}

bool AIModel::RemoveHandlerAt(u32 index) {
    if (!CheckIndex(index, mHandlers.GetCount(), "RemoveHandlerAt")) {
        return false;
    }
    ReleaseScript(mHandlers.GetValueAt(index).script);
    mHandlers.RemoveAt(index);
    SetModified(true);
    return true;
}

bool AIModel::SetInitialStateAt(u32 index) {
    if (!CheckIndex(index, mStates.GetCount(), "SetInitialStateAt")) {
        return false;
    }
    // The initial state is remembered by its name, not its index, so it does not depend on
    // positions in the state table.
    mInitialState.Set(mStates.GetKeyAt(index));
    SetModified(true);
    return true;
}

// Generates a checked setter for one field of a variable: a bad index is logged under the setter's
// own name and changes nothing, otherwise Body runs on the record and the model is marked
// modified, even if the value is the same. Body may hold several statements separated by
// semicolons, but a comma outside parentheses would split it into extra macro arguments.
#define AIMODEL_VARIABLE_SETTER(Operation, Parameter, Body)           \
    bool AIModel::Operation(u32 index, Parameter) {                   \
        if (!CheckIndex(index, mVariables.GetCount(), #Operation)) { \
            return false;                                             \
        }                                                             \
        AIModelVariable& variable = mVariables.GetValueAt(index);    \
        Body;                                                         \
        SetModified(true);                                            \
        return true;                                                  \
    }

// The boolean setter changes the type first and then writes the value field, so the value lands in
// a variable that is already boolean. The info flag is stored inverted: true clears bit 0 of
// infoFlags and false sets it, so a variable fresh from Init reads as true.
AIMODEL_VARIABLE_SETTER(SetVariableTypeAt, u8 type, variable.defaultValue.SetType(type))
AIMODEL_VARIABLE_SETTER(SetVariableNumberAt, float value, variable.defaultValue.SetNumber(value))
AIMODEL_VARIABLE_SETTER(SetVariableBooleanAt, u8 value, variable.defaultValue.SetType(AIVariable::kTypeBoolean);
                        variable.defaultValue.a = value)
AIMODEL_VARIABLE_SETTER(SetVariableStringAt, const String& value, variable.defaultValue.SetString(value))
AIMODEL_VARIABLE_SETTER(SetVariableTableAt, const AIVariableArray& items, variable.defaultValue.SetTableCopy(items))
AIMODEL_VARIABLE_SETTER(SetVariableHashTableAt, const AIVariableHashTable& items,
                        variable.defaultValue.SetHashTable(items))
AIMODEL_VARIABLE_SETTER(SetVariableXMLAt, const XMLObject* xml, variable.defaultValue.SetXML(xml))
AIMODEL_VARIABLE_SETTER(SetVariableInfoTextAt, const String& text, variable.infoText.Set(text))
AIMODEL_VARIABLE_SETTER(SetVariableInfoText2At, const String& text, variable.infoText2.Set(text))
AIMODEL_VARIABLE_SETTER(SetVariableInfoByteAt, u8 value, variable.infoByte = value)
AIMODEL_VARIABLE_SETTER(SetVariableInfoFlagAt, bool value,
                        variable.infoFlags = value ? static_cast<u8>(variable.infoFlags & ~1u)
                                                   : static_cast<u8>(variable.infoFlags | 1u))

#undef AIMODEL_VARIABLE_SETTER

// [SECTION] Empty flags and buffers

void AIModel::RefreshEmptyFlags() {
    static constexpr struct {
        ScriptKind callback;
        u8 bit;
    } kCallbacks[] = {{ScriptKind::kStateEnter, AIModelState::kEmptyEnter},
                      {ScriptKind::kStateLoop, AIModelState::kEmptyLoop},
                      {ScriptKind::kStateLeave, AIModelState::kEmptyLeave}};
    for (u32 i = 0; i < mStates.GetCount(); ++i) {
        AIModelState& state = mStates.GetValueAt(i);
        for (const auto& entry : kCallbacks) {
            // StateScriptSlot's result is used without a null test, which holds because kCallbacks
            // lists only the three state callbacks. A new row needs a matching case there.
            if (MatchBit(state.emptyFlags, entry.bit, WantsEmptyBit(*StateScriptSlot(state, entry.callback)))) {
                SetModified(true);
            }
        }
    }
    for (u32 i = 0; i < mHandlers.GetCount(); ++i) {
        AIModelHandler& handler = mHandlers.GetValueAt(i);
        if (MatchBit(handler.flags, AIModelHandler::kEmptyBody, WantsEmptyBit(handler.script))) {
            SetModified(true);
        }
    }
    // The stale mark goes only after both tables are done, and also when no bit changed. Functions
    // have no empty bit here and are not visited.
    mModelFlags &= ~kModelFlagEmptyStale;
}

void AIModel::ReleaseScriptBuffers() {
    // The work is done once: while the flag is set, later calls return at once, so a script
    // attached in between is not visited. Only compiled data is released; the scripts and the
    // model's references to them stay.
    if ((mRuntimeFlags & kRuntimeBuffersReleased) != 0) {
        return;
    }
    auto release = [](AIScript* script) {
        if (script != nullptr) {
            script->ReleaseCompiled();
        }
    };
    for (u32 i = 0; i < mStates.GetCount(); ++i) {
        const AIModelState& state = mStates.GetValueAt(i);
        release(state.onEnterScript);
        release(state.onLoopScript);
        release(state.onLeaveScript);
    }
    for (u32 i = 0; i < mFunctions.GetCount(); ++i) {
        release(mFunctions.GetValueAt(i));
    }
    for (u32 i = 0; i < mHandlers.GetCount(); ++i) {
        release(mHandlers.GetValueAt(i).script);
    }
    mRuntimeFlags |= kRuntimeBuffersReleased;
}

// [SECTION] Name lists

bool AIModel::IsUserFunctionName(const String& name) {
    // An empty name matches no entry and so counts as a user name; callers that need a real name
    // must check for that themselves. The count comes from the table's size, so a new entry needs
    // no other edit.
    return !NameInList(name, kBuiltInFunctions, sizeof(kBuiltInFunctions) / sizeof(kBuiltInFunctions[0]));
}

bool AIModel::IsUserHandlerName(const String& name) {
    return !NameInList(name, kEngineHandlers, sizeof(kEngineHandlers) / sizeof(kEngineHandlers[0]));
}

// [SECTION] Dependencies

bool AIModel::CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) {
    (void)passThrough;
    bool added = false;
    if (typeFilter == kAllTypes || typeFilter == AIScript::kType) {
        auto offer = [&](const AIScript* script) {
            if (script != nullptr && (!selectedOnly || script->TestFlag4())) {
                // The add call stands left of the || so that it always runs. With added first, the
                // list would stop growing after the first new reference.
                added = AddResourceReference(list, AIScript::kType, script->GetName()) || added;
            }
        };
        for (u32 i = 0; i < mStates.GetCount(); ++i) {
            const AIModelState& state = mStates.GetValueAt(i);
            offer(state.onEnterScript);
            offer(state.onLoopScript);
            offer(state.onLeaveScript);
        }
        for (u32 i = 0; i < mFunctions.GetCount(); ++i) {
            offer(mFunctions.GetValueAt(i));
        }
        for (u32 i = 0; i < mHandlers.GetCount(); ++i) {
            offer(mHandlers.GetValueAt(i).script);
        }
    }
    constexpr i32 kXMLTemplateType = 6;
    AIXMLLink* xml = AIXMLLink::Get();
    // selectedOnly does not apply to this part: an XML variable's template is offered whether or
    // not scripts are being filtered. Without an XML link the part is skipped, since template
    // names cannot be read.
    if ((typeFilter == kAllTypes || typeFilter == kXMLTemplateType) && xml != nullptr) {
        for (u32 i = 0; i < mVariables.GetCount(); ++i) {
            const AIVariable& value = mVariables.GetValueAt(i).defaultValue;
            String templateName;
            if (value.type == AIVariable::kTypeXML && value.xml != nullptr &&
                xml->GetTemplateName(value.xml, &templateName)) {
                added = AddResourceReference(list, kXMLTemplateType, templateName) || added;
            }
        }
    }
    return added;
}

bool AIModel::TestFlag4() const {
    if (HasFlag(kFlagSelected)) {
        return true;
    }
    ResourceReferenceList list;
    // The list is thrown away; what counts is whether anything was added to it. The cast is needed
    // because CollectDependencies is not const, though it changes no member of the model.
    return const_cast<AIModel*>(this)->CollectDependencies(kAllTypes, list, true, 0);
}

// [SECTION] Helpers

String& AIModel::ResolveResourceName(String& target, const String& name, const AIModel* model) {
    const u32 length = name.GetTextLength();
    // A name with a slash is taken as a full path and used as it is, as is any name without a
    // model. The length test keeps the search away from an empty name, which still gets the folder
    // prefix when there is a model.
    if ((length > 0 && std::memchr(name.GetText(), '/', length) != nullptr) || model == nullptr) {
        target.Set(name);
        return target;
    }
    String result;
    const Array<String, kMemoryTagAI>& folders = model->GetPackageFolders();
    for (u32 i = 0; i < folders.GetCount(); ++i) {
        // For a model named "ai/enemies/Guard" and the name "Hit", this loop builds "ai/enemies/"
        // and the result is "ai/enemies/Hit". A model without a folder adds nothing.
        result.Append(folders[i]);
        result.AppendChar('/');
    }
    result.Append(name);
    // The path is built in a local String and moved over at the end, so on this path name is fully
    // read before target changes, even if both are the same String.
    target = static_cast<String&&>(result);
    return target;
}
