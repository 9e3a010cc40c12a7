#pragma once

// The one call sequence of the script API: compiled handlers either call
// a stub or run CallScriptAPI in place with their own arrays.

#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "SDK/OVXXValues.h"

namespace OVXX {

using ScriptAPI::Slot;

// Calls the published table's slot. Results the function does not write
// keep what the caller put there (nil); with no table or an empty slot
// nothing is called and the miss is logged once per slot.
inline void CallScriptAPI(Slot slot, i32 argumentCount, const AIVariable* arguments, AIVariable* results) {
    const ScriptAPITable* table = ScriptAPITable::GetPublished();
    const ScriptAPIFunction function = table != nullptr ? table->GetFunction(slot) : nullptr;
    if (function == nullptr) {
        ScriptAPITable::ReportMissingFunction(slot);
        return;
    }
    function(argumentCount, arguments, results);
}

// Packs the arguments, calls the slot and returns ResultCount results.
template <int ResultCount, class... Arguments>
inline auto InvokeScriptAPI(Slot slot, const Arguments&... arguments) {
    return PackAndCall<ResultCount>([slot](i32 count, const AIVariable* packed,
                                           AIVariable* results) { CallScriptAPI(slot, count, packed, results); },
                                    arguments...);
}

// Bounds of the stubs that take a variable number of arguments.
constexpr int kMaxVariadicArguments = 16;

template <int Minimum, class... Arguments>
constexpr bool VariadicCountFits() {
    return sizeof...(Arguments) >= Minimum && sizeof...(Arguments) <= kMaxVariadicArguments;
}

}  // namespace OVXX
