#pragma once

// The script package "korvaGame": the game phase, each player's power
// states and player count, the play timers, the bolt renderers' clearing,
// and the platform model's answers (OS type, a player's input).
//
// Without a running game engine the phase reads as the menu, power states
// and player counts are not stored, and the timers still answer.

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaGamePackage : public pEngine::PluginPackage {
public:
    KorvaGamePackage();
};
