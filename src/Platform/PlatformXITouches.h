#pragma once

// The windowed host's touches from the X server (XInput 2 touch events of
// a direct-touch device), headless: the X touch ids are sequence numbers,
// so each live touch takes the lowest free finger id and frees it at its
// end. As many fingers as the input device has touch slots; a further
// touch is ignored until one ends, and so is a touch that begins while the
// mouse stand-in holds fingers (their ids would clash). Positions are
// window pixels, rounded down as the core pointer events give them.
//
// Core pointer events while a touch is live are the server's emulation of
// it (they carry no flag): they do not reach the mouse stand-in, unless
// the stand-in already holds a button of its own.

#include <cstdint>

#include "Platform/PlatformEvents.h"

namespace Platform {

class XITouches {
public:
    static constexpr uint32_t kFingers = 8;

    // Each fills out with the touch event to post: down, move, up. False
    // (nothing to post) for a touch ignored or unknown.
    bool Begin(uint32_t touch, double x, double y, WindowHandle window, uint32_t standInFingers, Event* out);
    bool Update(uint32_t touch, double x, double y, WindowHandle window, Event* out);
    bool End(uint32_t touch, double x, double y, WindowHandle window, Event* out);

    // Whether a core pointer event goes to the mouse stand-in.
    bool PassesPointer(uint32_t standInFingers) const { return mLive == 0 || standInFingers > 0; }

    uint32_t GetLive() const { return mLive; }

private:
    int32_t Find(uint32_t touch) const;
    static void Fill(int32_t type, int32_t finger, double x, double y, WindowHandle window, Event* out);

    bool mUsed[kFingers] = {};
    uint32_t mTouch[kFingers] = {};  // the X touch id of each used finger
    uint32_t mLive = 0;
};

}  // namespace Platform
