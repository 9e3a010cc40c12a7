/*
 * Gives scripts small integer handles for native objects and turns those handles back into table
 * entries, while keeping the models, plug-ins and engine function table that belong to one game.
 * The static forget calls go through GetCurrent, so they touch the current game's handle table and
 * no other. Construction and Reset share one path: models are dropped, native functions are
 * cleared, the script API is offered again, and plug-ins are bound last. Registered models are
 * held by reference and sorted by address, whereas plug-ins and the API table are plain pointers
 * that are not released here.
 */
#include "EngineCore/HighLevel/AI/AIModelManager.h"

#include <functional>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "EngineCore/OVXX/NativePlugin.h"
#include "EngineCore/OVXX/NativePluginBinding.h"

// [SECTION] Life cycle

AIModelManager::AIModelManager() {
    mHandles.Reserve(kReservedEntries);
    mRegisteredModels.Reserve(kReservedEntries);
    // At this point mScriptAPI is null and the arrays are empty, so Reset registers no API and
    // binds nothing; what remains is the setup of the string pool.
    Reset();
}

AIModelManager::~AIModelManager() {
    // GetCurrent answers from this cache without asking the link, so a destroyed manager has to
    // leave it first.
    if (sLastCurrent.manager == this) {
        sLastCurrent = {nullptr, nullptr, nullptr};
    }
    UnregisterAllModels();
    ClearPlugins();
}

AIModelManager* AIModelManager::FindCurrent(Game* game) {
    AIGameLink* link = AIGameLink::Get();
    if (game == nullptr || link == nullptr) {
        return nullptr;
    }
    AIModelManager* manager = link->GetModelManager(game);
    // Only a manager that was found is cached. A game without one is looked up again on each call,
    // so a manager attached later is noticed.
    if (manager != nullptr) {
        sLastCurrent = {game, link, manager};
    }
    return manager;
}

bool AIModelManager::Reset() {
    UnregisterAllModels();
    // Cleared before RebindPlugins below, so entries from the earlier binding do not stay in front
    // of new ones and shift the numbers scripts use.
    mNativeFunctions.Clear(false);
    if (mScriptAPI != nullptr) {
        // Does nothing when the table is still the published one; it matters when another table
        // has been published since.
        SetScriptAPI(mScriptAPI);
    }
    Log::Message(kLogRegistration, "Registered scripting packages");
    RebindPlugins();
    ResetStringPool();
    return true;
}

// [SECTION] Handle table

i32 AIModelManager::CreateSessionHandle(uintptr_t sessionId) {
    HandleEntry entry;
    entry.kind = kHandleSession;
    entry.sessionId = sessionId;
    if (mHandles.Add(entry) < 0) {
        return -1;
    }
    // The count after the add is the 1-based position of the new entry: the first entry gets
    // handle 1, which leaves 0 free to mean no handle.
    return static_cast<i32>(mHandles.GetCount());
}

const HandleEntry* AIModelManager::GetHandleEntry(u32 handle) const {
    // Handle 3 reads mHandles[2]; with three entries, 0 and 4 both give null.
    if (handle == 0 || handle > mHandles.GetCount()) {
        return nullptr;
    }
    return &mHandles[handle - 1];
}

const HandleEntry* AIModelManager::ResolveHandle(const OVXX::AIVariable& value) const {
    // A handle-typed value with a pointer is a native value (an object
    // token or a buffer), never a handle number.
    if (value.type != OVXX::AIVariable::kTypeHandle || value.text != nullptr) {
        return nullptr;
    }
    return GetHandleEntry(value.word);
}

void AIModelManager::FreeOwnedEntry(const HandleEntry& entry) {
    // A nil-typed variable frees a container exactly as its owner would.
    AIVariable holder;
    // The owned bit sits above the kind, so an owned table is stored as 0x108 and masks to 8,
    // kHandleTable.
    switch (entry.kind & kHandleKindMask) {
        case kHandleTable:
            holder.type = AIVariable::kTypeTable;
            holder.table = static_cast<AIVariableArray*>(entry.object);
            break;
        case kHandleHashTable:
            holder.type = AIVariable::kTypeHashTable;
            holder.hashTable = static_cast<AIVariableHashTable*>(entry.object);
            break;
        case kHandleXMLDocument:
            holder.type = AIVariable::kTypeXML;
            holder.xml = static_cast<XMLObject*>(entry.object);
            break;
        default:
            return;
    }
    // The fields above were written directly so that holder takes over the existing container;
    // changing the type to nil is what frees it.
    holder.SetType(AIVariable::kTypeNil);
}

// Entries are nulled rather than removed, because a handle is a position and removal would
// renumber every later one.
void AIModelManager::ForgetHandles(const void* object) {
    AIModelManager* manager = GetCurrent();
    if (manager == nullptr || object == nullptr) {
        return;
    }
    const u32 count = manager->mHandles.GetCount();
    for (u32 i = 0; i < count; ++i) {
        HandleEntry& entry = manager->mHandles[i];
        // A session entry keeps a number in the same union, and that number could happen to equal
        // the address, so sessions are skipped.
        if ((entry.kind & kHandleKindMask) != kHandleSession && entry.object == object) {
            entry.object = nullptr;
        }
    }
}

void AIModelManager::ForgetHandlesWhere(u32 kindMask, ForgetTest forget, void* context) {
    AIModelManager* manager = GetCurrent();
    if (manager == nullptr || forget == nullptr) {
        return;
    }
    const u32 count = manager->mHandles.GetCount();
    for (u32 i = 0; i < count; ++i) {
        HandleEntry& entry = manager->mHandles[i];
        const u32 kind = entry.kind & kHandleKindMask;
        // Shifting a 32-bit value by 32 or more is undefined, hence the bound on kind. A table
        // entry, kind 8, is tested against bit 0x100 of the mask. The forget test runs last and is
        // not called for sessions or entries already nulled.
        if (kind < 32 && (kindMask & (1u << kind)) != 0 && kind != kHandleSession && entry.object != nullptr &&
            forget(entry.object, context)) {
            entry.object = nullptr;
        }
    }
}

// Looks at kinds only: an entry whose object was nulled still counts, and so does a session,
// unlike in ForgetHandlesWhere.
bool AIModelManager::HasHandlesOfKinds(u32 kindMask) const {
    for (u32 i = 0; i < mHandles.GetCount(); ++i) {
        const u32 kind = mHandles[i].kind & kHandleKindMask;
        if (kind < 32 && (kindMask & (1u << kind)) != 0) {
            return true;
        }
    }
    return false;
}

void AIModelManager::ClearHandles() {
    // The flag is set when an owned handle is created, so a table without any skips the scan.
    if ((mFlags & kFlagOwnedHandles) != 0) {
        for (u32 i = 0; i < mHandles.GetCount(); ++i) {
            const HandleEntry& entry = mHandles[i];
            // A nulled entry no longer refers to its container, so there is nothing to free for
            // it.
            if ((entry.kind & kHandleOwned) != 0 && entry.object != nullptr) {
                FreeOwnedEntry(entry);
            }
        }
        mFlags &= ~kFlagOwnedHandles;
    }
    mHandles.Clear(false);
}

// [SECTION] Current instance and string pool

// [SECTION] Registered models

u32 AIModelManager::FindModelPosition(const AIModel* model, bool* found) const {
    // The built-in < on pointers to unrelated objects has no guaranteed order; std::less gives the
    // total order that the binary search needs.
    const std::less<const AIModel*> before;
    u32 lo = 0;
    u32 hi = mRegisteredModels.GetCount();
    // Finds the first entry not before model. With A and C registered and B between them by
    // address, mid 1 sets hi to 1, then mid 0 sets lo to 1, so B would go at position 1.
    while (lo < hi) {
        const u32 mid = lo + (hi - lo) / 2;
        if (before(mRegisteredModels[mid], model)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    *found = lo < mRegisteredModels.GetCount() && mRegisteredModels[lo] == model;
    return lo;
}

bool AIModelManager::FindRegisteredModel(const AIModel* model) const {
    bool found = false;
    FindModelPosition(model, &found);
    if (found) {
        // Feeds the fast path of IsModelRegistered; UnregisterModel has to clear it again.
        mKnownModel = model;
    }
    return found;
}

bool AIModelManager::RegisterModel(AIModel* model) {
    if (model == nullptr) {
        return false;
    }
    bool found = false;
    const u32 position = FindModelPosition(model, &found);
    // InsertAt runs only after the other two checks pass, so a refused model leaves the array as
    // it was, and the reference below is taken only for an inserted one.
    if (model->GetCompiledFactory() == nullptr || found || !mRegisteredModels.InsertAt(position, model)) {
        Log::WarningF(kLogScripting, "Failed registering AIModel '%s'", model->GetName().GetText());
        return false;
    }
    model->AddRef();
    Log::MessageF(kLogRegistration, "Registered AIModel '%s'", model->GetName().GetText());
    return true;
}

void AIModelManager::UnregisterModel(AIModel* model) {
    bool found = false;
    const u32 position = FindModelPosition(model, &found);
    if (!found) {
        return;
    }
    mRegisteredModels.RemoveAt(position);
    // Otherwise IsModelRegistered would keep answering true from the remembered pointer.
    if (mKnownModel == model) {
        mKnownModel = nullptr;
    }
    Log::MessageF(kLogRegistration, "Unregistered AIModel '%s'", model->GetName().GetText());
    // Kept last, after the name is logged, since this may be the final reference to the model.
    model->Release();
}

void AIModelManager::UnregisterAllModels() {
    // Each pass removes the first entry and the rest move down, so position 0 is the right one
    // until the array is empty.
    while (mRegisteredModels.GetCount() > 0) {
        UnregisterModel(mRegisteredModels[0]);
    }
    Log::Message(kLogRegistration, "Unregistered all AIModels");
}

// [SECTION] Native plug-ins

bool AIModelManager::AddPlugin(NativePlugin* plugin) {
    if (plugin == nullptr) {
        return false;
    }
    for (u32 i = 0; i < mPlugins.GetCount(); ++i) {
        if (mPlugins[i] == plugin) {
            return false;
        }
    }
    // A plug-in this game cannot keep is not bound either.
    if (mPlugins.Add(plugin) < 0) {
        return false;
    }
    if (!BindPlugin(plugin)) {
        return false;
    }
    // A plug-in without an engine API registry is done once bound; otherwise the result is that of
    // registering the engine functions into it.
    ScriptAPIRegistry* engineAPI = plugin->GetEngineAPI();
    if (engineAPI == nullptr) {
        return true;
    }
    return ScriptAPIRegistry::RegisterEngineFunctions(*engineAPI);
}

bool AIModelManager::AddNativeFunction(const ScriptPackageFunction* function) {
    return mNativeFunctions.Add(function) >= 0;
}

void AIModelManager::ClearPlugins() {
    mPlugins.Clear(false);
    mNativeFunctions.Clear(false);
}

bool AIModelManager::BindPlugin(NativePlugin* plugin) {
    return OVXX::CallNativePluginBinder(plugin) != 0;
}

bool AIModelManager::RebindPlugins() {
    bool result = true;
    for (u32 i = 0; i < mPlugins.GetCount(); ++i) {
        // BindPlugin stands first in the && so that one failure does not keep the later plug-ins
        // from being bound.
        result = BindPlugin(mPlugins[i]) && result;
    }
    return result;
}

// [SECTION] Script API

bool AIModelManager::SetScriptAPI(ScriptAPITable* table) {
    if (table == nullptr || table == ScriptAPITable::GetPublished()) {
        return false;
    }
    // Registration comes before both assignments, so a failure leaves mScriptAPI and the published
    // table unchanged.
    if (!ScriptAPIRegistry::RegisterEngineFunctions(*table)) {
        return false;
    }
    mScriptAPI = table;
    ScriptAPITable::Publish(table);
    return true;
}

i32 AIModelManager::CallScriptFunction(const AIModel* model, const char* functionName, u32 argumentCount,
                                       const AIVariable* arguments) {
    (void)model;
    (void)functionName;
    (void)argumentCount;
    (void)arguments;
    return 0;
}
