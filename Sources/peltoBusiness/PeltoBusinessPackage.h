#pragma once

// The script package "peltoBusiness": statistics and the store front.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoBusinessPackage : public pEngine::PluginPackage {
public:
    PeltoBusinessPackage() : PluginPackage("peltoBusiness") {}
};
