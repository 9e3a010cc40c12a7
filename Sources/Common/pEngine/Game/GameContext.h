#pragma once

// GameContext: the game as the framework sees it: its player counts, and
// the receiver of input and sign-in notifications. The game's engine makes
// its own subclass; the engine owns it.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GameEngine;

struct GameContextParameters {
    GameEngine* m_pGameEngine = nullptr;
    u32 m_iMaxPlayerCount = 2;
    u32 m_iCurrentPlayerCount = 0;
};

class GameContext {
public:
    explicit GameContext(GameContextParameters parameters);
    virtual ~GameContext() = default;
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    virtual bool IsInGame() = 0;
    virtual bool IsInMenu() = 0;
    virtual void OnInputTypeChanged(u32 player, u32 inputType) = 0;
    // Feedback from an input device.
    virtual void OnInputFeedback(u32 first, u32 second, u32 third) = 0;
    virtual void OnDeviceStatusChanged(u32 inputType, i32 inputIndex, u32 status, u32 extra) = 0;
    virtual void OnUserSignInStatusChanged(u32 player, i32 status) = 0;

    GameEngine* GetGameEngine() const { return m_pGameEngine; }
    u32 GetMaxPlayerCount() const { return m_iMaxPlayerCount; }
    u32 GetCurrentPlayerCount() const { return m_iCurrentPlayerCount; }
    // Stored without a check.
    void SetCurrentPlayerCount(u32 count) { m_iCurrentPlayerCount = count; }

private:
    GameEngine* m_pGameEngine;
    u32 m_iMaxPlayerCount;
    u32 m_iCurrentPlayerCount;
};
