#pragma once

// A game a test owns, released when the pointer goes.

#include <memory>

#include "EngineCore/HighLevel/Game/Game.h"

struct GameDeleter {
    void operator()(Game* game) const { game->Release(); }
};
using GamePtr = std::unique_ptr<Game, GameDeleter>;
