#pragma once

// The script package "peltoTools": dates, elapsed times, localised texts and languages.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoToolsPackage : public pEngine::PluginPackage {
public:
    PeltoToolsPackage() : PluginPackage("peltoTools") {}
};
