#pragma once

// The input script model under the name the framework's input natives
// address, standing in for the game's own (plugin_tests never links the
// scripts). Each handler call is recorded as "<model>.<handler>(<arguments>)",
// arguments described as ai_probe::Describe does.
//
//   InputManager   onInputFeedback, onInputTypeChanged, onKinectPointerMove,
//                  onDeviceStatusChanged
//
// Attach it with ScriptTestHost::Attach after Reset.

#include <string>
#include <vector>

namespace input_stand_in {

constexpr const char* kInputManager = "InputManager";

// Registers the stand-in unless it is registered, and empties the calls.
void Reset();
const std::vector<std::string>& Calls();

}  // namespace input_stand_in
