#pragma once

// Registration of the compiled AI models, generated from
// CompiledModelList.inc. A model class M provides static functions
// GetStates, GetHandlers and GetVariables returning its descriptor tables.

#include "EngineCore/OVXX/OVXXRegistry.h"

namespace OVXX {

template <class M>
int RegisterCompiledModel(const char* name) {
    return OVXXModelRegistry::Register(&NewModel<M>, &M::GetStates, &M::GetHandlers, &M::GetVariables, name);
}

// Registers every built model of the list, in list order; run once from the
// compiled models' static initialiser, before main.
void RegisterCompiledModels();

}  // namespace OVXX
