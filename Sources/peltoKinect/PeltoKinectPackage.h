#pragma once

// The script package "peltoKinect": motion sensors, with fixed answers here.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoKinectPackage : public pEngine::PluginPackage {
public:
    PeltoKinectPackage() : PluginPackage("peltoKinect") {}
};
