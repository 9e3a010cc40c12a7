#pragma once

// The script package "peltoLog": the scripts' way into the framework log,
// by category and level, and the per-category levels.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoLogPackage : public pEngine::PluginPackage {
public:
    PeltoLogPackage();
};
