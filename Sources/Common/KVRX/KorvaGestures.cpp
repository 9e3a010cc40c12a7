/*
 * Scores an input state for four pointer gestures, giving 1 when the gesture is seen and 0 when it
 * is not. Each check compares the pointer with a position kept from an earlier check, so a result
 * depends on the checks that ran before it. The drag and the flick also divide by the last frame
 * time and need it above 0. A clone copies the gesture's data but none of its tracking, so it
 * starts with no hold under way.
 */
#include "Common/KVRX/KorvaGestures.h"

#include <cmath>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"

namespace {

// application.getLastFrameTime as a number; 0 when it is none.
float LastFrameTime() {
    OVXX::AIVariable result;
    // With no result the time is 0, which sends the drag and the flick down their branch for an
    // unusable frame time.
    if (pEngine::CallEngine(ScriptAPI::Slot::application_getLastFrameTime, 0, nullptr, &result) < 1) {
        return 0.0f;
    }
    return result.ToNumber();
}

// Within the drift in x and in y; never for a NaN or infinite pointer.
bool IsWithin(const pEngine::Vector2& a, const pEngine::Vector2& b, float drift) {
    return std::fabs(a.x - b.x) <= drift && std::fabs(a.y - b.y) <= drift;
}

}  // namespace

float GesturePowerPunctualLaunchTapped::CheckGesture(const InputState& state) {
    const u32 button = GetButton();
    if (state.GetButton(button).pressed) {
        // The base class is not called for a state with a press; it is asked only from the states
        // that follow.
        mPressPosition = state.pointer;
        return 0.0f;
    }
    if (GestureButtonTapped::CheckGesture(state) != 1.0f) {
        return 0.0f;
    }
    const ButtonState& next = state.GetButton(button + 1);
    if (next.pressed || next.released) {
        return 0.0f;
    }
    if (!IsWithin(state.pointer, mPressPosition, kMaxDrift)) {
        return 0.0f;
    }
    pEngine::Log(pEngine::kLogDebug, pEngine::kLogInput, __FILE__, "", __LINE__,
                 "GesturePowerPunctualLaunchTapped::CheckGesture(). return=1.");
    return 1.0f;
}

std::unique_ptr<AbstractGesture> GesturePowerPunctualLaunchTapped::Clone() const {
    auto clone = std::make_unique<GesturePowerPunctualLaunchTapped>(GetPlayer(), GetButton(), GetTimeLimit());
    clone->mData = mData;
    return clone;
}

float GestureCameraDrag::CheckGesture(const InputState& state) {
    if (mButton != kAnyButton && !state.GetButton(mButton).down) {
        mTracking = false;
        return 0.0f;
    }
    if (mTracking) {
        const float dt = LastFrameTime();
        if (dt > 0.0f) {
            // A pointer going from 0.50 to 0.52 in 0.02 s has a velocity of 1.0; with a scale of
            // 0.7 the data becomes -0.7.
            const pEngine::Vector2 velocity = (state.pointer - mLastPointer) / dt;
            mData.x = -velocity.x * mScale.x;
            mData.y = -velocity.y * mScale.y;
        } else {
            mData.x = 0.0f;
            mData.y = 0.0f;
        }
    } else {
        mTracking = true;
        mData = pEngine::Vector3{};
    }
    mLastPointer = state.pointer;
    return 1.0f;
}

std::unique_ptr<AbstractGesture> GestureCameraDrag::Clone() const {
    auto clone = std::make_unique<GestureCameraDrag>(GetPlayer(), mButton, pEngine::Vector2{kCloneScaleX, kCloneScaleY});
    clone->mData = mData;
    return clone;
}

float GesturePowerDirBeginHeld::CheckGesture(const InputState& state) {
    if (!state.GetButton(mButton).down) {
        mTracking = false;
        return 0.0f;
    }
    if (!mTracking) {
        mTracking = true;
        mTimer.Reset();
        mAnchor = state.pointer;
        return 0.0f;
    }
    if (!IsWithin(state.pointer, mAnchor, kMaxDrift)) {
        // Dropping the hold, not shifting the anchor, makes the next check with the button down
        // take a new anchor and restart the timer.
        mTracking = false;
        return 0.0f;
    }
    return mTimer.GetElapsed() > mDuration ? 1.0f : 0.0f;
}

std::unique_ptr<AbstractGesture> GesturePowerDirBeginHeld::Clone() const {
    auto clone = std::make_unique<GesturePowerDirBeginHeld>(GetPlayer(), mButton, mDuration);
    clone->mData = mData;
    return clone;
}

float GesturePowerDirQTESwiped::CheckGesture(const InputState& state) {
    if (!state.GetButton(mButton).down) {
        mTracking = false;
        return 0.0f;
    }
    if (!mTracking) {
        mTracking = true;
        mLastPointer = state.pointer;
        return 0.0f;
    }
    const float dt = LastFrameTime();
    const pEngine::Vector2 delta = state.pointer - mLastPointer;
    // Moved on before the frame time is tested, so the distance of a check without a usable time
    // is not added to the next one's speed.
    mLastPointer = state.pointer;
    if (!(dt > 0.0f)) {
        return 0.0f;
    }
    // A move of 0.03 in 0.01 s is a speed of 3.0, seen as a flick when mSpeed is 2.
    return (delta / dt).Length() > mSpeed ? 1.0f : 0.0f;
}

std::unique_ptr<AbstractGesture> GesturePowerDirQTESwiped::Clone() const {
    auto clone = std::make_unique<GesturePowerDirQTESwiped>(GetPlayer(), mButton, mSpeed);
    clone->mData = mData;
    return clone;
}
