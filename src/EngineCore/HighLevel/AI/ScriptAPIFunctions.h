#pragma once

// Declarations of the engine's script API functions, one per named slot;
// the families under API/ define them. A name that shares another's
// implementation is not declared.

#include "EngineCore/OVXX/ScriptAPIFunction.h"

#define KORVA_API_FN(family, name)                                                             \
    namespace AIAPI::family {                                                                  \
    i32 name(i32 argumentCount, const OVXX::AIVariable* arguments, OVXX::AIVariable* results); \
    }
#define KORVA_API_SHARED(family, name, impl)
#define KORVA_API_RESERVED(family, slot, key)
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
