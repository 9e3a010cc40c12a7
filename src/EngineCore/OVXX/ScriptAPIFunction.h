#pragma once

// The calling shape shared by script API functions and plug-in functions.

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace OVXX {
class AIVariable;
}

// (argument count, arguments or null, results or null) -> results written.
using ScriptAPIFunction = i32 (*)(i32 argumentCount, const OVXX::AIVariable* arguments, OVXX::AIVariable* results);
