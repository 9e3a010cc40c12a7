#pragma once

// The script package "peltoSocial": the social service.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoSocialPackage : public pEngine::PluginPackage {
public:
    PeltoSocialPackage() : PluginPackage("peltoSocial") {}
};
