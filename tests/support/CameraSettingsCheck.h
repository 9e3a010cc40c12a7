#pragma once

// The checks the game camera's data must pass before it is written into a
// pack: CameraController starts in PlayerInput, its elongation is at least
// 1, each camera-to-target distance covers the height difference over the
// whole ratio range (the orbit takes the square root of their
// difference), both move requests start at -1 (none), and the shake
// pattern is an even, non-empty list of numbers; the tuning models' six
// configuration values are finite and not negative. The pack builder and
// the tests run them on ModelDefaults.txt.

#include <string>

#include "support/ModelDefaults.h"

namespace camera_settings {

// True when the camera models present pass; otherwise false with *error
// naming the model, the variable and the rule.
bool Check(const model_defaults::Defaults& defaults, std::string* error);

}  // namespace camera_settings
