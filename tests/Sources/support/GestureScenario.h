#pragma once

// A gesture scenario: a table of frames run against one player's gesture
// manager holding the game's twelve touch gestures (all allowed), plus any
// extra gestures the scenario registers after them. Each frame sets the
// clock, blocks or allows ids, feeds input callbacks, runs the listener's
// update and compares what the listener was told (player, id, data) and
// the log lines.
//
//   RunScenario({"tap", {kGesturePowerPointLaunch}, {
//       {1.00f, {Down(22)}},
//       {1.59f, {Up(22)}, {{0, 1}}, {"info: [INPUT] GestureButtonTapped: Gesture detected"}},
//   }});

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Common/pEngine/Core/Math.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class AbstractGesture;

namespace gesture_scenario {

// Touch n is button 20 + n.
constexpr u32 kTouch0 = 20;
constexpr u32 kTouch1 = 21;
constexpr u32 kTouch2 = 22;
constexpr u32 kTouch3 = 23;
constexpr u32 kInputTouch = 5;

struct Input {
    enum Kind { kDown, kUp, kMove };
    Kind kind;
    u32 button;
    float x;
    float y;
};

inline Input Down(u32 button) {
    return {Input::kDown, button, 0.0f, 0.0f};
}
inline Input Up(u32 button) {
    return {Input::kUp, button, 0.0f, 0.0f};
}
inline Input Move(float x, float y) {
    return {Input::kMove, 0, x, y};
}

struct Seen {
    u32 player;
    u32 id;
    pEngine::Vector3 data{};
};

constexpr float kAdvance = -1.0f;

struct Frame {
    // Clock reading of the frame, in seconds.
    float time;
    std::vector<Input> inputs{};
    // Detections of the watched ids, in order.
    std::vector<Seen> seen{};
    // Log lines expected in this order among the frame's lines.
    std::vector<std::string> lines{};
    // Lines that must not appear.
    std::vector<std::string> absent{};
    // The last frame time; kAdvance: the time since the previous frame.
    float frameTime = kAdvance;
    // Ids blocked, then ids allowed, before the update (and after it).
    std::vector<u32> block{};
    std::vector<u32> allow{};
};

struct Scenario {
    std::string name;
    // The ids compared; empty: every id.
    std::vector<u32> watched{};
    std::vector<Frame> frames{};
    // Registered for touch after the game's twelve, and allowed.
    std::vector<std::function<AbstractGesture*()>> extra{};
};

// Runs the frames from a clock at 0, reporting every difference as a test
// failure named after the scenario and the frame.
void RunScenario(const Scenario& scenario);

}  // namespace gesture_scenario
