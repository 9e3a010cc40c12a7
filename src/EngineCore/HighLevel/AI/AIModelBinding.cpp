// AIModel binding: compiled classes by short name, script package members
// by the names the compiled buffers use, and member scripts by name.

#include <cstring>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "EngineCore/OVXX/OVXXRegistry.h"

namespace {

constexpr u32 kLogScripting = 5;
constexpr u32 kShortestIdentifier = 3;
constexpr u32 kLongestIdentifier = 64;

bool IsNullOrEmpty(const char* text) {
    return text == nullptr || text[0] == 0;
}

// The compare is exact, case included. Lengths are compared first, so memcmp stays within both
// texts: "Npc" (3) against "NpcBoss" (7) fails without it. An empty short name matches only an
// entry whose name is null or empty.
bool RegistryNameMatches(const String& shortName, const char* name) {
    if (shortName.IsEmpty()) {
        return IsNullOrEmpty(name);
    }
    if (name == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    return length == shortName.GetTextLength() && std::memcmp(name, shortName.GetText(), length) == 0;
}

// A null or empty name counts as absent, so packages and members without a name are never bound.
// Only presence is asked for, hence the null index.
bool HasIdentifier(const AIIdentifierTable& identifiers, const char* name) {
    return !IsNullOrEmpty(name) && identifiers.Find(String(name), nullptr);
}

// The key joins both names, "math" and "sin" giving "math.sin", so equal member names in two
// packages stay apart. The descriptor must be of the kind its table stands for, because
// GetFunction and GetConstant cast it unchecked.
void AddPackageMember(AIModel::PackageMemberTable& table, const char* packageName, const char* memberName,
                      const ScriptPackage* package, const void* descriptor) {
    String key(packageName);
    key.AppendChar('.');
    key.AppendText(memberName);
    AIModelPackageMember member;
    member.package = package;
    member.descriptor = descriptor;
    table.Add(key, member);  // a key already present keeps its first value
}

// A member name must stay inside its model's script folder.
bool IsSafeMemberName(const String& member) {
    const u32 length = member.GetTextLength();
    const char* text = member.GetText();
    // The length test comes first so that memchr is not handed the text of an empty name. An
    // embedded zero is refused because Format takes the name as a C string and would stop there,
    // so two different members could end up with one script name.
    if (length > 0 && (std::memchr(text, 0, length) != nullptr || std::memchr(text, '\\', length) != nullptr)) {
        return false;
    }
    // Writing i + 1 < length rather than i < length - 1 matters for an empty name, where the
    // unsigned subtraction would wrap. Single dots pass: "a.b" is accepted, "a..b" is refused.
    for (u32 i = 0; i + 1 < length; ++i) {
        if (text[i] == '.' && text[i + 1] == '.') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Merges the compiled class into the tables: members already present keep their scripts, missing
// ones are added, and none are removed. The three lists are read only once a factory is known.
bool AIModel::BindCompiledModel() {
    const u32 count = OVXXModelRegistry::GetCount();
    bool found = false;
    u32 match = 0;
    // The first entry that matches wins; later entries of the same name are not looked at.
    for (u32 i = 0; i < count && !found; ++i) {
        if (RegistryNameMatches(mShortName, OVXXModelRegistry::GetName(i))) {
            found = true;
            match = i;
        }
    }
    // Without a match the tables and the factory stay as they were, so a model bound earlier still
    // reports success.
    if (!found) {
        if (mCompiledFactory != nullptr) {
            Log::WarningF(kLogScripting, "AIModel '%s' has no compiled model of its name and keeps its earlier one",
                          GetName().GetText());
        }
        return mCompiledFactory != nullptr;
    }
    // Stored before the null test, so a matching entry without a factory clears the earlier one
    // and the call returns false with the tables untouched.
    mCompiledFactory = OVXXModelRegistry::GetFactory(match);
    const OVXX::StatesGetter statesGetter = OVXXModelRegistry::GetStates(match);
    const OVXX::HandlersGetter handlersGetter = OVXXModelRegistry::GetHandlers(match);
    const OVXX::VariablesGetter variablesGetter = OVXXModelRegistry::GetVariables(match);
    if (mCompiledFactory == nullptr) {
        return false;
    }

    const OVXX::StateDescriptor* states = statesGetter != nullptr ? statesGetter() : nullptr;
    // The array carries no count: the first entry that lacks a name or one of its three callbacks
    // ends it. A state with nothing to do on leave must therefore still supply a function, or it
    // and all states after it are dropped. The null test matters only for a missing array.
    for (const OVXX::StateDescriptor* e = states; e != nullptr; ++e) {
        if (e->onEnter == nullptr || e->onLoop == nullptr || e->onLeave == nullptr || IsNullOrEmpty(e->name)) {
            break;
        }
        const String name(e->name);
        AIModelState* state = FindState(name);
        if (state == nullptr && AddState(name)) {
            // The table is sorted by name, so the place of the new record is known only after a
            // second lookup.
            state = FindState(name);
        }
        if (state != nullptr) {
            state->onEnterNative = e->onEnter;
            state->onLoopNative = e->onLoop;
            state->onLeaveNative = e->onLeave;
        }
    }

    const OVXX::HandlerDescriptor* handlers = handlersGetter != nullptr ? handlersGetter() : nullptr;
    for (const OVXX::HandlerDescriptor* e = handlers; e != nullptr; ++e) {
        if (e->handler == nullptr || IsNullOrEmpty(e->name)) {
            break;
        }
        const String name(e->name);
        AIModelHandler* handler = FindHandler(name);
        if (handler == nullptr && AddHandler(name)) {
            handler = FindHandler(name);
        }
        if (handler != nullptr) {
            handler->native = e->handler;
            // Only the user bit is changed, so kEmptyBody survives binding: flags 0x4 become 0x6
            // for a user handler, and 0x6 become 0x4 for an engine event.
            handler->flags = IsUserHandlerName(name) ? static_cast<u8>(handler->flags | AIModelHandler::kUserHandler)
                                                     : static_cast<u8>(handler->flags & ~AIModelHandler::kUserHandler);
        }
    }

    const OVXX::VariableDescriptor* variables = variablesGetter != nullptr ? variablesGetter() : nullptr;
    for (const OVXX::VariableDescriptor* e = variables; e != nullptr; ++e) {
        // The end mark is a zero low byte of the type, so 0x100 ends the list just as 0 does.
        if (static_cast<i8>(e->type & 0xFFu) == 0 || IsNullOrEmpty(e->name)) {
            break;
        }
        const String name(e->name);
        i32 index = FindVariable(name);
        if (index < 0 && AddVariable(name)) {
            index = FindVariable(name);
        }
        // The range is tested on the full value, before the cast to u8 could cut a large type down
        // to a valid one. A variable with a type out of range is still added, but keeps the
        // default record's number 0.
        if (index >= 0 && e->type >= AIVariable::kTypeNumber && e->type <= AIVariable::kTypeXML) {
            mVariables.GetValueAt(static_cast<u32>(index)).defaultValue.SetType(static_cast<u8>(e->type));
        }
    }
    return true;
}

// The list holds plain pointers without references, so use it only while the tables still hold the
// scripts. The empty bits are taken as they stand; after a script changes, RefreshEmptyFlags has
// to run first or a body may be wrongly skipped or kept.
bool AIModel::CollectScripts(ScriptList& scripts) const {
    scripts.Clear(false);
    auto append = [&](AIScript* script, bool empty) {
        if (script != nullptr && !empty) {
            scripts.Add(script);
        }
    };
    for (u32 i = 0; i < mStates.GetCount(); ++i) {
        const AIModelState& state = mStates.GetValueAt(i);
        append(state.onEnterScript, (state.emptyFlags & AIModelState::kEmptyEnter) != 0);
        append(state.onLoopScript, (state.emptyFlags & AIModelState::kEmptyLoop) != 0);
        append(state.onLeaveScript, (state.emptyFlags & AIModelState::kEmptyLeave) != 0);
    }
    for (u32 i = 0; i < mFunctions.GetCount(); ++i) {
        // Functions have no empty bit, so each one with a script is listed.
        append(mFunctions.GetValueAt(i), false);
    }
    for (u32 i = 0; i < mHandlers.GetCount(); ++i) {
        const AIModelHandler& handler = mHandlers.GetValueAt(i);
        append(handler.script, (handler.flags & AIModelHandler::kEmptyBody) != 0);
    }
    return scripts.GetCount() > 0;
}

bool AIModel::BindScriptPackages(ScriptPackage* const* packages, u32 count) {
    // Cleared before the early return, so a call without packages or scripts leaves both tables
    // empty instead of pointing into packages bound before.
    mPackageFunctions.Clear(false);
    mPackageConstants.Clear(false);
    ScriptList scripts;
    if (packages == nullptr || !CollectScripts(scripts)) {
        return true;
    }
    // One set serves all scripts, so a match does not prove use: if one script names "math" and
    // another has its own "sin", "math.sin" is bound as well.
    AIIdentifierTable identifiers;
    for (u32 i = 0; i < scripts.GetCount(); ++i) {
        // Names come from the compiled buffers alone, so binding has to happen before
        // ReleaseScriptBuffers frees them.
        if (scripts[i]->GetCompiled().GetSize() > 0) {
            scripts[i]->CollectCompiledNames(kShortestIdentifier, kLongestIdentifier, identifiers);
        }
    }
    for (u32 p = 0; p < count; ++p) {
        const ScriptPackage* package = packages[p];
        if (package == nullptr) {
            continue;
        }
        const char* packageName = package->GetName();
        if (!HasIdentifier(identifiers, packageName)) {
            continue;
        }
        const u32 functionCount = package->GetFunctionCount();
        for (u32 i = 0; i < functionCount; ++i) {
            const ScriptPackageFunction* function = package->GetFunctionAt(i);
            if (function != nullptr && HasIdentifier(identifiers, function->name)) {
                AddPackageMember(mPackageFunctions, packageName, function->name, package, function);
            }
        }
        const u32 constantCount = package->GetConstantCount();
        for (u32 i = 0; i < constantCount; ++i) {
            const ScriptPackageConstant* constant = package->GetConstantAt(i);
            if (constant != nullptr && HasIdentifier(identifiers, constant->name)) {
                AddPackageMember(mPackageConstants, packageName, constant->name, package, constant);
            }
        }
    }
    return true;
}

// An empty member gives true with an empty name, so callers must not take true to mean that a name
// was built. For model "Npc" and function "Run" the result is "Npc_Function_Run" with a null
// oldGroup, "Npc_BaseFunction_Run" for kBase and "Npc_MetaFunction_Run" for kMeta. For states and
// handlers it matters only whether oldGroup is null, not which group it names.
bool AIModel::MakeScriptName(ScriptKind kind, const ScriptGroup* oldGroup, const String& member, String& out) const {
    out.Clear();
    if (member.IsEmpty()) {
        return true;
    }
    if (!IsSafeMemberName(member)) {
        Log::ErrorF(kLogScripting, "AIModel '%s': refused member name '%s'", GetName().GetText(), member.GetText());
        return false;
    }
    const bool meta = oldGroup != nullptr && *oldGroup == ScriptGroup::kMeta;
    const char* pattern = nullptr;
    switch (kind) {
        case ScriptKind::kFunction:
            pattern = oldGroup == nullptr ? "%s_Function_%s" : (meta ? "%s_MetaFunction_%s" : "%s_BaseFunction_%s");
            break;
        case ScriptKind::kStateEnter:
            pattern = oldGroup == nullptr ? "%s_State_%s_onEnter" : "%s_BaseState_%s_onEnter";
            break;
        case ScriptKind::kStateLoop:
            pattern = oldGroup == nullptr ? "%s_State_%s_onLoop" : "%s_BaseState_%s_onLoop";
            break;
        case ScriptKind::kStateLeave:
            pattern = oldGroup == nullptr ? "%s_State_%s_onLeave" : "%s_BaseState_%s_onLeave";
            break;
        case ScriptKind::kHandler:
            pattern = oldGroup == nullptr ? "%s_Handler_%s" : "%s_MetaHandler_%s";
            break;
    }
    out.Format(pattern, GetName().GetText(), member.GetText());
    // The earlier check saw only the member; this one covers the whole name, including the model's
    // own part. The output is cleared on refusal so that a refused name cannot be used by a caller
    // that ignores the result.
    if (!IsSafeName(out)) {
        Log::ErrorF(kLogScripting, "AIModel '%s': refused script name '%s'", GetName().GetText(), out.GetText());
        out.Clear();
        return false;
    }
    return true;
}

AIScript* AIModel::FetchMemberScript(ScriptKind kind, ScriptGroup group, const String& member, u8 fileVersion) const {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    String name;
    // The current name is built even for old files, since it is the target of the copy below.
    if (factory == nullptr || !MakeScriptName(kind, nullptr, member, name)) {
        return nullptr;
    }
    Resource* resource = nullptr;
    if (fileVersion >= 5) {
        resource = factory->GetResource(AIScript::kType, name);
    } else {
        String oldName;
        if (!MakeScriptName(kind, &group, member, oldName)) {
            return nullptr;
        }
        // With the runtime flag set, the script is fetched under its old name and no copy is
        // requested; otherwise the factory is asked to copy the old file to the current name.
        if (Kernel::GetInstance()->GetRuntimeFlag() != 0) {
            resource = factory->GetResource(AIScript::kType, oldName);
        } else {
            resource = factory->CopyResourceFile(AIScript::kType, oldName, name);
        }
    }
    // The cast at the end is unchecked, so a resource of another type is turned away here. Its
    // reference is released first, because the caller gets null and could not do it.
    if (resource != nullptr && resource->GetType() != AIScript::kType) {
        resource->Release();
        resource = nullptr;
    }
    return static_cast<AIScript*>(resource);
}
