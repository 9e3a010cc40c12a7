#pragma once

// The script package "peltoEventManager": mission events.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoEventManagerPackage : public pEngine::PluginPackage {
public:
    PeltoEventManagerPackage() : PluginPackage("peltoEventManager") {}
};
