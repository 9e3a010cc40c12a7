#pragma once

// AbstractGesture: a small object that looks at a player's input state once
// per check and says whether its gesture happened (any confidence but 0).
// It carries its player, its gesture id and a data vector that the
// listener forwards; subclasses keep whatever tracking their rule needs.
// The framework's button gestures follow the base.
//
//   manager.RegisterGesture(kInputTouch, new GestureButtonPressed(player, 7, 21));

#include <deque>
#include <memory>
#include <vector>

#include "Common/pEngine/Core/Math.h"
#include "Common/pEngine/Game/InputState.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AbstractGesture {
public:
    AbstractGesture(u32 player, u32 id, i32 controlPointCount = 2)
        : mPlayer(player), mId(id), mControlPointCount(controlPointCount) {}
    virtual ~AbstractGesture() = default;
    AbstractGesture(const AbstractGesture&) = delete;
    AbstractGesture& operator=(const AbstractGesture&) = delete;

    // 0 when not detected. The base never detects.
    virtual float CheckGesture(const InputState& state);
    // Same class, player, id, button and parameters with fresh tracking;
    // null for the base.
    virtual std::unique_ptr<AbstractGesture> Clone() const { return nullptr; }
    virtual const pEngine::Vector3& GetData() const { return mData; }

    // Appends a resampling of the history, control point count points
    // (fewer for a short history); false, with an error, below 2 points or
    // for an empty history.
    bool ExtractControlPoints(const std::deque<pEngine::Vector2>& history, std::vector<pEngine::Vector2>& points) const;

    u32 GetPlayer() const { return mPlayer; }
    u32 GetId() const { return mId; }
    i32 GetControlPointCount() const { return mControlPointCount; }

protected:
    pEngine::Vector3 mData{};

private:
    u32 mPlayer;
    u32 mId;
    i32 mControlPointCount;
};

// Detected while no button is down and none was released since the last
// update.
class GestureNoButton : public AbstractGesture {
public:
    GestureNoButton(u32 player, u32 id) : AbstractGesture(player, id) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
};

// Detected when the button went down since the last update.
class GestureButtonPressed : public AbstractGesture {
public:
    GestureButtonPressed(u32 player, u32 id, u32 button) : AbstractGesture(player, id), mButton(button) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }

private:
    u32 mButton;
};

// Detected when the button went up since the last update.
class GestureButtonReleased : public AbstractGesture {
public:
    GestureButtonReleased(u32 player, u32 id, u32 button) : AbstractGesture(player, id), mButton(button) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }

private:
    u32 mButton;
};

// Detected when the button went up less than the time limit after it went
// down. A clone takes 0.15 s.
class GestureButtonTapped : public AbstractGesture {
public:
    static constexpr float kCloneTimeLimit = 0.15f;

    GestureButtonTapped(u32 player, u32 id, u32 button, float timeLimit)
        : AbstractGesture(player, id), mButton(button), mTimeLimit(timeLimit) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }
    float GetTimeLimit() const { return mTimeLimit; }

private:
    u32 mButton;
    float mTimeLimit;
};

// Detected once per hold, at the first check more than the threshold after
// the button went down. A clone takes 0.15 s.
class GestureButtonHeld : public AbstractGesture {
public:
    static constexpr float kCloneThreshold = 0.15f;

    GestureButtonHeld(u32 player, u32 id, u32 button, float threshold)
        : AbstractGesture(player, id), mButton(button), mThreshold(threshold) {}
    float CheckGesture(const InputState& state) override;
    std::unique_ptr<AbstractGesture> Clone() const override;
    u32 GetButton() const { return mButton; }
    float GetThreshold() const { return mThreshold; }

private:
    u32 mButton;
    float mThreshold;
    bool mReported = false;
};
