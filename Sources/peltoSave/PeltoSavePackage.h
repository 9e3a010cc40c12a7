#pragma once

// The script package "peltoSave": user settings.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoSavePackage : public pEngine::PluginPackage {
public:
    PeltoSavePackage() : PluginPackage("peltoSave") {}
};
