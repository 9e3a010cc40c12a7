#pragma once

// The one call sequence for plug-in package functions: stubs and handlers
// that call in place both go through CallPlugin.

#include "EngineCore/OVXX/NativePlugin.h"
#include "SDK/OVXXPluginSlots.h"
#include "SDK/OVXXValues.h"

namespace OVXX {

// Calls a bound function; an unbound (null) one is skipped silently.
inline void CallPlugin(PluginFunction function, i32 argumentCount, const AIVariable* arguments, AIVariable* results) {
    if (function != nullptr) {
        function(argumentCount, arguments, results);
    }
}

// Packs the arguments, calls the function read from its slot and returns
// ResultCount results, nil where the function wrote none.
template <int ResultCount, class... Arguments>
inline auto InvokePlugin(PluginFunction function, const Arguments&... arguments) {
    return PackAndCall<ResultCount>([function](i32 count, const AIVariable* packed,
                                               AIVariable* results) { CallPlugin(function, count, packed, results); },
                                    arguments...);
}

}  // namespace OVXX
