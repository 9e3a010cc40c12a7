#pragma once

// The current user of a script test host with its HUD tree, for the hud
// family's benchmarks.

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "support/ScriptTestHost.h"

namespace bench_hud {

// The game's current user (added when the game has none) once it has a
// HUD tree; null when either cannot be made.
inline GamePlayer* CurrentUserWithTree(ScriptTestHost& host) {
    Game* game = host.GetGame();
    GamePlayer* user = game->GetPlayer(game->GetCurrentUserId());
    if (user == nullptr) {
        user = host.AddUser(game->GetCurrentUserId());
    }
    if (user == nullptr || (user->hudTree == nullptr && !user->CreateHUDTree())) {
        return nullptr;
    }
    return user;
}

}  // namespace bench_hud
