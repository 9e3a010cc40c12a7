#pragma once

// The compiled scripts bind a plug-in's packages into their own slots; the
// engine reaches that binder through this hook, which the scripts install
// from a static initialiser.

class NativePlugin;

namespace OVXX {

using NativePluginBinder = int (*)(NativePlugin* plugin);

void SetNativePluginBinder(NativePluginBinder binder);
NativePluginBinder GetNativePluginBinder();

// Runs the installed binder; 1 when none is installed (nothing to bind).
int CallNativePluginBinder(NativePlugin* plugin);

}  // namespace OVXX
