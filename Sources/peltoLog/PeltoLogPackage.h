#pragma once

// The script package "peltoLog": logging by category and level.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoLogPackage : public pEngine::PluginPackage {
public:
    PeltoLogPackage() : PluginPackage("peltoLog") {}
};
