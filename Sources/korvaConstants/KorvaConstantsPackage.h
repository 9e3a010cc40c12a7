#pragma once

// The script package "korvaConstants": the game's constants and version.

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaConstantsPackage : public pEngine::PluginPackage {
public:
    KorvaConstantsPackage() : PluginPackage("korvaConstants") {}
};
