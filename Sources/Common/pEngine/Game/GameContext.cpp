/*
 * Copies the parameters into the context as given, without checking one count against the other,
 * and logs them; the engine pointer is not owned.
 */
#include "Common/pEngine/Game/GameContext.h"

#include "Common/pEngine/Core/FrameworkLog.h"

GameContext::GameContext(GameContextParameters parameters)
    : m_pGameEngine(parameters.m_pGameEngine),
      m_iMaxPlayerCount(parameters.m_iMaxPlayerCount),
      m_iCurrentPlayerCount(parameters.m_iCurrentPlayerCount) {
    // The casts match the arguments to %p and %d.
    pEngine::Log(pEngine::kLogInfo, pEngine::kLogGame, __FILE__, "", __LINE__,
                 "Creating GameContext. m_pGameEngine=%p, m_iMaxPlayerCount=%d, m_iCurrentPlayerCount=%d",
                 static_cast<void*>(m_pGameEngine), static_cast<i32>(m_iMaxPlayerCount),
                 static_cast<i32>(m_iCurrentPlayerCount));
}
