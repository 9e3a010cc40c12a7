#pragma once

// Binds a native plug-in's packages into the scripts' binding slots by name.

#include "EngineCore/OVXX/NativePlugin.h"

namespace OVXX {

// Binds every package whose name is known, matching package, function and
// constant names exactly; unknown names, null packages and null
// descriptors are skipped. Always returns 1.
int BindNativePlugin(NativePlugin* plugin);

}  // namespace OVXX
