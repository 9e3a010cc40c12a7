#include "EngineCore/OVXX/CompiledModels.h"

// A model whose list entry says built needs its class declared here.

namespace OVXX {

void RegisterCompiledModels() {
#define OVXX_REGISTER_IF_0(Name)
#define OVXX_REGISTER_IF_1(Name) RegisterCompiledModel<::Name>(#Name);
#define OVXX_COMPILED_MODEL(Name, built) OVXX_REGISTER_IF_##built(Name)
#include "EngineCore/OVXX/CompiledModelList.inc"
#undef OVXX_COMPILED_MODEL
#undef OVXX_REGISTER_IF_1
#undef OVXX_REGISTER_IF_0
}

}  // namespace OVXX
