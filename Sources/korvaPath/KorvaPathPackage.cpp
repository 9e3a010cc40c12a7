/*
 * Lets scripts drive the path queues, in which characters on a path keep their distance. Most
 * functions check their argument types, fetch the shared QueueManager and pass the call on; the
 * queues themselves live in the manager, and nothing is stored here. A call with unsuitable
 * arguments, or without a manager, does nothing and returns 0. That return value is the number of
 * results, not a status, so a script cannot tell such a call from one that worked.
 */
#include "korvaPath/KorvaPathPackage.h"

#include "Common/KVRX/QueueManager.h"
#include "Common/pEngine/Core/ScriptArgs.h"

using Value = OVXX::AIVariable;

namespace {

constexpr u32 kSensorIdPriest = 21;
constexpr u32 kSensorIdBoat = 22;
constexpr u32 kSensorIdUrn = 23;
constexpr u32 kSensorIdSiegeTower = 24;

// The path comes first and the character second in each function that uses this check.
bool AreTwoHandles(const pEngine::ScriptArgs& in) {
    return in.IsHandle(0) && in.IsHandle(1);
}

}  // namespace

CharacterType KorvaPathPackage::GetCharacterType(u32 sensorId) {
    // Unknown ids are not rejected: 22 gives Boat, while 7 or 0 falls through to Worker. A new
    // kind therefore needs its own case, or its characters queue as workers.
    switch (sensorId) {
        case kSensorIdPriest:
            return CharacterType::Priest;
        case kSensorIdBoat:
            return CharacterType::Boat;
        case kSensorIdUrn:
            return CharacterType::Urn;
        case kSensorIdSiegeTower:
            return CharacterType::WoodTower;
        default:
            return CharacterType::Worker;
    }
}

i32 KorvaPathPackage::ClearPathSystem(i32, const Value*, Value*) {
    // The instance is fetched anew on each call and may be null, so no pointer to it is kept
    // between calls.
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->Clear();
    }
    return 0;
}

i32 KorvaPathPackage::ResetPathSystem(i32, const Value*, Value*) {
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->Reset();
    }
    return 0;
}

// Both declared forms land here; only the three-argument one creates.
i32 KorvaPathPackage::CreatePathQueue(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // All types are checked before the manager is touched, so a bad call leaves the existing
    // queues as they were.
    if (!in.IsHandle(0) || !in.IsNumber(1) || !in.IsNumber(2)) {
        return 0;
    }
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->CreatePathQueue(in.At(0), in.Number(1), in.Number(2));
    }
    return 0;
}

i32 KorvaPathPackage::RegisterCharacterOnQueue(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (!AreTwoHandles(in) || !in.IsNumber(2)) {
        return 0;
    }
    if (QueueManager* manager = QueueManager::GetInstance()) {
        // The sensor id is turned into a character type here, so the manager does not see the raw
        // id.
        manager->RegisterCharacter(in.At(0), in.At(1), GetCharacterType(in.UInt(2)));
    }
    return 0;
}

i32 KorvaPathPackage::UnregisterCharacterOnQueue(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // Unregistering needs no sensor id: the path and the character are enough to name the entry.
    if (!AreTwoHandles(in)) {
        return 0;
    }
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->UnregisterCharacter(in.At(0), in.At(1));
    }
    return 0;
}

i32 KorvaPathPackage::RestartCharacterInQueue(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (!AreTwoHandles(in)) {
        return 0;
    }
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->RestartCharacter(in.At(0), in.At(1));
    }
    return 0;
}

i32 KorvaPathPackage::UpdateQueueManager(i32, const Value*, Value*) {
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->Update();
    }
    return 0;
}

i32 KorvaPathPackage::SetTowerInQueueManager(i32, const Value*, Value*) {
    // No handle is passed along, so the script should call this once the new tower exists.
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->RefreshTower();
    }
    return 0;
}

// The argument goes on whatever its type; nil when missing.
i32 KorvaPathPackage::LogPathQueue(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->LogPathQueue(in.At(0));
    }
    return 0;
}

i32 KorvaPathPackage::CharacterStoppedByPower(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    if (!AreTwoHandles(in)) {
        return 0;
    }
    // Only reports the stop; what happens to the queue is left to the manager.
    if (QueueManager* manager = QueueManager::GetInstance()) {
        manager->CharacterStoppedByPower(in.At(0), in.At(1));
    }
    return 0;
}

// The entries of the path's queue, or of the units of one kind model when a
// text follows; nothing for a path without a queue.
i32 KorvaPathPackage::GetQueueEntryCount(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // The result is written to results[0], so a caller that offers no room for it gets nothing.
    if (!in.IsHandle(0) || results == nullptr) {
        return 0;
    }
    QueueManager* manager = QueueManager::GetInstance();
    // Queues are looked up by the text id made from the path's handle, not by the handle itself.
    PathQueue* queue = manager != nullptr ? manager->FindQueue(PathQueue::GetIDText(in.At(0))) : nullptr;
    // No queue means no result at all, which a script can tell from a count of 0 for an existing
    // queue.
    if (queue == nullptr) {
        return 0;
    }
    const Value kind = in.At(1);
    // A null name counts all entries. A second argument that is not text, such as the number 3, is
    // treated like a missing one and does not filter.
    const char* name = kind.type == Value::kTypeString ? kind.ToString() : nullptr;
    results[0] = Value::MakeNumber(static_cast<float>(queue->CountEntries(name)));
    return 1;
}

namespace {

constexpr const char* kCreateDescription = "Create a path queue to handle the queue on a path";

// Both createPathQueue rows share one handler, which tells the forms apart by the arguments it
// receives. Only getQueueEntryCount names a result, matching the one function that can return 1.
// The row of nulls ends the table and must stay last.
constexpr ScriptPackageFunction kFunctions[] = {
    {"clearPathSystem", &KorvaPathPackage::ClearPathSystem, "", "",
     "Clear all the path system, use when the scene is destroyed", 0},
    {"resetPathSystem", &KorvaPathPackage::ResetPathSystem, "", "", "Reset all the path system, use at restart", 0},
    {"createPathQueue", &KorvaPathPackage::CreatePathQueue, "", "hPath, nDistanceBetweenChar", kCreateDescription, 0},
    {"createPathQueue", &KorvaPathPackage::CreatePathQueue, "", "hPath, nDistanceBetweenChar, nDistanceToRestart",
     kCreateDescription, 0},
    {"registerCharacterOnQueue", &KorvaPathPackage::RegisterCharacterOnQueue, "", "hPath, hChar, nSensorID", "", 0},
    {"unregisterCharacterOnQueue", &KorvaPathPackage::UnregisterCharacterOnQueue, "", "hPath, hChar", "", 0},
    {"restartCharacterInQueue", &KorvaPathPackage::RestartCharacterInQueue, "", "hPath, hChar", "", 0},
    {"updateQueueManager", &KorvaPathPackage::UpdateQueueManager, "", "", "", 0},
    {"setTowerInQueueManager", &KorvaPathPackage::SetTowerInQueueManager, "", "",
     "On a reset of the game, the tower is destroyed and then re-created. Since the QueueManager keep a static "
     "handle of the tower, it should be warned of this change.",
     0},
    {"logPathQueue", &KorvaPathPackage::LogPathQueue, "", "hPath", "", 0},
    {"characterStoppedByPower", &KorvaPathPackage::CharacterStoppedByPower, "", "hPath, hChar",
     "inform the queue manager that a character was stopped by a power", 0},
    {"getQueueEntryCount", &KorvaPathPackage::GetQueueEntryCount, "nCount", "hPath, sKindModel",
     "How many units the path queue holds, of that kind model only when one is given", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

// The table is a constant with static storage, so it remains valid for as long as the package
// refers to it.
KorvaPathPackage::KorvaPathPackage() : PluginPackage("korvaPath", kFunctions, pEngine::kNoConstants) {}
