#include "Platform/PlatformPointerTouches.h"

namespace Platform {

uint32_t PointerTouches::Fill(int32_t type, int32_t x, int32_t y, WindowHandle window, Event* out) const {
    for (uint32_t i = 0; i < mFingers; ++i) {
        Event& event = out[i];
        event = Event();
        event.domain = kDomainScreen;
        event.code = type;
        // Centred on the pointer: one finger on it, two either side, three
        // on it and either side.
        const int32_t offset = mFingers == 2 ? (i == 0 ? -mSpread / 2 : mSpread / 2)
                                             : static_cast<int32_t>(i == 0 ? 0 : (i == 1 ? -mSpread : mSpread));
        event.position[0] = x + offset;
        event.position[1] = y;
        event.touchId = static_cast<int32_t>(i);
        event.window = window;
    }
    return mFingers;
}

uint32_t PointerTouches::Press(uint32_t button, int32_t x, int32_t y, WindowHandle window, Event* out) {
    if (button == kWheelUp || button == kWheelDown) {
        if (mFingers < 2) {
            return 0;
        }
        const int32_t spread = mSpread + (button == kWheelUp ? kSpreadStep : -kSpreadStep);
        mSpread = spread < kMinSpread ? kMinSpread : (spread > kMaxSpread ? kMaxSpread : spread);
        return Fill(kScreenTouchMove, mX, mY, window, out);
    }
    if (mButton != 0 || (button != kLeft && button != kMiddle && button != kRight)) {
        return 0;
    }
    mButton = button;
    mFingers = button == kLeft ? 1 : (button == kRight ? 2 : 3);
    mSpread = kSpread;
    mX = x;
    mY = y;
    return Fill(kScreenTouchDown, x, y, window, out);
}

uint32_t PointerTouches::Move(int32_t x, int32_t y, WindowHandle window, Event* out) {
    if (mButton == 0) {
        return 0;
    }
    mX = x;
    mY = y;
    return Fill(kScreenTouchMove, x, y, window, out);
}

uint32_t PointerTouches::Release(uint32_t button, int32_t x, int32_t y, WindowHandle window, Event* out) {
    if (mButton == 0 || button != mButton) {
        return 0;
    }
    const uint32_t count = Fill(kScreenTouchUp, x, y, window, out);
    mButton = 0;
    mFingers = 0;
    return count;
}

}  // namespace Platform
