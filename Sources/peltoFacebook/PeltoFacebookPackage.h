#pragma once

// The script package "peltoFacebook": Facebook requests.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoFacebookPackage : public pEngine::PluginPackage {
public:
    PeltoFacebookPackage() : PluginPackage("peltoFacebook") {}
};
