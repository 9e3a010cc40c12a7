#pragma once

// GestureManager: one per player. It accumulates the player's raw input
// (button downs and ups, pointer moves, wheel, sticks, motion) into an
// InputState, and once per update asks every allowed gesture registered
// for the player's current input type whether it happened, reporting each
// detection to its listener at once. Every registration leaves its gesture
// id blocked until AllowGesture. The manager owns the gestures registered
// with it.
//
//   GestureManager manager(0, kInputTouch, 4);
//   manager.RegisterGesture(kInputTouch, new GestureButtonPressed(0, 7, 21));
//   manager.AllowGesture(7, true);
//   manager.OnButtonDown(21);
//   listener.Update();  // reports gesture 7 to the listener

#include <map>
#include <memory>
#include <vector>

#include "Common/pEngine/Core/Math.h"
#include "Common/pEngine/Core/TimeCounter.h"
#include "Common/pEngine/Game/InputState.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AbstractGesture;
class GestureListener;

class GestureManager {
public:
    // Pointer and motion samples are kept for this many per history second.
    static constexpr u32 kSamplesPerSecond = 100;
    // At most one sample per this many seconds.
    static constexpr float kSampleInterval = 0.01f;
    // A motion component beyond this makes motion active.
    static constexpr float kMotionThreshold = 1.5f;

    GestureManager(u32 player, u32 inputType, u32 historySeconds);
    ~GestureManager();
    GestureManager(const GestureManager&) = delete;
    GestureManager& operator=(const GestureManager&) = delete;

    // Takes the gesture (null is refused) and blocks its id.
    void RegisterGesture(u32 inputType, AbstractGesture* gesture);
    // Only for registered ids; others are refused with a warning.
    void AllowGesture(u32 id, bool allowed);
    // An id never seen is entered as blocked.
    bool IsGestureAllowed(u32 id);
    // The ids AllowGesture takes: those registered on any input type (and
    // those IsGestureAllowed has entered).
    bool IsGestureRegistered(u32 id) const { return mAllowed.count(id) != 0; }
    // A fresh, zeroed state; motion and pointer recording off.
    void ResetInputState();

    // Button ids 0-47; others are refused with a warning.
    void OnButtonDown(u32 button);
    void OnButtonUp(u32 button);
    void PointerMoveCallBack(const pEngine::Vector2& position, const pEngine::Vector3&, const pEngine::Vector3&);
    void WheelCallBack(float delta);
    void StickCallBack(u32 stick, float x, float y);
    void MotionCallBack(const pEngine::Vector3& sample);

    // Asks every allowed gesture of the current input type, in registration
    // order, and reports each detection.
    void CheckGestures();
    // The check, then the clearing of the per-update input.
    void Update();

    void SetInputType(u32 inputType) { mInputType = inputType; }
    u32 GetInputType() const { return mInputType; }
    void SetPointerRecording(bool recording) { mPointerRecording = recording; }
    bool IsPointerRecording() const { return mPointerRecording; }
    bool IsMotionActive() const { return mMotionActive; }
    void SetListener(GestureListener* listener) { mListener = listener; }
    GestureListener* GetListener() const { return mListener; }
    // The data of the last reported gesture; zero before any.
    pEngine::Vector3 GetLastGestureData() const;
    u32 GetHistoryDuration() const { return mHistorySeconds; }
    void SetHistoryDuration(u32 seconds) { mHistorySeconds = seconds; }
    u32 GetPlayer() const { return mPlayer; }
    const InputState& GetInputState() const { return *mInputState; }

private:
    // The most samples a history keeps.
    size_t GetHistoryBound() const;
    ButtonState* FindButton(u32 button, const char* operation);

    u32 mPlayer;
    bool mMotionActive = false;
    bool mPointerRecording = false;
    pEngine::TimeCounter mSampleTimer;
    pEngine::TimeCounter mClock;
    u32 mHistorySeconds;
    u32 mInputType;
    std::map<u32, std::vector<AbstractGesture*>> mGestures;
    std::map<u32, bool> mAllowed;
    std::unique_ptr<InputState> mInputState;
    AbstractGesture* mLastGesture = nullptr;
    GestureListener* mListener = nullptr;
    // Every registered gesture once.
    std::vector<std::unique_ptr<AbstractGesture>> mOwned;
};
