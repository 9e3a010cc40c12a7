/*
 * Fills script API tables by key and logs calls that find no function. RegisterEngineFunctions
 * expands the slot list into virtual RegisterFunction calls, so one list serves any registry, and
 * each registry maps the keys to its own layout.
 */
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeyIndex.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace {

constexpr u32 kLogCategoryRegistration = 1;
constexpr u32 kLogCategoryScripting = 5;

// One flag per slot, shared by all tables, so a script that repeats a missing call logs it once
// until ForgetMissingReports clears the flags.
bool gMissingReported[ScriptAPI::kTableSize] = {};

}  // namespace

void ScriptAPITable::RegisterFunction(u32 key, ScriptAPIFunction function) {
    const u32 slot = ScriptAPI::FindSlotIndexed(key);
    if (slot != 0) {
        mSlots[slot] = function;
    }
}

bool ScriptAPIRegistry::RegisterEngineFunctions(ScriptAPIRegistry& registry) {
    using ScriptAPI::KeyOf;
    using ScriptAPI::Slot;
#define KORVA_API_FN(family, name) registry.RegisterFunction(KeyOf(Slot::family##_##name), &AIAPI::family::name);
// A shared name is registered under its own key but with the address of the function named by
// impl.
#define KORVA_API_SHARED(family, name, impl) \
    registry.RegisterFunction(KeyOf(Slot::family##_##name), &AIAPI::family::impl);
#define KORVA_API_RESERVED(family, slot, key)
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
    // Registered a second time, as the shipped table does.
    registry.RegisterFunction(KeyOf(Slot::system_getPackInstallationStatus), &AIAPI::system::getPackInstallationStatus);

    // Logs a constant, not a tally: 1490 named slots plus the one repeated registration.
    Log::MessageF(kLogCategoryRegistration, "Registered %d native API functions",
                  static_cast<i32>(ScriptAPI::kRegistrationCallCount));
    return true;
}

void ScriptAPITable::ForgetMissingReports() {
    for (bool& reported : gMissingReported) {
        reported = false;
    }
}

void ScriptAPITable::ReportMissingFunction(ScriptAPI::Slot slot) {
    const u32 index = ScriptAPI::SlotIndex(slot);
    // The range test comes first because it guards the index into both the flags and kNames.
    if (index >= ScriptAPI::kTableSize || gMissingReported[index]) {
        return;
    }
    gMissingReported[index] = true;
    const char* name = ScriptAPI::kNames[index] != nullptr ? ScriptAPI::kNames[index] : "(reserved)";
    if (sPublished == nullptr) {
        Log::ErrorF(kLogCategoryScripting, "Script API call to %s before the table was published", name);
    } else {
        Log::ErrorF(kLogCategoryScripting, "Script API call to %s: slot %u is empty", name, index);
    }
}
