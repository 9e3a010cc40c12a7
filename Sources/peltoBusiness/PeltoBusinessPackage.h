#pragma once

// The script package "peltoBusiness": statistics and the store front. For
// now it holds isQrtEnable, which answers that QRT is off here.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoBusinessPackage : public pEngine::PluginPackage {
public:
    PeltoBusinessPackage();
};
