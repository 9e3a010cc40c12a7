#pragma once

// The framework's stick, pointer and wheel gestures. The game registers
// none of them; any program may, like any other gesture:
//
//   manager.RegisterGesture(kInputPad, new GestureStickMoved(player, 40, 0, 0.2f));
//
// Each check answers 1 (detected) or 0. Times are seconds on the framework
// clock. A NaN axis or pointer never detects.

#include <memory>

#include "Common/pEngine/Core/Math.h"
#include "Common/pEngine/Core/TimeCounter.h"
#include "Common/pEngine/Game/AbstractGesture.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

// Stick 0 pushed past 0.8 in the direction the id names: 0 up (y), 1 down,
// 2 left (x), 3 right; other ids never detect. While it is held it detects
// again each time more than 0.15 s have passed since the last detection
// (the first time: since construction).
class GestureStickDirection : public AbstractGesture {
public:
    static constexpr float kRepeatInterval = 0.15f;
    static constexpr float kThreshold = 0.8f;

    GestureStickDirection(u32 player, u32 id) : AbstractGesture(player, id) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;

private:
    float mInterval = kRepeatInterval;
    pEngine::TimeCounter mTimer;
    float mLastDetection = 0.0f;
};

// A stick out of its dead zone on either axis. The data holds each axis
// rescaled from the dead zone's edge (0) to the end of the axis (1), 0 for
// an axis inside it; z is left as it was.
class GestureStickMoved : public AbstractGesture {
public:
    // Sticks 0 and 1; any other never detects. The dead zone is below 1.
    GestureStickMoved(u32 player, u32 id, u32 stick, float deadZone)
        : AbstractGesture(player, id), mDeadZone(deadZone), mStick(stick) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetStick() const { return mStick; }
    float GetDeadZone() const { return mDeadZone; }

private:
    float mDeadZone;
    u32 mStick;
};

// The pointer history, oldest to newest sample, spans more than the
// threshold while the button is down (kAnyButton: whatever the buttons).
// The data is the oldest sample (x, y, 0).
class GesturePointerMoved : public AbstractGesture {
public:
    static constexpr u32 kAnyButton = 255;

    GesturePointerMoved(u32 player, u32 id, u32 button, float threshold)
        : AbstractGesture(player, id), mButton(button), mThreshold(threshold) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }
    float GetThreshold() const { return mThreshold; }

private:
    u32 mButton;
    float mThreshold;
};

// The pointer strictly inside the width x height rectangle centred on the
// origin.
class GesturePointerInArea : public AbstractGesture {
public:
    GesturePointerInArea(u32 player, u32 id, float width, float height)
        : AbstractGesture(player, id), mWidth(width), mHeight(height) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

private:
    float mWidth;
    float mHeight;
};

// The pointer moving faster than the threshold (units per second) while
// the button is down (kAnyButton: whatever the buttons). The first check takes
// a reference sample; each later one measures from it and, when not fast
// enough, takes the new one. A detection gives the unit direction of the
// move as (x, y, 0) and drops the reference; so does a released button.
class GesturePointerSpeed : public AbstractGesture {
public:
    static constexpr u32 kAnyButton = 255;

    GesturePointerSpeed(u32 player, u32 id, u32 button, float threshold)
        : AbstractGesture(player, id), mButton(button), mThreshold(threshold) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }
    float GetThreshold() const { return mThreshold; }

private:
    pEngine::Vector2 mPreviousPosition{};
    pEngine::TimeCounter mTimer;
    float mPreviousTime = 0.0f;
    u32 mButton;
    float mThreshold;
    bool mHasPrevious = false;
};

// The wheel turned past 0.8 since the last update, forwards (positive) or
// backwards.
class GestureWheel : public AbstractGesture {
public:
    static constexpr float kThreshold = 0.8f;

    GestureWheel(u32 player, u32 id, bool positive) : AbstractGesture(player, id), mPositive(positive) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    bool IsPositive() const { return mPositive; }

private:
    bool mPositive;
};
