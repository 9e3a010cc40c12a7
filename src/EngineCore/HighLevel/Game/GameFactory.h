#pragma once

// GameFactory: the list of loaded games.

#include "EngineCore/LowLevel/Core/Types.h"

class Game;

class GameFactory {
public:
    virtual ~GameFactory() = default;

    virtual u32 GetGameCount() const { return 0; }
    virtual Game* GetGameAt(u32 index) {
        (void)index;
        return nullptr;
    }
    // Releases and removes every game.
    virtual void DestroyGames() {}
};
