#pragma once

// The script package "peltoResource": resource name aliases, over the one
// OrvexResourceNameManager of the game run, filled from the alias
// configurations MainAI keeps in "xDefaultConfig" and "xPlatformConfig".

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoResourcePackage : public pEngine::PluginPackage {
public:
    PeltoResourcePackage();
};
