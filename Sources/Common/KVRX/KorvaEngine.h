#pragma once

// KorvaEngine: the game's engine, made by the plug-in at each game start.
// On top of the framework's engine it gives each player a gesture wrapper
// holding the game's twelve touch gestures, updates the current players'
// wrappers every frame, tells every wrapper of a game phase change, and at
// finalisation frees the framework singletons the game's packages make on
// first use.
//
//   KorvaEngine* engine = KorvaEngine::GetInstance();  // null outside a game
//   engine->SetGamePhase(KorvaGameContext::kGamePhaseRunning);

#include <memory>
#include <vector>

#include "Common/pEngine/Game/GameEngine.h"

class KorvaGameContext;
class KorvaGestureWrapper;

class KorvaEngine : public GameEngine {
public:
    // Both players' gestures are touch gestures.
    static constexpr u32 kGestureInputTouch = 5;
    static constexpr u32 kMaxPlayerCount = 2;
    // RegisterPlayerGestures for a player without a wrapper.
    static constexpr pEngine::Result kNoGestureWrapper = 1;

    KorvaEngine();
    ~KorvaEngine() override;

    pEngine::Result Initialize() override;
    pEngine::Result Update() override;
    pEngine::Result Finalize() override;
    // 2, 0, 0, 9982.
    const u32* GetVersionNumbers(u32& count) const override;
    std::unique_ptr<GameContext> CreateGameContext() override;

    // The running engine when it is the game's; else null.
    static KorvaEngine* GetInstance();

    // Stores the phase in the context, then tells every player's wrapper
    // (even when the phase is the current one).
    void SetGamePhase(i32 phase);
    // Registers the game's twelve touch gestures through the player's wrapper.
    pEngine::Result RegisterPlayerGestures(u32 player);

    // Null before Initialize has made it.
    KorvaGameContext* GetKorvaGameContext() const;
    // The wrapper of that player; null when there is none or its gesture
    // manager is gone (after Finalize).
    KorvaGestureWrapper* GetGestureWrapper(u32 player) const;
    u32 GetGestureWrapperCount() const { return static_cast<u32>(m_vKorvaGestureWrappers.size()); }

private:
    // The wrapper at that index while its gesture manager lives.
    KorvaGestureWrapper* LiveWrapperAt(size_t index) const;

    std::vector<std::unique_ptr<KorvaGestureWrapper>> m_vKorvaGestureWrappers;
};
