#pragma once

// InputState: one player's input as the gesture manager accumulates it
// between two updates: 48 button records (joypad ids, touches and mouse
// buttons as 20 + index), two sticks, the pointer, the wheel and the sample
// histories. Gestures read it once per check.

#include <array>
#include <deque>

#include "Common/pEngine/Core/Math.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

struct ButtonState {
    bool down = false;
    bool pressed = false;   // went down since the last update
    bool released = false;  // went up since the last update
    float downTime = 0.0f;  // clock reading at the last down
    float upTime = 0.0f;    // clock reading at the last up
};

struct InputState {
    static constexpr u32 kButtonCount = 48;
    static constexpr u32 kStickCount = 2;
    // Touch and mouse button ids start here.
    static constexpr u32 kFirstTouchButton = 20;

    // The record of a button; an id outside the table reads as a button
    // that never went down.
    const ButtonState& GetButton(u32 id) const { return id < kButtonCount ? buttons[id] : kNoButton; }

    float time = 0.0f;
    std::deque<pEngine::Vector3> motionHistory;  // oldest first
    std::deque<pEngine::Vector2> pointerHistory;  // oldest first
    std::array<ButtonState, kButtonCount> buttons{};
    std::array<pEngine::Vector2, kStickCount> sticks{};
    pEngine::Vector2 pointer{};
    float wheel = 0.0f;

    static constexpr ButtonState kNoButton{};
};
