#pragma once

// The script package "korvaPath": the units' path queues. Each function
// checks its arguments' types exactly (a numeric text is no number here),
// then hands the call to the one QueueManager, made on first use. A
// refused call does nothing and logs nothing.
//
// Sensor ids map to queue kinds: 21 Priest, 22 Boat, 23 Urn, 24 WoodTower,
// any other Worker.

#include "Common/KVRX/PathQueue.h"
#include "Common/pEngine/Core/PluginPackage.h"

class KorvaPathPackage : public pEngine::PluginPackage {
public:
    KorvaPathPackage();

    static CharacterType GetCharacterType(u32 sensorId);

    static i32 ClearPathSystem(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 ResetPathSystem(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 CreatePathQueue(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 RegisterCharacterOnQueue(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 UnregisterCharacterOnQueue(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 RestartCharacterInQueue(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 UpdateQueueManager(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 SetTowerInQueueManager(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 LogPathQueue(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 CharacterStoppedByPower(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 GetQueueEntryCount(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
};
