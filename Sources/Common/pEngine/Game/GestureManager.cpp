/*
 * Turns raw input callbacks into one InputState and lets the registered gestures examine it once
 * per update. Callbacks only record; detection and the calls to the listener happen in
 * CheckGestures, after which Update clears what lasts for a single update. Callbacks for an update
 * must therefore arrive before it. Gestures are listed per input type, while permission is kept
 * per gesture id across all types, and ownership is kept apart from both so that one gesture can
 * serve several types.
 */
#include "Common/pEngine/Game/GestureManager.h"

#include <cmath>

#include "Common/pEngine/Core/FrameworkLog.h"
#include "Common/pEngine/Game/AbstractGesture.h"
#include "Common/pEngine/Game/GestureListener.h"

#define INPUT_LOG(level, ...) pEngine::Log(level, pEngine::kLogInput, __FILE__, "", __LINE__, __VA_ARGS__)

namespace {

// Appends the sample, first dropping the oldest ones while the history
// holds the bound or more.
template <typename Sample>
void AppendSample(std::deque<Sample>& history, const Sample& sample, size_t bound) {
    // With a bound of 400, a full history drops one sample and stays at 400; after the bound is
    // lowered, the loop drops as many as needed. The empty test matters for a bound of 0, where
    // the newest sample is still kept.
    while (!history.empty() && history.size() >= bound) {
        history.pop_front();
    }
    history.push_back(sample);
}

template <typename Sample>
void Release(std::deque<Sample>& history) {
    // shrink_to_fit asks for the memory back as well; the test spares idle updates that work.
    if (!history.empty()) {
        history.clear();
        history.shrink_to_fit();
    }
}

}  // namespace

GestureManager::GestureManager(u32 player, u32 inputType, u32 historySeconds)
    : mPlayer(player), mHistorySeconds(historySeconds), mInputType(inputType) {
    ResetInputState();
}

// Defined here because deleting the owned gestures needs the complete AbstractGesture type, which
// the header only declares.
GestureManager::~GestureManager() = default;

void GestureManager::RegisterGesture(u32 inputType, AbstractGesture* gesture) {
    if (gesture == nullptr) {
        INPUT_LOG(pEngine::kLogError, "GestureManager::RegisterGesture(). No gesture given for input type %u.",
                  inputType);
        return;
    }
    INPUT_LOG(pEngine::kLogInfo, "Registering gesture %u for input type %u", gesture->GetId(), inputType);
    mGestures[inputType].push_back(gesture);
    // Registering an id again, even for another input type, blocks it again, so AllowGesture has
    // to follow the last registration.
    mAllowed[gesture->GetId()] = false;
    // The same object may be registered for several input types; owning it twice would delete it
    // twice.
    for (const std::unique_ptr<AbstractGesture>& owned : mOwned) {
        if (owned.get() == gesture) {
            return;
        }
    }
    mOwned.emplace_back(gesture);
}

void GestureManager::AllowGesture(u32 id, bool allowed) {
    const auto found = mAllowed.find(id);
    if (found == mAllowed.end()) {
        INPUT_LOG(pEngine::kLogWarning, "GestureManager::AllowGesture(). Gesture %i has not been registered. Ignoring.",
                  static_cast<i32>(id));
        return;
    }
    found->second = allowed;
}

bool GestureManager::IsGestureAllowed(u32 id) {
    return mAllowed[id];
}

// The old state is destroyed, so references from GetInputState do not survive this. The clocks run
// on, and a button held across the reset counts as up, so its later release is ignored.
void GestureManager::ResetInputState() {
    mInputState = std::make_unique<InputState>();
    mMotionActive = false;
    mPointerRecording = false;
}

ButtonState* GestureManager::FindButton(u32 button, const char* operation) {
    if (button >= InputState::kButtonCount) {
        INPUT_LOG(pEngine::kLogWarning, "GestureManager::%s(). Button %u is out of range. Ignoring.", operation, button);
        return nullptr;
    }
    return &mInputState->buttons[button];
}

void GestureManager::OnButtonDown(u32 button) {
    const float now = mClock.GetElapsed();
    INPUT_LOG(pEngine::kLogDebug, "GestureManager::OnButtonDown(). this=%p", static_cast<void*>(this));
    INPUT_LOG(pEngine::kLogDebug, "User %i: Button %i Down (time=%.3f)", static_cast<i32>(mPlayer),
              static_cast<i32>(button), static_cast<double>(now));
    ButtonState* state = FindButton(button, "OnButtonDown");
    // A repeated down is ignored, so downTime stays that of the first press and pressed is not
    // raised again.
    if (state == nullptr || state->down) {
        return;
    }
    state->pressed = true;
    state->released = false;
    state->down = true;
    state->downTime = now;
}

void GestureManager::OnButtonUp(u32 button) {
    const float now = mClock.GetElapsed();
    INPUT_LOG(pEngine::kLogDebug, "GestureManager::OnButtonUp(). this=%p", static_cast<void*>(this));
    INPUT_LOG(pEngine::kLogDebug, "User %i: Button %i Up (time=%.3f)", static_cast<i32>(mPlayer),
              static_cast<i32>(button), static_cast<double>(now));
    ButtonState* state = FindButton(button, "OnButtonUp");
    if (state == nullptr || !state->down) {
        return;
    }
    // A press and release between two checks leave only released set, with both times recorded.
    state->pressed = false;
    state->released = true;
    state->down = false;
    state->upTime = now;
}

size_t GestureManager::GetHistoryBound() const {
    // 4 seconds give 400 samples. Widening to 64 bits first keeps the product from overflowing
    // u32.
    return static_cast<size_t>(static_cast<u64>(mHistorySeconds) * kSamplesPerSecond);
}

void GestureManager::PointerMoveCallBack(const pEngine::Vector2& position, const pEngine::Vector3&,
                                         const pEngine::Vector3&) {
    INPUT_LOG(pEngine::kLogDebug, "PointerMoveCallBack : %.2f %.2f", static_cast<double>(position.x),
              static_cast<double>(position.y));
    // The history is thinned by time, but the current position below follows every move. Motion
    // samples share this timer, so a sample of one kind delays the next of the other.
    if (mPointerRecording && mSampleTimer.GetElapsed() > kSampleInterval) {
        AppendSample(mInputState->pointerHistory, position, GetHistoryBound());
        mSampleTimer.Reset();
    }
    mInputState->pointer = position;
}

void GestureManager::MotionCallBack(const pEngine::Vector3& sample) {
    // The comparison is strict and per axis: exactly 1.5 is not motion, and neither is -1.5.
    const bool moving = std::fabs(sample.x) > kMotionThreshold || std::fabs(sample.y) > kMotionThreshold ||
                        std::fabs(sample.z) > kMotionThreshold;
    if (!moving) {
        mMotionActive = false;
        return;
    }
    mMotionActive = true;
    if (mSampleTimer.GetElapsed() > kSampleInterval) {
        AppendSample(mInputState->motionHistory, sample, GetHistoryBound());
        mSampleTimer.Reset();
    }
}

void GestureManager::WheelCallBack(float delta) {
    INPUT_LOG(pEngine::kLogDebug, "User %i: wheel callback", static_cast<i32>(mPlayer));
    // Deltas are not summed; the last one before the check counts.
    mInputState->wheel = delta;
}

void GestureManager::StickCallBack(u32 stick, float x, float y) {
    if (stick >= InputState::kStickCount) {
        pEngine::Log(pEngine::kLogWarning, pEngine::kLogGeneral, __FILE__, "", __LINE__, "Ignoring stick %d",
                     static_cast<i32>(stick));
        return;
    }
    mInputState->sticks[stick] = pEngine::Vector2{x, y};
}

void GestureManager::CheckGestures() {
    mInputState->time = mClock.GetElapsed();
    // Copied, so a listener that switches the input type does not redirect the pass under way.
    const u32 inputType = mInputType;
    // By index, looking the list up again each time: a listener that
    // registers a gesture mid-pass moves nothing under the walk.
    for (size_t index = 0;; ++index) {
        // A gesture added to this list during the pass is reached by the same walk, but its id
        // starts blocked, so it is asked only if it has been allowed by then.
        const auto list = mGestures.find(inputType);
        if (list == mGestures.end() || index >= list->second.size()) {
            break;
        }
        AbstractGesture* gesture = list->second[index];
        if (!mAllowed[gesture->GetId()]) {
            continue;
        }
        // The current state: a listener may have replaced it.
        if (gesture->CheckGesture(*mInputState) == 0.0f) {
            continue;
        }
        INPUT_LOG(pEngine::kLogInfo, "GestureManager::CheckGestures(). Gesture detected for player %d: %d.",
                  static_cast<i32>(mPlayer), static_cast<i32>(gesture->GetId()));
        // Set before the listener is called, so GetLastGestureData already answers for this
        // gesture inside the callback.
        mLastGesture = gesture;
        if (mListener != nullptr) {
            mListener->OnGestureDetected(mPlayer, gesture);
        }
    }
}

void GestureManager::Update() {
    CheckGestures();
    // Taken after the check, since a listener may call ResetInputState and leave an earlier
    // reference dangling.
    InputState& state = *mInputState;
    // Both histories are kept while either source is active, so ending pointer recording during
    // motion does not drop the pointer samples yet.
    if (!mMotionActive && !mPointerRecording) {
        Release(state.motionHistory);
        Release(state.pointerHistory);
    }
    state.wheel = 0.0f;
    // Only the edges are cleared; down, the press times, sticks and pointer carry over to the next
    // update.
    for (ButtonState& button : state.buttons) {
        button.pressed = false;
        button.released = false;
    }
}

pEngine::Vector3 GestureManager::GetLastGestureData() const {
    // The manager owns the gesture until its own destruction, so the pointer stays valid. The data
    // is read from the gesture now, not saved at detection.
    return mLastGesture != nullptr ? mLastGesture->GetData() : pEngine::Vector3{};
}
