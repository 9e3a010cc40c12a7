/*
 * Scores button gestures against one input snapshot and thins a recorded pointer history into
 * control points. Each check answers 1 for detected and 0 for not, judging from the snapshot alone
 * except for the held gesture, which remembers between calls that it has reported. Clone builds a
 * new object of the same class for the same player and id, then assigns mData, which the
 * constructor call does not receive.
 */
#include "Common/pEngine/Game/AbstractGesture.h"

#include "Common/pEngine/Core/FrameworkLog.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

#define GESTURE_LOG(level, category, ...) pEngine::Log(level, category, __FILE__, "", __LINE__, __VA_ARGS__)

float AbstractGesture::CheckGesture(const InputState&) {
    return 0.0f;
}

// Appends to points without clearing it, and leaves it untouched on failure. Nine samples with a
// count of 3 give 9 / 2 + 0.5 = 5, so samples 0 and 5 are taken and the last, 8, is added.
bool AbstractGesture::ExtractControlPoints(const std::deque<pEngine::Vector2>& history,
                                           std::vector<pEngine::Vector2>& points) const {
    const i32 count = mControlPointCount;
    if (count < 2) {
        GESTURE_LOG(pEngine::kLogError, pEngine::kLogGeneral, "Gesture cannot have less than 2 controls points");
        return false;
    }
    if (history.empty()) {
        GESTURE_LOG(pEngine::kLogError, pEngine::kLogGeneral, "Gesture control points need at least one sample");
        return false;
    }
    const size_t size = history.size();
    const float spacing = static_cast<float>(size) / static_cast<float>(count - 1) + 0.5f;
    i32 step = FloatToI32(spacing);
    // A step of 0 would keep the loop below from ending.
    if (step < 1) {
        step = 1;
    }
    i32 appended = 0;
    for (size_t index = 0; index < size; index += static_cast<size_t>(step)) {
        points.push_back(history[index]);
        ++appended;
    }
    // Also runs for short histories: two samples with a count of 5 give samples 0, 1 and 1 again,
    // so callers must not rely on getting exactly count points.
    if (appended < count) {
        points.push_back(history[size - 1]);
    }
    return true;
}

float GestureNoButton::CheckGesture(const InputState& state) {
    for (const ButtonState& button : state.buttons) {
        // A button let go in this snapshot still counts as activity.
        if (button.down || button.released) {
            return 0.0f;
        }
    }
    return 1.0f;
}

std::unique_ptr<AbstractGesture> GestureNoButton::Clone() const {
    auto clone = std::make_unique<GestureNoButton>(GetPlayer(), GetId());
    clone->mData = mData;
    return clone;
}

float GestureButtonPressed::CheckGesture(const InputState& state) {
    return state.GetButton(mButton).pressed ? 1.0f : 0.0f;
}

std::unique_ptr<AbstractGesture> GestureButtonPressed::Clone() const {
    auto clone = std::make_unique<GestureButtonPressed>(GetPlayer(), GetId(), mButton);
    clone->mData = mData;
    return clone;
}

float GestureButtonReleased::CheckGesture(const InputState& state) {
    return state.GetButton(mButton).released ? 1.0f : 0.0f;
}

std::unique_ptr<AbstractGesture> GestureButtonReleased::Clone() const {
    auto clone = std::make_unique<GestureButtonReleased>(GetPlayer(), GetId(), mButton);
    clone->mData = mData;
    return clone;
}

float GestureButtonTapped::CheckGesture(const InputState& state) {
    const ButtonState& button = state.GetButton(mButton);
    if (!button.released) {
        return 0.0f;
    }
    // Strict: a press lasting exactly the limit is no tap.
    if (button.upTime - button.downTime < mTimeLimit) {
        GESTURE_LOG(pEngine::kLogInfo, pEngine::kLogInput, "GestureButtonTapped: Gesture detected");
        return 1.0f;
    }
    GESTURE_LOG(pEngine::kLogDebug, pEngine::kLogInput, "GestureButtonTapped: Gesture NOT detected");
    return 0.0f;
}

std::unique_ptr<AbstractGesture> GestureButtonTapped::Clone() const {
    auto clone = std::make_unique<GestureButtonTapped>(GetPlayer(), GetId(), mButton, kCloneTimeLimit);
    clone->mData = mData;
    return clone;
}

float GestureButtonHeld::CheckGesture(const InputState& state) {
    const ButtonState& button = state.GetButton(mButton);
    if (!button.down) {
        // Rearms the report; a call must see the button up before another hold can score.
        mReported = false;
        return 0.0f;
    }
    if (state.time - button.downTime > mThreshold && !mReported) {
        mReported = true;
        return 1.0f;
    }
    return 0.0f;
}

std::unique_ptr<AbstractGesture> GestureButtonHeld::Clone() const {
    auto clone = std::make_unique<GestureButtonHeld>(GetPlayer(), GetId(), mButton, kCloneThreshold);
    clone->mData = mData;
    return clone;
}
