#include "EngineCore/OVXX/NativePluginBinding.h"

namespace {

// Constant-initialised, so a binder installed during static
// initialisation is never overwritten by this definition.
constinit OVXX::NativePluginBinder gBinder = nullptr;

}  // namespace

void OVXX::SetNativePluginBinder(NativePluginBinder binder) {
    gBinder = binder;
}

OVXX::NativePluginBinder OVXX::GetNativePluginBinder() {
    return gBinder;
}

int OVXX::CallNativePluginBinder(NativePlugin* plugin) {
    return gBinder != nullptr ? gBinder(plugin) : 1;
}
