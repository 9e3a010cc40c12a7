// AIModel source templates (new members with their script text) and the
// copy of a model under a new name.

#include <cstring>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kLogLoadSave = 3;
// Starts with the two dashes of a Lua-style line comment and carries its own newline, so it can be
// appended as a complete line.
constexpr const char* kDashes = "--------------------------------------------------------------------------------\n";

// Holds references and pointers, not copies. The callers build it inside the call to
// BuildTemplate, so the strings it names outlive its use; do not store one for later.
struct TemplateParts {
    const char* label;  // "Function", "Handler" or "State" with its dots
    const String& member;
    const String& author;
    const String& declaredMember;
    const char* parameterOpen;  // text between the member and the parameter text
    const String* parameters;
    const char* parameterClose;
    const String& body;
};

// Builds a comment header followed by the function's declaration, body and end. For model Npc and
// state Idle, the enter script gets the label line with Idle and then "function Npc.Idle_onEnter (
// )": the state suffix comes in through parameterOpen, which is why declaredMember is just the
// state name.
String BuildTemplate(const String& modelName, const TemplateParts& parts) {
    String text(kDashes);
    text.AppendText(parts.label);
    text.Append(parts.member);
    text.AppendText("\n--  Author........... : ");
    text.Append(parts.author);
    text.AppendText("\n--  Description...... : \n");
    text.AppendText(kDashes);
    text.AppendText("\n");
    text.AppendText(kDashes);
    text.AppendText("function ");
    text.Append(modelName);
    text.AppendChar('.');
    text.Append(parts.declaredMember);
    text.AppendText(parts.parameterOpen);
    // Null means the member kind takes no parameters, as with functions and states; a handler
    // passes its text, which is inserted unchanged.
    if (parts.parameters != nullptr) {
        text.Append(*parts.parameters);
    }
    text.AppendText(parts.parameterClose);
    text.AppendText("\n");
    text.AppendText(kDashes);
    text.AppendText("\t\n");
    text.Append(parts.body);
    // Also ends the last line of a body that has no newline of its own, so the closing dashes and
    // end start on a fresh line.
    text.AppendText("\t\n");
    text.AppendText(kDashes);
    text.AppendText("end\n");
    text.AppendText(kDashes);
    return text;
}

constexpr const char* kFunctionLabel = "--  Function......... : ";
constexpr const char* kHandlerLabel = "--  Handler.......... : ";
constexpr const char* kStateLabel = "--  State............ : ";

}  // namespace

// Returns a script holding a reference that the caller must release, either directly on a failure
// path or through FinishTemplateScript. Null means there is no factory, no valid script name or no
// resource of the right type.
AIScript* AIModel::NewMemberScript(ScriptKind kind, const String& member) const {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    String name;
    if (factory == nullptr || !MakeScriptName(kind, nullptr, member, name)) {
        return nullptr;
    }
    Resource* created = factory->NewResource(AIScript::kType, name);
    // The cast below is unchecked, so a resource of another type is released and reported as null
    // here.
    if (created != nullptr && created->GetType() != AIScript::kType) {
        created->Release();
        created = nullptr;
    }
    return static_cast<AIScript*>(created);
}

// Ends the caller's use of the script by releasing the reference from NewMemberScript. The callers
// put the script into its member's slot first and do not touch the pointer afterwards.
void AIModel::FinishTemplateScript(AIScript* script, const String& text) {
    script->SetSource(text);
    script->SetModified(true);
    script->Save();
    script->Release();
}

// Refuses an empty or already used name. The script is created before the function is added, so a
// failed script leaves the model without a half-made member.
bool AIModel::CreateFunction(const String& name, const String& author, const String& body) {
    if (name.IsEmpty() || FindFunction(name) >= 0) {
        return false;
    }
    AIScript* script = NewMemberScript(ScriptKind::kFunction, name);
    if (script == nullptr) {
        return false;
    }
    if (!AddFunction(name)) {
        // FinishTemplateScript is not reached on this path, so the reference is released here.
        script->Release();
        return false;
    }
    // The index is looked up again because the function did not exist before AddFunction; the cast
    // to unsigned relies on that add having succeeded.
    StoreScript(mFunctions.GetValueAt(static_cast<u32>(FindFunction(name))), script);
    FinishTemplateScript(script,
                         BuildTemplate(GetName(), {kFunctionLabel, name, author, name, " ( ", nullptr, ")", body}));
    SetModified(true);
    return true;
}

// Follows the same steps as CreateFunction, with the parameter text and the user flag added. With
// parameters nX, a handler onHit of model Npc is declared as "function Npc.onHit ( nX )".
bool AIModel::CreateHandler(const String& name, const String& parameters, bool userHandler, const String& author,
                            const String& body) {
    if (name.IsEmpty() || FindHandlerIndex(name) >= 0) {
        return false;
    }
    AIScript* script = NewMemberScript(ScriptKind::kHandler, name);
    if (script == nullptr) {
        return false;
    }
    if (!AddHandler(name)) {
        script->Release();
        return false;
    }
    AIModelHandler* handler = FindHandler(name);
    StoreScript(handler->script, script);
    // Sets or clears the user bit explicitly, whatever AddHandler left there, and keeps the other
    // flag bits.
    handler->flags = userHandler ? static_cast<u8>(handler->flags | AIModelHandler::kUserHandler)
                                 : static_cast<u8>(handler->flags & ~AIModelHandler::kUserHandler);
    FinishTemplateScript(script,
                         BuildTemplate(GetName(), {kHandlerLabel, name, author, name, " ( ", &parameters, " )", body}));
    SetModified(true);
    return true;
}

bool AIModel::CreateState(const String& name, const String& author, const String& onEnterBody, const String& onLoopBody,
                          const String& onLeaveBody) {
    if (name.IsEmpty() || FindStateIndex(name) >= 0) {
        return false;
    }
    // The arrays here run in parallel: 0 is enter, 1 is loop and 2 is leave. Keep them in the same
    // order, or a body ends up in the wrong script.
    static constexpr ScriptKind kKinds[3] = {ScriptKind::kStateEnter, ScriptKind::kStateLoop, ScriptKind::kStateLeave};
    static constexpr const char* kSuffixes[3] = {"_onEnter ( ", "_onLoop ( ", "_onLeave ( "};
    const String* bodies[3] = {&onEnterBody, &onLoopBody, &onLeaveBody};
    AIScript* scripts[3] = {};
    bool created = true;
    for (u32 i = 0; i < 3; ++i) {
        scripts[i] = NewMemberScript(kKinds[i], name);
        // All three scripts are attempted even after one fails; created stays false from the first
        // failure on.
        created = created && scripts[i] != nullptr;
    }
    // AddState runs only when all three scripts exist. If just the loop script failed, the enter
    // and leave scripts are released below and the state is not added.
    if (!created || !AddState(name)) {
        for (AIScript* script : scripts) {
            if (script != nullptr) {
                script->Release();
            }
        }
        return false;
    }
    for (u32 i = 0; i < 3; ++i) {
        AIModelState* state = FindState(name);
        // The kind picks which of the state's three slots receives this script.
        StoreScript(*StateScriptSlot(*state, kKinds[i]), scripts[i]);
        FinishTemplateScript(scripts[i], BuildTemplate(GetName(), {kStateLabel, name, author, name, kSuffixes[i],
                                                                   nullptr, ")", *bodies[i]}));
    }
    SetModified(true);
    return true;
}

// Works in three steps: copy the model's file, copy each script whose name starts with the model's
// name, then load the new model and hook the new scripts into it. A script that cannot be loaded
// under its new name is skipped and does not change the result.
bool AIModel::CopyTo(const String& newName) {
    // The name becomes part of a file path, so it is checked before any path is built.
    if (!IsSafeName(newName)) {
        Log::WarningF(kLogLoadSave, "Bad resource file name");
        return false;
    }
    const String& root = Kernel::GetInstance()->GetRootFolder();
    String source;
    String destination;
    ResourceFactory::BuildFilePath(root, kType, GetName(), nullptr, source);
    ResourceFactory::BuildFilePath(root, kType, newName, nullptr, destination);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (!FileUtils::CopyFile(source.GetText(), destination.GetText(), false) || factory == nullptr) {
        return false;
    }

    ResourceReferenceList scripts;
    CollectDependencies(AIScript::kType, scripts, false, 0);
    Array<String, kMemoryTagAI> newNames;
    const u32 prefix = GetName().GetTextLength();
    for (u32 i = 0; i < scripts.GetCount(); ++i) {
        const String& oldName = scripts[i].name;
        String renamed;
        // The length test keeps memcmp inside the old name. Copying Npc to Guard gives prefix 3,
        // so a script Npc_onHit becomes Guard_onHit.
        if (oldName.GetTextLength() >= prefix && std::memcmp(oldName.GetText(), GetName().GetText(), prefix) == 0) {
            renamed.Set(newName);
            renamed.AppendText(oldName.GetText() + prefix);
            Resource* copied = factory->CopyResourceFile(AIScript::kType, oldName, renamed);
            if (copied != nullptr) {
                // Only the copied file is wanted at this stage; the second loop fetches the script
                // again by name.
                copied->Release();
            }
        }
        // Added even when empty, so that newNames[i] keeps matching scripts[i]; the second loop
        // skips the empty ones.
        newNames.Add(renamed);
    }

    Resource* fetched = factory->GetResource(kType, newName);
    // GetResource hands over a reference, so a resource of the wrong type has to be released
    // before giving up.
    if (fetched == nullptr || fetched->GetType() != kType) {
        if (fetched != nullptr) {
            fetched->Release();
        }
        return false;
    }
    AIModel* copy = static_cast<AIModel*>(fetched);
    // Bounded by both counts, because an add to newNames that failed would leave it shorter than
    // scripts.
    for (u32 i = 0; i < scripts.GetCount() && i < newNames.GetCount(); ++i) {
        if (newNames[i].IsEmpty()) {
            continue;
        }
        Resource* found = factory->GetResource(AIScript::kType, newNames[i]);
        if (found == nullptr || found->GetType() != AIScript::kType) {
            if (found != nullptr) {
                found->Release();
            }
            continue;
        }
        AIScript* script = static_cast<AIScript*>(found);
        // Script resources read no text of their own: carry the original's.
        if (script->GetSource().IsEmpty()) {
            // Unlike the results of GetResource, this one is used without a matching Release.
            Resource* original = factory->FindResource(AIScript::kType, scripts[i].name);
            if (original != nullptr && original->GetType() == AIScript::kType) {
                script->SetSource(static_cast<AIScript*>(original)->GetSource());
            }
        }
        script->SetModelName(newName);
        script->Save();
        copy->HookCopiedScript(*this, script);
        script->Release();
    }
    copy->Release();
    return true;
}

// Called on the copy, with the original used only for lookups. The script goes into a slot only
// when the member exists in both models; functions are tried first, then handlers, then states,
// and a script that matches none is left unhooked.
void AIModel::HookCopiedScript(const AIModel& original, AIScript* script) {
    String member;
    if (!script->GetFunctionName(member)) {
        return;
    }
    if (original.FindFunction(member) >= 0 && FindFunction(member) >= 0) {
        StoreScript(mFunctions.GetValueAt(static_cast<u32>(FindFunction(member))), script);
        return;
    }
    if (original.FindHandlerIndex(member) >= 0 && FindHandler(member) != nullptr) {
        StoreScript(FindHandler(member)->script, script);
        return;
    }
    // These suffixes must agree with the ones CreateState writes into its declarations.
    static constexpr struct {
        const char* suffix;
        ScriptKind kind;
    } kSuffixes[] = {{"_onEnter", ScriptKind::kStateEnter},
                     {"_onLoop", ScriptKind::kStateLoop},
                     {"_onLeave", ScriptKind::kStateLeave}};
    for (const auto& entry : kSuffixes) {
        if (!member.EndsWith(String(entry.suffix))) {
            continue;
        }
        String stateName;
        // For Idle_onLoop the length is 11 and the suffix takes 7, so the first 4 characters,
        // Idle, name the state.
        stateName.InitLeft(member, member.GetTextLength() - static_cast<u32>(std::strlen(entry.suffix)));
        AIModelState* state = FindState(stateName);
        if (original.FindStateIndex(stateName) >= 0 && state != nullptr) {
            StoreScript(*StateScriptSlot(*state, entry.kind), script);
        }
        // A name can end in only one of these suffixes, so the search stops here even when no such
        // state was found.
        return;
    }
}
