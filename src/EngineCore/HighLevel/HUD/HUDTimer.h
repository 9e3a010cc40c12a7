#pragma once

// HUDTimer: starts its action every tick time while running. Owned by its
// HUDTree, which advances it in HUDTree::Update. Main thread only.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class HUDAction;
class HUDTree;

class HUDTimer {
public:
    static constexpr u32 kFlagRunning = 0x1;
    static constexpr u32 kFlagPaused = 0x2;

    // Registers the timer's token.
    HUDTimer();
    ~HUDTimer();
    HUDTimer(const HUDTimer&) = delete;
    HUDTimer& operator=(const HUDTimer&) = delete;

    // Starting a paused timer resumes it; a stopped one starts from 0.
    void Start() {
        if ((flags & kFlagPaused) == 0) {
            elapsed = 0.0f;
        }
        flags = (flags | kFlagRunning) & ~kFlagPaused;
    }
    void Pause() { flags = (flags & ~kFlagRunning) | kFlagPaused; }
    void Stop() { flags &= ~(kFlagRunning | kFlagPaused); }
    bool IsRunning() const { return (flags & kFlagRunning) != 0; }

    // Advances a running timer; true on a tick, which restarts it from 0
    // (at most one tick per call, the excess dropped).
    bool Update(float dt) {
        if ((flags & kFlagRunning) == 0) {
            return false;
        }
        elapsed += dt;
        if (elapsed >= tickTime) {
            elapsed = 0.0f;
            return true;
        }
        return false;
    }

    float elapsed = 0.0f;
    u32 flags = 0;
    float tickTime = 1.0f;
    HUDAction* action = nullptr;  // not owned
    HUDTree* tree = nullptr;
};
