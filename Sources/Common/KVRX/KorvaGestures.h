#pragma once

// The game's own gestures: the tap that launches a punctual power, the
// camera drag, the still hold that begins a directional power and the
// flick of its quick-time event.

#include "Common/pEngine/Core/Math.h"
#include "Common/pEngine/Core/TimeCounter.h"
#include "Common/pEngine/Game/AbstractGesture.h"

// Gesture ids the game's scripts receive.
enum KorvaGestureId : u32 {
    kGestureNone = 0,
    kGesturePowerPointLaunch = 1,
    kGesturePowerDirBegin = 2,
    kGesturePowerDirLaunch = 3,
    kGesturePowerDirQTE = 4,
    kGesturePowerDirCancel = 5,
    kGesturePowerCooldown = 6,
    kGesturePowerTrailBegin = 7,
    kGesturePowerTrailLaunch = 8,
    kGesturePowerTrailEnd = 9,
    kGesturePowerMiniGame = 10,
    kGestureArcaneFire = 11,
    kGestureArcaneWater = 12,
    kGestureArcaneEarth = 13,
    kGestureArcaneAir = 14,
    kGestureArcanePrevious = 15,
    kGestureArcaneNext = 16,
    kGestureArcane1 = 17,
    kGestureArcane2 = 18,
    kGestureMoveTarget = 19,
    kGestureRotateCamera = 20,
    // Every finger lifted: gives the camera back (the scripts have no name
    // for it).
    kGestureCameraRelease = 21,
    kGestureSpinCamera = 22,
    kGestureStart = 23,
    kGesturePause = 24,
    kGestureCheatReload = 25,
    kGestureDebug = 26,
    kGestureSkipCutscene = 27,
    kGestureLaunchMinigame = 28,
};

// A tap that does not move (0.05 in x and in y at most) and is not part of
// a two-finger touch (the next button neither went down nor up in the
// interval). Its press position is taken when the press is seen.
class GesturePowerPunctualLaunchTapped : public GestureButtonTapped {
public:
    static constexpr float kMaxDrift = 0.05f;

    GesturePowerPunctualLaunchTapped(u32 player, u32 button, float timeLimit)
        : GestureButtonTapped(player, kGesturePowerPointLaunch, button, timeLimit) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;

private:
    pEngine::Vector2 mPressPosition{};
};

// Detected at every check while its button is down (always with button
// 255): the data is the pointer's velocity times minus the scale, zero at
// the first check of a hold and whenever the frame time is not above 0.
class GestureCameraDrag : public AbstractGesture {
public:
    static constexpr u32 kAnyButton = 255;
    // A clone's scale.
    static constexpr float kCloneScaleX = 0.7f;
    static constexpr float kCloneScaleY = 0.5f;

    GestureCameraDrag(u32 player, u32 button, pEngine::Vector2 scale)
        : AbstractGesture(player, kGestureRotateCamera), mButton(button), mScale(scale) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }
    pEngine::Vector2 GetScale() const { return mScale; }

private:
    pEngine::Vector2 mLastPointer{};
    u32 mButton;
    bool mTracking = false;
    pEngine::Vector2 mScale;
};

// The finger held within 0.05 of where the hold began for more than the
// duration; detected at every check from then until it moves or lifts.
class GesturePowerDirBeginHeld : public AbstractGesture {
public:
    static constexpr float kMaxDrift = 0.05f;

    GesturePowerDirBeginHeld(u32 player, u32 button, float duration)
        : AbstractGesture(player, kGesturePowerDirBegin), mButton(button), mDuration(duration) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }
    float GetDuration() const { return mDuration; }

private:
    u32 mButton;
    float mDuration;
    pEngine::TimeCounter mTimer;
    pEngine::Vector2 mAnchor{};
    bool mTracking = false;
};

// A flick while the button is held: the pointer's speed since the last
// check above the given speed. Never with a frame time not above 0.
class GesturePowerDirQTESwiped : public AbstractGesture {
public:
    GesturePowerDirQTESwiped(u32 player, u32 button, float speed)
        : AbstractGesture(player, kGesturePowerDirQTE), mButton(button), mSpeed(speed) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }
    float GetSpeed() const { return mSpeed; }

private:
    pEngine::Vector2 mLastPointer{};
    u32 mButton;
    bool mTracking = false;
    float mSpeed;
};
