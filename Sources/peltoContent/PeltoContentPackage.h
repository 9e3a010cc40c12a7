#pragma once

// The script package "peltoContent": logical games and content packages.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoContentPackage : public pEngine::PluginPackage {
public:
    PeltoContentPackage() : PluginPackage("peltoContent") {}
};
