#pragma once

// The script package "korvaPowerBolt": lightning bolt renderers, numbered
// in creation order, created, started, updated and given targets through
// the one PowerManager. Two descriptor forms each of create and update.

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaPowerBoltPackage : public pEngine::PluginPackage {
public:
    KorvaPowerBoltPackage();
};
