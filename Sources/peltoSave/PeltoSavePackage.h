#pragma once

// The script package "peltoSave": the user settings' two dictionary sets,
// their scratch XML document, loading, resetting and synchronising them,
// and the saving switch. Every function works on the one UserSettings
// instance, made at its first use.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoSavePackage : public pEngine::PluginPackage {
public:
    PeltoSavePackage();
};
