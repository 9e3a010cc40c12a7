#pragma once

// GameTimers: how long the player has played, as three stopwatches on the
// framework clock: the in-game time (running, mini-game and cut-scene), the
// cut-scene time and the mini-game time. The game phase starts and stops
// them. One for the program, made on first use and never destroyed or
// reset: the readings add up over every game of the process.
//
//   GameTimers::GetInstance()->OnGamePhaseChanged(KorvaGameContext::kGamePhaseRunning);
//   float played = GameTimers::GetInstance()->GetElapsedInGameTime();

#include "Common/pEngine/Core/TimeCounter.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GameTimers {
public:
    static GameTimers* GetInstance();

    // All three paused at 0.
    GameTimers();
    virtual ~GameTimers() = default;
    GameTimers(const GameTimers&) = delete;
    GameTimers& operator=(const GameTimers&) = delete;

    // Running, game over and paused stop the cut-scene counter; menu,
    // loading and unknown phases change nothing.
    void OnGamePhaseChanged(u32 phase);

    float GetElapsedInGameTime() const { return mInGame.GetElapsed(); }
    float GetElapsedCutSceneTime() const { return mCutScene.GetElapsed(); }
    float GetElapsedMiniGameTime() const { return mMiniGame.GetElapsed(); }

private:
    pEngine::TimeCounter mInGame;
    pEngine::TimeCounter mCutScene;
    pEngine::TimeCounter mMiniGame;
};
