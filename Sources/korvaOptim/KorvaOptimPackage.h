#pragma once

// The script package "korvaOptim": native twins of per-frame loops the
// compiled scripts also run themselves. Each function reads the variables
// of the models it is given by name (object.getAIVariable and the table,
// math and application families), computes, writes them back and sends
// its events; none keeps state between calls. An object without the
// models reads nil everywhere: counts are 0 and only the final writes run,
// changing nothing.
//
//   updatePowers(hPowerManager)             PowerManagerAI: curses, mana,
//                                           reloads, two mission triggers
//   cameraPadUpdate(hCamera)                CameraController with the tuning
//   cameraMouseUpdate(hCamera)              of CameraPadController or
//                                           CameraMouseController
//   updateWalkingCharacter(nDeltaTime, hCharacterFactory)
//                                           the factory's active enemies in
//                                           "Walking" along their paths

#include "Common/pEngine/Core/PluginPackage.h"

class KorvaOptimPackage : public pEngine::PluginPackage {
public:
    KorvaOptimPackage();

    static i32 CameraPadUpdate(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 CameraMouseUpdate(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 UpdatePowers(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 UpdateWalkingCharacter(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
};
