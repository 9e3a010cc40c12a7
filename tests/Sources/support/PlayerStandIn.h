#pragma once

// The player's script model as the gesture natives address it, standing in
// for the game's own "PlayerAI". Each handler call is recorded as
// "PlayerAI.<handler>(<arguments>)", arguments described as
// ai_probe::Describe does.
//
//   PlayerAI   onGestureDetected(nPlayer, nGesture, nX, nY, nZ)
//              onPointerForceUpdate()
//              onKinectGestureFailed(nGesture, nValue)
//
// Attach it with ScriptTestHost::Attach after Reset.

#include <string>
#include <vector>

namespace player_stand_in {

constexpr const char* kPlayerAI = "PlayerAI";

// Registers the stand-in unless it is registered, and empties the calls.
void Reset();
const std::vector<std::string>& Calls();

}  // namespace player_stand_in
