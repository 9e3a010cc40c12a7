#pragma once

// The script package "peltoUser": users and sign-in.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoUserPackage : public pEngine::PluginPackage {
public:
    PeltoUserPackage() : PluginPackage("peltoUser") {}
};
