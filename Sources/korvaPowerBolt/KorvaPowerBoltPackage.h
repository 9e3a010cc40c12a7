#pragma once

// The script package "korvaPowerBolt": lightning bolt renderers.

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaPowerBoltPackage : public pEngine::PluginPackage {
public:
    KorvaPowerBoltPackage() : PluginPackage("korvaPowerBolt") {}
};
