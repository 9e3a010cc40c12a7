#pragma once

// KorvaGameContext: the game's context. It holds the game phase, each
// player's two power states and the name of the script model that receives
// the players' gesture events; it tells whether the game is in play or in
// a menu, and passes input and sign-in notifications to the game's scripts
// as events sent to user 0.

#include <string>
#include <vector>

#include "Common/pEngine/Game/GameContext.h"

// The states of a player's two powers, as korvaGame.setPowerState stores them.
struct PlayerPowerState {
    i32 m_iDirState = 0;
    i32 m_iTrailState = 0;
};

class KorvaGameContext : public GameContext {
public:
    enum GamePhase : i32 {
        kGamePhaseMenu = 0,
        kGamePhaseRunning = 1,
        kGamePhaseMiniGame = 2,
        kGamePhaseGameOver = 3,
        kGamePhasePaused = 4,
        kGamePhaseCutscene = 5,
        kGamePhaseLoading = 6,
    };
    // The directional power's states.
    enum PowerDirState : i32 {
        kPowerDirStateDefault = 0,
        kPowerDirStateLocking = 1,
        kPowerDirStateLocked = 2,
        kPowerDirStateRunningQTE = 3,
        kPowerDirStateRunning = 4,
        kPowerDirStateCooldown = 5,
    };
    // The trail power's states.
    enum PowerTrailState : i32 {
        kPowerTrailStateDefault = 0,
        kPowerTrailStateLocked = 1,
        kPowerTrailStateRunning = 2,
        kPowerTrailStateCooldown = 3,
    };

    // One zeroed power state record per player.
    explicit KorvaGameContext(GameContextParameters parameters);

    // Running, mini-game and cut-scene.
    bool IsInGame() override;
    // Menu, game over and paused; loading is neither.
    bool IsInMenu() override;
    void OnInputTypeChanged(u32 player, u32 inputType) override;
    void OnInputFeedback(u32 first, u32 second, u32 third) override;
    void OnDeviceStatusChanged(u32 inputType, i32 inputIndex, u32 status, u32 extra) override;
    void OnUserSignInStatusChanged(u32 player, i32 status) override;

    i32 GetGamePhase() const { return m_iGamePhase; }
    void SetGamePhase(i32 phase);

    // Null for a player beyond the maximum.
    PlayerPowerState* GetPlayerPowerState(u32 player);

    // Empty when no model receives gesture events.
    const std::string& GetGestureListenerModel() const { return m_sGestureListenerModel; }
    void SetGestureListenerModel(const std::string& model) { m_sGestureListenerModel = model; }

private:
    std::vector<PlayerPowerState> m_vPlayerPowerStates;
    std::string m_sGestureListenerModel;
    i32 m_iGamePhase = kGamePhaseMenu;
};
