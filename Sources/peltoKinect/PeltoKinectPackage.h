#pragma once

// The script package "peltoKinect": a motion sensor's state, players'
// identification and handedness, and its tuner, guide and visualizer.
// This platform has no such sensor: queries answer nil or false, commands
// do nothing, and sendIntentToPlay reaches an input layer without driver.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoKinectPackage : public pEngine::PluginPackage {
public:
    PeltoKinectPackage();
};
