/*
 * Turns game phases into pauses and resumes of three counters that start paused. Each phase with a
 * case sets only the counters it names, and the others keep their state.
 */
#include "Common/KVRX/GameTimers.h"

#include "Common/KVRX/KorvaGameContext.h"

GameTimers* GameTimers::GetInstance() {
    // The pointer is never deleted, so the counters stay usable until the process ends.
    static GameTimers* instance = new GameTimers();
    return instance;
}

GameTimers::GameTimers() {
    mInGame.Pause();
    mMiniGame.Pause();
    mCutScene.Pause();
}

// Pausing a paused counter and resuming a running one keep its reading, so
// the previous phase does not matter.
void GameTimers::OnGamePhaseChanged(u32 phase) {
    // Running, then paused, then running again adds just the two running spans to the in-game
    // time.
    switch (phase) {
        case KorvaGameContext::kGamePhaseRunning:
            mInGame.Resume();
            mMiniGame.Pause();
            mCutScene.Pause();
            break;
        case KorvaGameContext::kGamePhaseMiniGame:
            mMiniGame.Resume();
            mInGame.Resume();
            break;
        case KorvaGameContext::kGamePhaseGameOver:
        case KorvaGameContext::kGamePhasePaused:
            mInGame.Pause();
            mMiniGame.Pause();
            mCutScene.Pause();
            break;
        case KorvaGameContext::kGamePhaseCutscene:
            mCutScene.Resume();
            mInGame.Resume();
            break;
        default:
            break;
    }
}
