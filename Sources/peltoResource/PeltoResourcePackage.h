#pragma once

// The script package "peltoResource": resource name aliases.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoResourcePackage : public pEngine::PluginPackage {
public:
    PeltoResourcePackage() : PluginPackage("peltoResource") {}
};
