#pragma once

// AIModelManager: the per-game hub of the script runtime.
//
// Sections: handle table; current instance and string pool; registered
// models; native plug-ins; script API table.
//
// Handles are 1-based positions in an append-only table that empties when
// the outermost handler call returns. Owned entries (kind | kHandleOwned)
// hold containers made for the call and are freed then; other entries only
// point at objects that live elsewhere.

#include <cstdint>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/OVXX/AIVariable.h"

class AIModel;
class AIVariable;
class AIModelInstance;
class Game;
class NativePlugin;
class ScriptAPITable;
struct ScriptPackageFunction;

namespace OVXX {
class AIVariable;
}

struct HandleEntry {
    u32 kind;
    union {
        void* object;
        uintptr_t sessionId;
    };
};

class AIModelManager {
public:
    enum HandleKind : u32 {
        kHandleObject = 2,
        kHandleUser = 3,
        kHandleScene = 4,
        kHandleHUDComponent = 5,
        kHandleHUDAction = 6,
        kHandleHUDTimer = 7,
        kHandleTable = 8,
        kHandleServer = 9,
        kHandleSession = 10,
        kHandleHashTable = 11,
        kHandleXMLDocument = 12,
        kHandleXMLElement = 13,
        kHandleXMLAttribute = 14,
        kHandlePixelMap = 15,
        kHandleMesh = 16,
    };
    static constexpr u32 kHandleKindMask = 0xFF;
    static constexpr u32 kHandleOwned = 0x100;
    static constexpr u32 kFlagOwnedHandles = 0x1;
    static constexpr u32 kDefaultStringPoolSize = 1048576;
    static constexpr u32 kReservedEntries = 64;
    static constexpr u32 kLogRegistration = 1;
    static constexpr u32 kLogScripting = 5;

    AIModelManager();
    ~AIModelManager();
    AIModelManager(const AIModelManager&) = delete;
    AIModelManager& operator=(const AIModelManager&) = delete;

    // The current game's manager; null without a current game or when the
    // game has none. A game keeps its manager for its whole life: the last
    // answer is kept until that manager is destroyed.
    static AIModelManager* GetCurrent() {
        Game* game = Kernel::GetInstance()->GetCurrentGame();
        if (game == sLastCurrent.game && AIGameLink::Get() == sLastCurrent.link && game != nullptr) [[likely]] {
            return sLastCurrent.manager;
        }
        return FindCurrent(game);
    }

    // Unregisters every model, binds the plug-ins again and empties the
    // string pool. Always true.
    bool Reset();

    // ---- handle table ----
    // The new handle, or -1 when the table cannot grow. Inline: script API
    // functions make one for every object they return. The entry is filled
    // in place: one built whole and copied in would be read back from the
    // stack before its halves are stored.
    i32 CreateHandle(u32 kind, void* object, bool owned) {
        const u32 count = mHandles.GetCount();
        HandleEntry* entry = mHandles.AddDefault();
        if (entry == nullptr) {
            return -1;
        }
        entry->kind = owned ? (kind | kHandleOwned) : kind;
        entry->object = object;
        if (owned) {
            mFlags |= kFlagOwnedHandles;
        }
        return static_cast<i32>(count + 1);
    }
    // Kind 10: the value is the session identifier itself.
    i32 CreateSessionHandle(uintptr_t sessionId);
    // The entry of handle h, or null for 0 and handles above the count.
    const HandleEntry* GetHandleEntry(u32 handle) const;
    // The entry a script value names: type handle, no pointer (native
    // values carry one) and 1 <= h <= count.
    const HandleEntry* ResolveHandle(const OVXX::AIVariable& value) const;
    u32 GetHandleCount() const { return mHandles.GetCount(); }
    // Frees the owned containers and empties the table (storage kept).
    void ClearHandles();
    // Nulls every entry of the current manager that points at the object,
    // so handles to a destroyed object read as invalid.
    static void ForgetHandles(const void* object);
    // Nulls every entry of the current manager whose kind is in kindMask
    // (bit 1 << kind) and for which forget(object, context) is true; one
    // pass over the table.
    using ForgetTest = bool (*)(const void* object, void* context);
    static void ForgetHandlesWhere(u32 kindMask, ForgetTest forget, void* context);
    // Whether the table holds an entry of a kind in kindMask.
    bool HasHandlesOfKinds(u32 kindMask) const;

    // ---- current instance and string pool ----
    AIModelInstance* GetCurrentInstance() const { return mCurrentInstance; }
    void SetCurrentInstance(AIModelInstance* instance) { mCurrentInstance = instance; }
    // End of the outermost call: no current instance, handles cleared.
    void ClearCurrentInstance() {
        mCurrentInstance = nullptr;
        if (mHandles.GetCount() != 0 || (mFlags & kFlagOwnedHandles) != 0) {
            ClearHandles();
        }
    }
    u32 GetStringPoolSize() const { return mStringPoolSize; }
    void SetStringPoolSize(u32 size) { mStringPoolSize = size; }
    bool ResetStringPool() { return OVXX::AIVariable::ResetStringPool(mStringPoolSize); }

    // ---- registered models ----
    // Refuses (with a warning) a model without compiled code or one
    // already registered; otherwise takes a reference.
    bool RegisterModel(AIModel* model);
    void UnregisterModel(AIModel* model);
    void UnregisterAllModels();
    bool IsModelRegistered(const AIModel* model) const {
        if (model == mKnownModel && model != nullptr) [[likely]] {
            return true;
        }
        return FindRegisteredModel(model);
    }
    u32 GetRegisteredModelCount() const { return mRegisteredModels.GetCount(); }

    // ---- native plug-ins ----
    bool AddPlugin(NativePlugin* plugin);
    // Forgets the plug-ins (without releasing them); storage kept.
    void ClearPlugins();
    bool BindPlugin(NativePlugin* plugin);
    // AND of BindPlugin over the plug-ins; true for none.
    bool RebindPlugins();
    u32 GetPluginCount() const { return mPlugins.GetCount(); }
    // Functions that callNativePluginFunction finds by number. The engine
    // adds none; tests fill the table (a null entry is an unbound one).
    bool AddNativeFunction(const ScriptPackageFunction* function);
    u32 GetNativeFunctionCount() const { return mNativeFunctions.GetCount(); }
    // Null at or past the count, or for an unbound entry.
    const ScriptPackageFunction* GetNativeFunction(u32 index) const {
        return index < mNativeFunctions.GetCount() ? mNativeFunctions[index] : nullptr;
    }

    // ---- script API ----
    // Registers the engine functions into the table and publishes it,
    // unless it is already the published one.
    bool SetScriptAPI(ScriptAPITable* table);
    ScriptAPITable* GetScriptAPI() const { return mScriptAPI; }
    // Hook for the kernel's value set: keeps nothing, always false.
    bool SetValueSet(ValueSet* set) {
        (void)set;
        return false;
    }
    // A model's code that was not compiled cannot run: always 0.
    i32 CallScriptFunction(const AIModel* model, const char* functionName, u32 argumentCount,
                           const AIVariable* arguments);

private:
    void FreeOwnedEntry(const HandleEntry& entry);
    // Position of model among the registered ones (ordered by address), or
    // where it would go.
    u32 FindModelPosition(const AIModel* model, bool* found) const;
    // GetCurrent asking the game link; a manager found is remembered.
    static AIModelManager* FindCurrent(Game* game);
    struct LastCurrent {
        Game* game;
        AIGameLink* link;
        AIModelManager* manager;
    };
    static inline LastCurrent sLastCurrent = {nullptr, nullptr, nullptr};

    // IsModelRegistered by search; a model found is remembered.
    bool FindRegisteredModel(const AIModel* model) const;

    u32 mFlags = 0;
    AIModelInstance* mCurrentInstance = nullptr;
    ScriptAPITable* mScriptAPI = nullptr;
    u32 mStringPoolSize = kDefaultStringPoolSize;
    Array<HandleEntry, kMemoryTagAI> mHandles;
    Array<AIModel*, kMemoryTagAI> mRegisteredModels;
    // A registered model, asked about last (null: none): every call of an
    // instance asks whether its model is registered.
    mutable const AIModel* mKnownModel = nullptr;
    Array<NativePlugin*, kMemoryTagAI> mPlugins;
    Array<const ScriptPackageFunction*, kMemoryTagAI> mNativeFunctions;
};
