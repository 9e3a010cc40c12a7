#pragma once

// The script package "peltoBusiness": statistics events for the game
// engine's statistics logger, the offer-wall advertisers of its collection,
// the system notifications' switch, and isQrtEnable, which answers that QRT
// is off here.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoBusinessPackage : public pEngine::PluginPackage {
public:
    PeltoBusinessPackage();
};
