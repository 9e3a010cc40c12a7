#pragma once

// Game: the operations and state the kernel uses to run and draw a game.

#include "EngineCore/LowLevel/Core/Types.h"

class GamePlayer;

class Game {
public:
    // Engine options read by the kernel and the client.
    static constexpr u32 kOptionFullScreen = 0;
    static constexpr u32 kOptionScreenOrientation = 12;
    static constexpr u32 kOptionRenderingEnabled = 25;
    static constexpr u32 kOptionStereoMode = 30;
    static constexpr u32 kOptionStereoMaskA = 31;
    static constexpr u32 kOptionStereoMaskB = 32;
    static constexpr u32 kOptionRenderHook = 35;

    // Engine events broadcast to native plug-ins around rendering.
    static constexpr u32 kEventRenderBegin = 0x7D99BEB9u;
    static constexpr u32 kEventRenderEnd = 0x5ECCBEF5u;

    virtual ~Game() = default;

    virtual void AddReference() {}
    virtual void Release() {}

    virtual bool IsRunning() const { return false; }
    virtual bool IsPaused() const { return false; }
    virtual bool Update() { return true; }
    virtual void Stop() {}
    virtual void Pause() {}
    virtual void Resume() {}

    virtual u32 GetOption(u32 option) const {
        (void)option;
        return 0;
    }
    // With notify, the value is also applied to the engine's services.
    virtual void SetOption(u32 option, u32 value, bool notify) {
        (void)option;
        (void)value;
        (void)notify;
    }

    virtual u32 GetUserCount() const { return 0; }
    virtual GamePlayer* GetUserAt(u32 index) {
        (void)index;
        return nullptr;
    }

    // Full-screen movie: a name (null or empty when none) and its object.
    virtual const char* GetMovieName() const { return nullptr; }
    virtual void* GetMovie() { return nullptr; }

    virtual void* GetScreenOverlay(u32 index) {
        (void)index;
        return nullptr;
    }
    virtual bool GetScreenOverlayFlag() const { return false; }

    // Sleeps to keep the minimum frame time and accumulates frame times.
    virtual void StepFrameTime() {}
    virtual void BroadcastEngineEvent(u32 event) { (void)event; }
};
