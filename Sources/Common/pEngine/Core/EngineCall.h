#pragma once

// The one way native code calls the engine: through the plug-in's published
// table of engine functions, slot by slot.

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace pEngine {

// Calls the engine function of the slot with argc arguments; results may be
// null when none are wanted. Without a published table or with an empty
// slot it logs once per slot, writes nothing and returns 0.
i32 CallEngine(ScriptAPI::Slot slot, i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);

// Forgets which slots were reported missing, so they are reported again.
// For tests.
void ResetMissingEngineCallReports();

}  // namespace pEngine
