#pragma once

// The script package "peltoHud": HUD navigation between buttons, over the
// one GraphNavigation of the game run.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoHudPackage : public pEngine::PluginPackage {
public:
    PeltoHudPackage();
};
