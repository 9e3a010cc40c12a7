#pragma once

// The windowed host's mouse stand-in for multi-finger touches, where the
// display gives no touch events: the left button is one finger (id 0),
// the right button two fingers (ids 0 and 1) and the middle button three
// (ids 0, 1 and 2), side by side kSpread pixels apart around the pointer,
// moving with it. The wheel, while the right or middle button is down,
// spreads the fingers (up) or draws them together (down) by kSpreadStep,
// for pinches. One button at a time: others are ignored until it is up.

#include <cstdint>

#include "Platform/PlatformEvents.h"

namespace Platform {

class PointerTouches {
public:
    static constexpr int32_t kSpread = 80;
    static constexpr int32_t kSpreadStep = 10;
    static constexpr int32_t kMinSpread = 10;
    static constexpr int32_t kMaxSpread = 400;
    static constexpr uint32_t kMaxEvents = 3;

    // X button numbers.
    enum Button : uint32_t { kLeft = 1, kMiddle = 2, kRight = 3, kWheelUp = 4, kWheelDown = 5 };

    // Each fills out (kMaxEvents) with the touch events to post and
    // returns their count.
    uint32_t Press(uint32_t button, int32_t x, int32_t y, WindowHandle window, Event* out);
    uint32_t Move(int32_t x, int32_t y, WindowHandle window, Event* out);
    uint32_t Release(uint32_t button, int32_t x, int32_t y, WindowHandle window, Event* out);

    uint32_t GetFingers() const { return mFingers; }

private:
    uint32_t Fill(int32_t type, int32_t x, int32_t y, WindowHandle window, Event* out) const;

    uint32_t mButton = 0;   // the button held, 0 none
    uint32_t mFingers = 0;  // its fingers
    int32_t mSpread = kSpread;
    int32_t mX = 0;
    int32_t mY = 0;
};

}  // namespace Platform
