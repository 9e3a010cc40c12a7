#pragma once

// The script package "peltoInput": touches, buttons, pointers and gestures.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoInputPackage : public pEngine::PluginPackage {
public:
    PeltoInputPackage() : PluginPackage("peltoInput") {}
};
