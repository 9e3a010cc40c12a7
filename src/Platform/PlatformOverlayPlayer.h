#pragma once

// The full-screen overlay movie player under the movie player: a
// multimedia renderer that plays a file in a window of the game's window
// group. This host has none: connecting fails and nothing else is done. A
// layer for a platform with such a renderer derives from it; tests install
// their own.

#include <cstdint>

namespace Platform {

class OverlayPlayer {
public:
    virtual ~OverlayPlayer() = default;

    // Connects to the renderer; false when none answers.
    virtual bool Connect();
    virtual void Disconnect();
    // A playback context of that name and permission mode; false when
    // refused.
    virtual bool CreateContext(const char* name, uint32_t mode);
    virtual void DestroyContext();
    // Asks for the renderer's state events of the named context; false
    // when none will come.
    virtual bool RequestEvents(const char* contextName);
    virtual void StopEvents();
    // Attaches an output ("video", "audio"); its id, or -1 when refused.
    virtual int32_t AttachOutput(const char* url, const char* type);
    virtual void DetachOutput(int32_t id);
    // Attaches the input ("track"); 0 on success, as play does.
    virtual int32_t AttachInput(const char* url, const char* type);
    virtual int32_t Play();
    virtual void Stop();
    // 1000 is normal speed, 0 paused.
    virtual void SetSpeed(int32_t speed);
    // The game's screen window, whose group the overlay joins.
    virtual uint64_t GetScreenWindow();
};

// The process's overlay player: the one installed, else this host's.
OverlayPlayer* GetOverlayPlayer();
// Null puts this host's back.
void SetOverlayPlayer(OverlayPlayer* player);

}  // namespace Platform
