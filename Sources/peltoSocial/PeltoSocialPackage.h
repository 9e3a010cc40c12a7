#pragma once

// The script package "peltoSocial": achievements, leaderboards, the
// publisher's rewards and news hooks, rating and player statistics. Each
// call looks the social driver up on the running game engine and forwards
// to it; without a driver it answers a fixed default.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoSocialPackage : public pEngine::PluginPackage {
public:
    PeltoSocialPackage();
};
