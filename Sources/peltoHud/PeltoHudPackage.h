#pragma once

// The script package "peltoHud": HUD navigation between buttons.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoHudPackage : public pEngine::PluginPackage {
public:
    PeltoHudPackage() : PluginPackage("peltoHud") {}
};
