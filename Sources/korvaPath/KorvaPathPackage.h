#pragma once

// The script package "korvaPath": the units' path queues.

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaPathPackage : public pEngine::PluginPackage {
public:
    KorvaPathPackage() : PluginPackage("korvaPath") {}
};
