#pragma once

// Small helpers the in-game HUD models share.

#include "SDK/OVXXSDK.h"

namespace ingame_helpers {

// A body another step fills in: logs "[HUD] <model>.<name> is not built
// yet" once per run and changes nothing. Returns 0.
int NotBuiltYet(const char* model, const char* name);

}  // namespace ingame_helpers
