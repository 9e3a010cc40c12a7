/*
 * Maps the X server's touch ids onto a fixed set of finger slots and fills the event for each step
 * of a touch. Begin claims a slot, Update and End find it by the touch id, and End frees it.
 */
#include "Platform/PlatformXITouches.h"

#include <cmath>

namespace Platform {

int32_t XITouches::Find(uint32_t touch) const {
    for (uint32_t i = 0; i < kFingers; ++i) {
        if (mUsed[i] && mTouch[i] == touch) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void XITouches::Fill(int32_t type, int32_t finger, double x, double y, WindowHandle window, Event* out) {
    *out = Event();
    out->domain = kDomainScreen;
    out->code = type;
    // A cast alone would round toward zero: -0.5 becomes -1 here, left of the window, and not 0.
    out->position[0] = static_cast<int32_t>(std::floor(x));
    out->position[1] = static_cast<int32_t>(std::floor(y));
    out->touchId = finger;
    out->window = window;
}

bool XITouches::Begin(uint32_t touch, double x, double y, WindowHandle window, uint32_t standInFingers, Event* out) {
    // Refusing an id already held keeps one touch from taking two slots.
    if (standInFingers > 0 || Find(touch) >= 0) {
        return false;
    }
    for (uint32_t i = 0; i < kFingers; ++i) {
        if (!mUsed[i]) {
            mUsed[i] = true;
            mTouch[i] = touch;
            ++mLive;
            Fill(kScreenTouchDown, static_cast<int32_t>(i), x, y, window, out);
            return true;
        }
    }
    return false;
}

bool XITouches::Update(uint32_t touch, double x, double y, WindowHandle window, Event* out) {
    const int32_t finger = Find(touch);
    if (finger < 0) {
        return false;
    }
    Fill(kScreenTouchMove, finger, x, y, window, out);
    return true;
}

bool XITouches::End(uint32_t touch, double x, double y, WindowHandle window, Event* out) {
    const int32_t finger = Find(touch);
    if (finger < 0) {
        return false;
    }
    // The old touch id stays in mTouch; Find passes over it because it tests mUsed first.
    mUsed[finger] = false;
    --mLive;
    Fill(kScreenTouchUp, finger, x, y, window, out);
    return true;
}

}  // namespace Platform
