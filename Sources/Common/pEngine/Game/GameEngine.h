#pragma once

// GameEngine: the root object of the framework while a game runs. The
// plug-in creates the game's engine when a game starts, updates it every
// frame, renders after the scene is drawn and finalises and destroys it
// when the game stops. One at a time: the newest is the instance.

#include "Common/pEngine/Core/Result.h"

class GameEngine {
public:
    GameEngine() { sInstance = this; }
    virtual ~GameEngine() {
        if (sInstance == this) {
            sInstance = nullptr;
        }
    }
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    virtual pEngine::Result Initialize() = 0;
    virtual pEngine::Result Update() = 0;
    virtual pEngine::Result Render() = 0;
    virtual pEngine::Result Finalize() = 0;

    // The running engine, or null outside a game run.
    static GameEngine* GetInstance() { return sInstance; }

private:
    static inline GameEngine* sInstance = nullptr;
};
