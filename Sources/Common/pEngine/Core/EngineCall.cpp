/*
 * Looks the function up in the published table on every call, so calls begin to work as soon as a
 * table is published. A failed lookup is logged, with one bit per slot to keep repeated calls from
 * flooding the log.
 */
#include "Common/pEngine/Core/EngineCall.h"

#include <bitset>

#include "EngineCore/HighLevel/AI/PluginAPITable.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

namespace pEngine {
namespace {

constexpr u32 kLogScripting = 5;

std::bitset<ScriptAPI::kTableSize> gReported;

void ReportMissing(ScriptAPI::Slot slot, bool haveTable) {
    const u32 index = ScriptAPI::SlotIndex(slot);
    // The range test must come first, as it guards both the bit and the name lookup. Both causes
    // share one bit: a slot reported before the table came is not reported again if the table
    // lacks it.
    if (index >= ScriptAPI::kTableSize || gReported.test(index)) {
        return;
    }
    gReported.set(index);
    const char* name = ScriptAPI::kNames[index];
    Log::ErrorF(kLogScripting,
                haveTable ? "Native code called %s, which the engine did not give the plug-in"
                          : "Native code called %s before the engine gave the plug-in its functions",
                name != nullptr ? name : "an unnamed engine function");
}

}  // namespace

i32 CallEngine(ScriptAPI::Slot slot, i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results) {
    const PluginAPITable* table = PluginAPITable::GetPublished();
    const ScriptAPIFunction function = table != nullptr ? table->GetFunction(slot) : nullptr;
    if (function == nullptr) [[unlikely]] {
        ReportMissing(slot, table != nullptr);
        return 0;
    }
    return function(argc, args, results);
}

void ResetMissingEngineCallReports() {
    gReported.reset();
}

}  // namespace pEngine
