// Registers the built compiled models, in CompiledModelList.inc order,
// before main. Each model's source exports its entry with
// OVXX_EXPORT_COMPILED_MODEL; an entry marked built here must have one.

#include "EngineCore/OVXX/CompiledModels.h"

#define OVXX_DECLARE_IF_0(Name)
#define OVXX_DECLARE_IF_1(Name) const OVXX::CompiledModelEntry& OVXX_COMPILED_MODEL_ENTRY(Name)();
#define OVXX_COMPILED_MODEL(Name, built) OVXX_DECLARE_IF_##built(Name)
#include "EngineCore/OVXX/CompiledModelList.inc"
#undef OVXX_COMPILED_MODEL
#undef OVXX_DECLARE_IF_1
#undef OVXX_DECLARE_IF_0

namespace OVXX {

namespace {

void Register(const CompiledModelEntry& entry) {
    OVXXModelRegistry::Register(entry.factory, entry.states, entry.handlers, entry.variables, entry.name);
}

}  // namespace

void RegisterCompiledModels() {
#define OVXX_REGISTER_IF_0(Name)
#define OVXX_REGISTER_IF_1(Name) Register(OVXX_COMPILED_MODEL_ENTRY(Name)());
#define OVXX_COMPILED_MODEL(Name, built) OVXX_REGISTER_IF_##built(Name)
#include "EngineCore/OVXX/CompiledModelList.inc"
#undef OVXX_COMPILED_MODEL
#undef OVXX_REGISTER_IF_1
#undef OVXX_REGISTER_IF_0
}

namespace {

const bool kRegistered = (RegisterCompiledModels(), true);

}  // namespace

}  // namespace OVXX
