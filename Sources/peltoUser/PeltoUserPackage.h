#pragma once

// The script package "peltoUser": the signed-in user's name and data,
// sign-in and online state, and the platform's persistent-storage manager.
// Apart from the storage manager each call forwards to the running game
// engine's social driver; without a driver it answers nil or false.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoUserPackage : public pEngine::PluginPackage {
public:
    PeltoUserPackage();
};
