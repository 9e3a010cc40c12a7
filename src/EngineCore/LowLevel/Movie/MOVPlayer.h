#pragma once

// MOVPlayer: the kernel's movie player. Full-screen movies play either
// through the platform's overlay player or as movie resources the engine
// decodes. The defaults are neutral: no overlay player, nothing opens.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class MOVMovie;

class MOVPlayer {
public:
    // Indexes of the flag bytes.
    static constexpr u32 kFlagUsesOverlay = 0;
    static constexpr u32 kFlagOverlayRunning = 1;

    virtual ~MOVPlayer() = default;
    // The player's current frame, or null.
    virtual void* GetCurrentFrame() { return nullptr; }

    // [0] movies play through the platform overlay player, [1] an overlay
    // movie is running.
    const u8* GetFlags() const { return mFlags; }
    bool UsesOverlay() const { return mFlags[kFlagUsesOverlay] != 0; }
    bool IsOverlayRunning() const { return mFlags[kFlagOverlayRunning] != 0; }

    // True while the platform overlay movie exists.
    virtual bool IsOverlayPlaying() const { return false; }
    // Plays a movie file through the platform overlay player.
    virtual bool PlayOverlay(const String& name) {
        (void)name;
        return false;
    }
    // Stops and destroys the overlay movie.
    virtual void StopOverlay() {}
    // Speed 0 or normal.
    virtual void SetOverlayPaused(bool paused) { (void)paused; }

    // The movie resource of that path, found or loaded, with a reference
    // for the caller; null when there is none.
    virtual MOVMovie* LoadMovie(const String& path) {
        (void)path;
        return nullptr;
    }
    // A movie opened from a name or URL, with a reference for the caller;
    // null when it cannot be opened.
    virtual MOVMovie* OpenMovie(const String& name) {
        (void)name;
        return nullptr;
    }
    // Called by each game every frame and at its reset.
    virtual void Update() {}
    virtual void StopAll() {}

protected:
    u8 mFlags[2] = {0, 0};
};
