#pragma once

// Registration of the compiled AI models. Each model's source exports its
// entry with one macro, after the class's static table getters:
//
//   class MainAI : public OVXX::AIModel {
//   public:
//       static const OVXX::StateDescriptor* GetStates();
//       static const OVXX::HandlerDescriptor* GetHandlers();
//       static const OVXX::VariableDescriptor* GetVariables();
//       ...
//   };
//   OVXX_EXPORT_COMPILED_MODEL(MainAI)
//
// and its CompiledModelList.inc entry is marked built. The scripts'
// static initialiser then registers every built entry, in list order; no
// model registers itself.

#include "EngineCore/OVXX/OVXXRegistry.h"

namespace OVXX {

// What OVXXModelRegistry::Register takes for one model.
struct CompiledModelEntry {
    ModelFactory factory;
    StatesGetter states;
    HandlersGetter handlers;
    VariablesGetter variables;
    const char* name;
};

// Registers one model class under a name; 1 when stored. For the
// registry's own tests: game models register only through their entries.
template <class M>
int RegisterCompiledModel(const char* name) {
    return OVXXModelRegistry::Register(&NewModel<M>, &M::GetStates, &M::GetHandlers, &M::GetVariables, name);
}

// Registers every built model of the list, in list order; run once from the
// compiled models' static initialiser, before main.
void RegisterCompiledModels();

}  // namespace OVXX

// The entry of model class Name, exported as OVXXCompiledModel_<Name>.
#define OVXX_COMPILED_MODEL_ENTRY(Name) OVXXCompiledModel_##Name
#define OVXX_EXPORT_COMPILED_MODEL(Name)                                                                      \
    const OVXX::CompiledModelEntry& OVXX_COMPILED_MODEL_ENTRY(Name)() {                                      \
        static constexpr OVXX::CompiledModelEntry kEntry{&OVXX::NewModel<Name>, &Name::GetStates,            \
                                                         &Name::GetHandlers, &Name::GetVariables, #Name};    \
        return kEntry;                                                                                        \
    }
