#pragma once

// The script package "peltoSystem": rating screen, background music, the
// recommended graphics configuration, screen rotation and notifications.
// This platform has no notification service and no rotation to set, so
// most functions answer fixed values.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoSystemPackage : public pEngine::PluginPackage {
public:
    PeltoSystemPackage();
};
