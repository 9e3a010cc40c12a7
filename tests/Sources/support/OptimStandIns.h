#pragma once

// Compiled models under the names korvaOptim's natives address, standing
// in for the game's own. Handler calls are recorded as
// "<model>.<handler>(<arguments>)", arguments as ai_probe::Describe writes
// them.
//
//   PowerManagerAI          the power tables and numbers updatePowers reads
//   CameraController        the camera state the camera updates read and write
//   CameraPadController,    the six nConfig... tuning numbers
//   CameraMouseController
//   HUDInGame               onEndCursePower, onUpdateManaFiller,
//                           onUpdateHighlightReloadTime
//   WorkerTestAI            onEndPath: a character's specialised model
//
// CharacterFactoryAI and CharacterAI are PathQueueWorld's; PlayerAI is
// player_stand_in's. Attach them with ScriptTestHost::Attach after Reset.

#include <string>
#include <vector>

namespace optim_stand_in {

constexpr const char* kPowerManager = "PowerManagerAI";
constexpr const char* kCamera = "CameraController";
constexpr const char* kCameraPad = "CameraPadController";
constexpr const char* kCameraMouse = "CameraMouseController";
constexpr const char* kHUD = "HUDInGame";
constexpr const char* kWorker = "WorkerTestAI";

// Registers the stand-ins unless they are registered, and empties the calls.
void Reset();
const std::vector<std::string>& Calls();

}  // namespace optim_stand_in
