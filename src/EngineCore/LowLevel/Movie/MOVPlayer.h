#pragma once

// MOVPlayer: the overlay movie player.

class MOVPlayer {
public:
    virtual ~MOVPlayer() = default;
    // The player's current frame, or null.
    virtual void* GetCurrentFrame() { return nullptr; }
};
