#pragma once

// The script package "korvaOptim": game natives.

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaOptimPackage : public pEngine::PluginPackage {
public:
    KorvaOptimPackage() : PluginPackage("korvaOptim") {}
};
