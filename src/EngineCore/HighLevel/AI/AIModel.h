#pragma once

// AIModel: resource type 8 ("AIModels/", "aim"), the declaration of one AI
// model: variables with types and default values, functions, states (each
// with onEnter, onLoop and onLeave), event handlers and the initial state.
// Every member keeps the script resource that holds its source and, once
// bound to its compiled class by short name, the compiled function.
//
// The four member tables are sorted by name (length first, then bytes); a
// variable's position in the table is its position in every instance's
// variable array. Each non-null script in a table holds one reference.
//
// Sections: records; creation and resource operations; names; tables;
// editing; name lists; binding (AIModelBinding.cpp); templates
// (AIModelTemplates.cpp); helpers. The file format is in AIModelFile.cpp.

#include "EngineCore/HighLevel/AI/AIMemberTable.h"
#include "EngineCore/HighLevel/AI/AIScript.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/OVXX/AIModel.h"

class File;
class ScriptPackage;
struct AIModelFileReader;
struct ScriptPackageConstant;
struct ScriptPackageFunction;
class XMLObject;

// [SECTION] Records

struct AIModelVariable {
    AIVariable defaultValue;
    String infoText;
    u8 infoByte = 0;
    u8 infoFlags = 0;
    String infoText2;

    // Number 0, empty texts, both bytes 0.
    void Init();
    void CopyFrom(const AIModelVariable& other);
    // Frees the default value's content and both texts.
    void Destroy();
};

struct AIModelState {
    enum : u8 { kEmptyEnter = 0x1, kEmptyLoop = 0x2, kEmptyLeave = 0x4 };

    AIScript* onEnterScript = nullptr;
    AIScript* onLoopScript = nullptr;
    AIScript* onLeaveScript = nullptr;
    OVXX::StateFunction onEnterNative = nullptr;
    OVXX::StateFunction onLoopNative = nullptr;
    OVXX::StateFunction onLeaveNative = nullptr;
    u8 emptyFlags = 0;
};

struct AIModelHandler {
    enum : u8 { kUserHandler = 0x2, kEmptyBody = 0x4 };

    AIScript* script = nullptr;
    OVXX::HandlerFunction native = nullptr;
    u8 flags = 0;
};

// A script package member the model's scripts use; no reference held.
struct AIModelPackageMember {
    const ScriptPackage* package = nullptr;
    const void* descriptor = nullptr;  // ScriptPackageFunction or ScriptPackageConstant

    const ScriptPackageFunction* GetFunction() const { return static_cast<const ScriptPackageFunction*>(descriptor); }
    const ScriptPackageConstant* GetConstant() const { return static_cast<const ScriptPackageConstant*>(descriptor); }
};

class AIModel : public Resource {
public:
    static constexpr i32 kType = 8;
    // modelFlags bit cleared by RefreshEmptyFlags; runtimeFlags bit set by
    // ReleaseScriptBuffers.
    static constexpr u32 kModelFlagEmptyStale = 0x1;
    static constexpr u32 kRuntimeBuffersReleased = 0x1;

    // Sorted by name, found through a hashed name index.
    using VariableTable = AIMemberTable<AIModelVariable>;
    using FunctionTable = AIMemberTable<AIScript*>;
    using StateTable = AIMemberTable<AIModelState>;
    using HandlerTable = AIMemberTable<AIModelHandler>;
    using PackageMemberTable = AIMemberTable<AIModelPackageMember>;
    using ScriptList = Array<AIScript*, kMemoryTagAI>;

    // Member kinds for script names. States have three callbacks.
    enum class ScriptKind : u8 { kFunction, kStateEnter, kStateLoop, kStateLeave, kHandler };
    // Member groups of files of versions 0 to 4.
    enum class ScriptGroup : u8 { kBase, kMeta };

    // [SECTION] Creation and resource operations

    AIModel();
    ~AIModel() override;

    // Factory entry for type 8; null, with the error "Not enough memory to
    // allocate AIModel", when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    // Own flag 0x4, or any flagged dependency.
    bool TestFlag4() const override;
    // Offers the scripts (type 5) and xml templates (type 6) of the model to
    // the list; true when this call added anything.
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;
    // Reads the model's file (versions 0 to 10) and binds the compiled
    // model; false when the file cannot be opened or is corrupted.
    bool Load() override;
    bool Reload() override;
    // Writes the model's file in version 10.
    bool Save() override;
    void SetName(const String& name) override;
    // Copies the model's file and scripts under a new name; false when the
    // platform's file copy fails (it always does on this platform).
    bool CopyTo(const String& newName) override;

    // The content after the resource header, as Load and Save handle it;
    // false when the content is corrupted.
    bool LoadFrom(File& file, u8 version);
    void SaveTo(File& file) const;

    // [SECTION] Names

    const String& GetShortName() const { return mShortName; }
    const Array<String, kMemoryTagAI>& GetPackageFolders() const { return mPackageFolders; }
    void UpdateNameParts();

    // [SECTION] Tables

    u32 GetModelFlags() const { return mModelFlags; }
    void SetModelFlags(u32 flags) { mModelFlags = flags; }
    u32 GetRuntimeFlags() const { return mRuntimeFlags; }
    const String& GetInitialState() const { return mInitialState; }
    void SetInitialState(const String& name) { mInitialState.Set(name); }
    OVXX::ModelFactory GetCompiledFactory() const { return mCompiledFactory; }

    const VariableTable& GetVariables() const { return mVariables; }
    const FunctionTable& GetFunctions() const { return mFunctions; }
    const StateTable& GetStates() const { return mStates; }
    const HandlerTable& GetHandlers() const { return mHandlers; }
    const PackageMemberTable& GetPackageFunctions() const { return mPackageFunctions; }
    const PackageMemberTable& GetPackageConstants() const { return mPackageConstants; }

    // Index of a member, or -1.
    i32 FindVariable(const String& name) const { return FindIn(mVariables, name); }
    i32 FindFunction(const String& name) const { return FindIn(mFunctions, name); }
    i32 FindStateIndex(const String& name) const { return FindIn(mStates, name); }
    i32 FindHandlerIndex(const String& name) const { return FindIn(mHandlers, name); }
    AIModelState* FindState(const String& name) {
        const i32 index = FindIn(mStates, name);
        return index >= 0 ? &mStates.GetValueAt(static_cast<u32>(index)) : nullptr;
    }
    AIModelHandler* FindHandler(const String& name) {
        const i32 index = FindIn(mHandlers, name);
        return index >= 0 ? &mHandlers.GetValueAt(static_cast<u32>(index)) : nullptr;
    }
    const AIModelHandler* FindHandler(const String& name) const {
        const i32 index = FindIn(mHandlers, name);
        return index >= 0 ? &mHandlers.GetValueAt(static_cast<u32>(index)) : nullptr;
    }

    // The engine events an instance sends itself, each found once per
    // change of the handler table; index or -1.
    enum class BuiltInHandler : u8 { kOnInit, kOnActivate, kOnDeactivate, kOnEnterFrame, kCount };
    static const char* GetBuiltInHandlerName(BuiltInHandler which);
    i32 FindBuiltInHandler(BuiltInHandler which) const {
        if (mBuiltInStamp != mHandlers.GetStamp()) {
            FindBuiltInHandlers();
        }
        return mBuiltInHandlers[static_cast<u32>(which)];
    }

    // Adds a member with its default record (a variable as by
    // AIModelVariable::Init, everything else null and 0); false when the
    // name is present or the table cannot grow.
    bool AddVariable(const String& name);
    bool AddFunction(const String& name);
    bool AddState(const String& name);
    bool AddHandler(const String& name);

    // Record access by index; null at or past the count.
    AIModelVariable* GetVariableAt(u32 index);
    AIModelState* GetStateAt(u32 index);
    AIModelHandler* GetHandlerAt(u32 index);
    AIScript* GetFunctionScriptAt(u32 index) const;

    // Script slots: the new script gains a reference, the old one loses its.
    bool SetFunctionScriptAt(u32 index, AIScript* script);
    bool SetStateScriptAt(u32 index, ScriptKind callback, AIScript* script);
    bool SetHandlerScriptAt(u32 index, AIScript* script);
    bool SetHandlerFlagsAt(u32 index, u8 flags);
    bool SetStateEmptyFlagsAt(u32 index, u8 flags);

    // [SECTION] Editing: each operation marks the model modified. Index
    // forms refuse (with an error line) an index at or past the count.

    void ClearVariables();
    void ClearFunctions();
    void ClearStates();
    void ClearHandlers();
    bool RemoveVariable(const String& name);
    bool RemoveFunction(const String& name);
    bool RemoveState(const String& name);
    bool RemoveHandler(const String& name);
    bool RemoveFunctionAt(u32 index);
    bool RemoveStateAt(u32 index);
    bool RemoveHandlerAt(u32 index);
    bool SetInitialStateAt(u32 index);
    bool SetVariableTypeAt(u32 index, u8 type);
    bool SetVariableNumberAt(u32 index, float value);
    bool SetVariableBooleanAt(u32 index, u8 value);
    bool SetVariableStringAt(u32 index, const String& value);
    bool SetVariableTableAt(u32 index, const AIVariableArray& items);
    bool SetVariableHashTableAt(u32 index, const AIVariableHashTable& items);
    bool SetVariableXMLAt(u32 index, const XMLObject* xml);
    bool SetVariableInfoTextAt(u32 index, const String& text);
    bool SetVariableInfoText2At(u32 index, const String& text);
    bool SetVariableInfoByteAt(u32 index, u8 value);
    // True clears bit 0 of infoFlags, false sets it.
    bool SetVariableInfoFlagAt(u32 index, bool value);

    // Recomputes the empty-body bits of states and handlers from their
    // scripts, then clears bit 0 of modelFlags.
    void RefreshEmptyFlags();
    // Frees the compiled buffers of the model's scripts, once.
    void ReleaseScriptBuffers();

    // [SECTION] Name lists

    // False for the nine functions a model reaches through "this".
    static bool IsUserFunctionName(const String& name);
    // False for the 30 engine event handlers.
    static bool IsUserHandlerName(const String& name);

    // [SECTION] Binding (AIModelBinding.cpp)

    // Takes the compiled model of the same short name: its factory, and its
    // states, handlers and variable types into the tables. False when the
    // model has no compiled factory afterwards.
    bool BindCompiledModel();
    // Rebuilds the package member tables from the names the compiled
    // buffers of the model's scripts use; always true.
    bool BindScriptPackages(ScriptPackage* const* packages, u32 count);
    // The scripts of non-empty bodies: states, then functions, then
    // handlers; true when any.
    bool CollectScripts(ScriptList& scripts) const;

    // The script name of a member: "%s_Function_%s" and the others with the
    // model's resource name; oldGroup selects the names of files of versions
    // 0 to 4. False (and an error line) for a member name that could leave
    // the resource folders.
    bool MakeScriptName(ScriptKind kind, const ScriptGroup* oldGroup, const String& member, String& out) const;
    // Fetches a member's script as a file of the given version names it;
    // null when missing or refused. The caller owns one reference.
    AIScript* FetchMemberScript(ScriptKind kind, ScriptGroup group, const String& member, u8 fileVersion) const;

    // [SECTION] Source templates (AIModelTemplates.cpp): a new member with
    // its script, whose text comes from a fixed template and is saved. False
    // for an empty or present name or when a script cannot be created.

    bool CreateFunction(const String& name, const String& author, const String& body);
    bool CreateHandler(const String& name, const String& parameters, bool userHandler, const String& author,
                       const String& body);
    bool CreateState(const String& name, const String& author, const String& onEnterBody, const String& onLoopBody,
                     const String& onLeaveBody);

    // [SECTION] Helpers

    // A name without "/" is looked for under the model's package folders.
    static String& ResolveResourceName(String& target, const String& name, const AIModel* model);

private:
    template <typename Table>
    static i32 FindIn(const Table& table, const String& name) {
        u32 index = 0;
        return table.Find(name, &index) ? static_cast<i32>(index) : -1;
    }
    void FindBuiltInHandlers() const;
    bool CheckIndex(u32 index, u32 count, const char* operation) const;
    // Empties the four member tables between loading marks.
    void ClearMembers();
    void ReleaseStateScripts(AIModelState& state);
    // Stores a reference in a slot, releasing the previous one.
    static void StoreScript(AIScript*& slot, AIScript* script);
    static void ReleaseScript(AIScript*& slot);
    // Stores a fetched script and drops the fetch's reference.
    static void AdoptScript(AIScript*& slot, AIScript* fetched);
    static AIScript** StateScriptSlot(AIModelState& state, ScriptKind callback);

    // File readers and writers (AIModelFile.cpp).
    void ReadVariables(AIModelFileReader& in);
    void ReadFunctions(AIModelFileReader& in);
    void ReadStates(AIModelFileReader& in);
    void ReadHandlers(AIModelFileReader& in);
    void ReadOldVariables(AIModelFileReader& in);
    void ReadOldFunctions(AIModelFileReader& in, ScriptGroup group);
    void ReadOldStates(AIModelFileReader& in);
    void ReadOldHandlers(AIModelFileReader& in);
    void ReadInitialState(AIModelFileReader& in);
    // Adds a complete record (its content moves into the table) or frees it.
    void AddVariableRecord(const String& name, AIModelVariable& record, bool complete);
    void AddStateRecord(const String& name, u8 emptyFlags, ScriptGroup group, u8 version);
    void AddHandlerRecord(const String& name, u8 flags, u8 version);
    void WriteVariables(File& file) const;
    void WriteFunctions(File& file) const;
    void WriteStates(File& file) const;
    void WriteHandlers(File& file) const;

    // Templates and copy (AIModelTemplates.cpp).
    AIScript* NewMemberScript(ScriptKind kind, const String& member) const;
    static void FinishTemplateScript(AIScript* script, const String& text);
    void HookCopiedScript(const AIModel& original, AIScript* script);

    u32 mModelFlags = 0;
    u32 mRuntimeFlags = 0;
    String mShortName;
    Array<String, kMemoryTagAI> mPackageFolders;
    VariableTable mVariables;
    FunctionTable mFunctions;
    StateTable mStates;
    HandlerTable mHandlers;
    String mInitialState;
    PackageMemberTable mPackageFunctions;
    PackageMemberTable mPackageConstants;
    OVXX::ModelFactory mCompiledFactory = nullptr;
    // Built-in handler positions and the handler table's change count they
    // belong to.
    mutable i32 mBuiltInHandlers[static_cast<u32>(BuiltInHandler::kCount)] = {-1, -1, -1, -1};
    mutable u64 mBuiltInStamp = ~0ull;
};
