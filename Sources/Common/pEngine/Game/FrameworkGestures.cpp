/*
 * Tests an input snapshot for stick, pointer and wheel gestures, answering 1 when a gesture is
 * detected and 0 otherwise. Several tests also leave a detail in mData, such as a rescaled stick
 * position or a direction, which is meaningful after a detection. The stick direction and pointer
 * speed tests remember earlier calls, so their result depends on when they are called. Clone
 * rebuilds a gesture from its settings and copies mData, but not that remembered timing.
 */
#include "Common/pEngine/Game/FrameworkGestures.h"

#include <cmath>
#include <vector>

#include "Common/pEngine/Core/FrameworkLog.h"

#define GESTURE_LOG(...) pEngine::Log(pEngine::kLogInfo, pEngine::kLogGeneral, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

// A button test that kAnyButton (255) always passes.
bool ButtonHeld(const InputState& state, u32 button) {
    // The order matters: 255 is a marker and must not reach GetButton as an index.
    return button == GesturePointerMoved::kAnyButton || state.GetButton(button).down;
}

}  // namespace

float GestureStickDirection::CheckGesture(const InputState& state) {
    const pEngine::Vector2& stick = state.sticks[0];
    bool held = false;
    // The id selects the direction: 0 is positive y, 1 negative y, 2 negative x and 3 positive x.
    // Other ids are never detected.
    switch (GetId()) {
        case 0:
            held = stick.y > kThreshold;
            break;
        case 1:
            held = stick.y < -kThreshold;
            break;
        case 2:
            held = stick.x < -kThreshold;
            break;
        case 3:
            held = stick.x > kThreshold;
            break;
        default:
            return 0.0f;
    }
    const float now = mTimer.GetElapsed();
    // A held stick repeats, but only after more than mInterval. With an interval of 0.5 and a
    // detection at 1.0, a call at 1.5 still gives 0.
    if (!held || !(now - mLastDetection > mInterval)) {
        return 0.0f;
    }
    mLastDetection = now;
    return 1.0f;
}

std::unique_ptr<AbstractGesture> GestureStickDirection::Clone() const {
    auto clone = std::make_unique<GestureStickDirection>(GetPlayer(), GetId());
    clone->mData = mData;
    return clone;
}

namespace {

// The axis rescaled from the dead zone's edge; false inside the zone.
bool OutOfDeadZone(float axis, float deadZone, float& scaled) {
    // With a dead zone of 0.2 an axis of 0.6 gives 0.4 / 0.8 = 0.5, and -0.6 gives -0.5, so
    // movement starts from 0 at the edge instead of jumping. Inside the zone scaled is not
    // written.
    if (axis > deadZone) {
        scaled = (axis - deadZone) / (1.0f - deadZone);
        return true;
    }
    if (axis < -deadZone) {
        scaled = (axis + deadZone) / (1.0f - deadZone);
        return true;
    }
    return false;
}

}  // namespace

float GestureStickMoved::CheckGesture(const InputState& state) {
    // Cleared first because OutOfDeadZone leaves an axis inside the zone untouched, which would
    // keep the previous call's value.
    mData.x = 0.0f;
    mData.y = 0.0f;
    if (mStick >= InputState::kStickCount) {
        return 0.0f;
    }
    const pEngine::Vector2& stick = state.sticks[mStick];
    // Both axes are evaluated before the || below; calling the function inside it would skip y
    // whenever x had moved.
    const bool movedX = OutOfDeadZone(stick.x, mDeadZone, mData.x);
    const bool movedY = OutOfDeadZone(stick.y, mDeadZone, mData.y);
    return movedX || movedY ? 1.0f : 0.0f;
}

std::unique_ptr<AbstractGesture> GestureStickMoved::Clone() const {
    auto clone = std::make_unique<GestureStickMoved>(GetPlayer(), GetId(), mStick, mDeadZone);
    clone->mData = mData;
    return clone;
}

float GesturePointerMoved::CheckGesture(const InputState& state) {
    if (!ButtonHeld(state, mButton) || state.pointerHistory.size() < 2) {
        return 0.0f;
    }
    std::vector<pEngine::Vector2> points;
    // Two points are needed, as with a single one front and back would be the same.
    if (!ExtractControlPoints(state.pointerHistory, points) || points.size() < 2) {
        return 0.0f;
    }
    const pEngine::Vector2& oldest = points.front();
    // This is the straight line from first to last point, not the length of the path: a pointer
    // that circles back to its start measures 0.
    const float distance = pEngine::Vector2::Subtract(points.back(), oldest).Length();
    GESTURE_LOG("GesturePointerMoved : Delta : %.4f > %.4f ?", static_cast<double>(distance),
                static_cast<double>(mThreshold));
    if (!(distance > mThreshold)) {
        return 0.0f;
    }
    // Stores where the movement began, not how far it went.
    mData = pEngine::Vector3::FromVector2(oldest);
    GESTURE_LOG("GesturePointerMoved\t: Detected");
    return 1.0f;
}

std::unique_ptr<AbstractGesture> GesturePointerMoved::Clone() const {
    auto clone = std::make_unique<GesturePointerMoved>(GetPlayer(), GetId(), mButton, mThreshold);
    clone->mData = mData;
    return clone;
}

float GesturePointerInArea::CheckGesture(const InputState& state) {
    // The area is centred on the origin and its edge is outside: a width of 2 accepts x strictly
    // between -1 and 1.
    const bool inside = std::fabs(state.pointer.x) < mWidth * 0.5f && std::fabs(state.pointer.y) < mHeight * 0.5f;
    return inside ? 1.0f : 0.0f;
}

std::unique_ptr<AbstractGesture> GesturePointerInArea::Clone() const {
    auto clone = std::make_unique<GesturePointerInArea>(GetPlayer(), GetId(), mWidth, mHeight);
    clone->mData = mData;
    return clone;
}

float GesturePointerSpeed::CheckGesture(const InputState& state) {
    const float now = mTimer.GetElapsed();
    if (!ButtonHeld(state, mButton)) {
        // Releasing the button drops the reference, so the next press is not measured against a
        // position from before it.
        mHasPrevious = false;
        return 0.0f;
    }
    // A NaN sample is skipped, so it never becomes the reference.
    if (std::isnan(state.pointer.x) || std::isnan(state.pointer.y)) {
        return 0.0f;
    }
    if (!mHasPrevious) {
        mPreviousPosition = state.pointer;
        mPreviousTime = now;
        mHasPrevious = true;
        return 0.0f;
    }
    // No time since the reference: nothing to measure yet, keep it.
    const float elapsed = now - mPreviousTime;
    if (!(elapsed > 0.0f)) {
        return 0.0f;
    }
    const pEngine::Vector2 delta = pEngine::Vector2::Subtract(state.pointer, mPreviousPosition);
    const float speed = delta.Length() / elapsed;
    // A move of 0.3 in 0.1 seconds is a speed of 3, which passes a threshold of 2. mData then
    // holds only the direction, as a unit vector.
    if (mThreshold < speed) {
        mData = pEngine::Vector3::FromVector2(delta);
        mData.Normalize();
        // The next valid sample after a detection only sets a new reference, so a fast movement is
        // not detected on two samples in a row.
        mHasPrevious = false;
        return 1.0f;
    }
    // Moving the reference on makes each speed cover the latest interval rather than the whole
    // time the button is held.
    mPreviousPosition = state.pointer;
    mPreviousTime = now;
    return 0.0f;
}

std::unique_ptr<AbstractGesture> GesturePointerSpeed::Clone() const {
    auto clone = std::make_unique<GesturePointerSpeed>(GetPlayer(), GetId(), mButton, mThreshold);
    clone->mData = mData;
    return clone;
}

float GestureWheel::CheckGesture(const InputState& state) {
    // Each gesture watches one direction, and a value exactly at the threshold does not count.
    const bool turned = mPositive ? state.wheel > kThreshold : state.wheel < -kThreshold;
    return turned ? 1.0f : 0.0f;
}

std::unique_ptr<AbstractGesture> GestureWheel::Clone() const {
    auto clone = std::make_unique<GestureWheel>(GetPlayer(), GetId(), mPositive);
    clone->mData = mData;
    return clone;
}
