#pragma once

// GestureListener: receives one player's gesture detections. It ties the
// player's gesture manager to the game context: it makes itself the
// manager's listener, registers gestures with it and runs its update.
// Destroying a listener does not detach it, so the manager must not check
// once its listener is gone.

#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class AbstractGesture;
class GameContext;
class GestureManager;

class GestureListener {
public:
    GestureListener(u32 player, GameContext* context, GestureManager* manager);
    virtual ~GestureListener() = default;
    GestureListener(const GestureListener&) = delete;
    GestureListener& operator=(const GestureListener&) = delete;

    // Runs the manager's update: the check, then the per-update clearing.
    virtual void Update();
    virtual void OnGestureDetected(u32 player, AbstractGesture* gesture) = 0;
    virtual void OnPostureDetected(u32 player, u32 postureType, const std::vector<u32>& values) = 0;

    // The manager takes the gesture.
    void RegisterGesture(u32 inputType, AbstractGesture* gesture);

    GameContext* GetGameContext() const { return mGameContext; }
    u32 GetPlayer() const { return mPlayer; }
    GestureManager* GetGestureManager() const { return mGestureManager; }

private:
    GameContext* mGameContext;
    u32 mPlayer;
    GestureManager* mGestureManager;
};
