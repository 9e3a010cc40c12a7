#pragma once

// The script package "peltoSystem": rating screen, graphics configuration and notifications.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoSystemPackage : public pEngine::PluginPackage {
public:
    PeltoSystemPackage() : PluginPackage("peltoSystem") {}
};
