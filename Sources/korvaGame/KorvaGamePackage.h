#pragma once

// The script package "korvaGame": game phases, power states and game timers.

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaGamePackage : public pEngine::PluginPackage {
public:
    KorvaGamePackage() : PluginPackage("korvaGame") {}
};
