/*
 * Keeps the units on one path spaced out and stops priests and urn carriers at stand positions.
 * The entry map owns one record per unit, keyed by object ID; the walking and standing orders hold
 * plain pointers to those records, and each record remembers its place in both, so it must leave
 * them before it is destroyed. The queue holds retained references and takes fresh handles from
 * them at each update. An update then settles spacing, stands and long stops in that order,
 * steering units by script events and recording what it asked of them in the entry's state.
 */
#include "Common/KVRX/PathQueue.h"

// Sections: [ENGINE] engine calls, [QUEUE] construction and units,
// [UPDATE] refresh and spacing, [STANDS] stand positions, [LOG]

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "Common/pEngine/Core/EngineCall.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

// [ENGINE] -----------------------------------------------------------------

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

constexpr AIVariable Text(const char* text) {
    return AIVariable::MakeString(text);
}

// Names as script values made at compile time: values built at run time
// cost a store-forwarding stall per engine call in the per-unit refresh.
constexpr AIVariable kCharacterModel = Text("CharacterAI");
constexpr AIVariable kPathModel = Text("PathQueueManagerAI");
constexpr AIVariable kTowerModel = Text("TowerAI");
constexpr AIVariable kTowerBlockModel = Text("TowerBlockAI");
constexpr AIVariable kFactoryModel = Text("CharacterFactoryAI");
// A larger factor means further ahead: both orders run from the largest factor at insertion down
// to the smallest.
constexpr AIVariable kPathFactor = Text("nPathFactor");
constexpr AIVariable kCharacterIndex = Text("nCharacterIndex");
constexpr AIVariable kKindModel = Text("sSpecCharAIModelName");
constexpr AIVariable kSpeedFactor = Text("nCurrentSpeedFactor");
// Sent with true when the unit ahead is too close, and with false when the unit stops for a stand.
constexpr AIVariable kWait = Text("onWait");
// Only a request: the entry goes to WillRestart and counts as walking again once RestartCharacter
// is called for it.
constexpr AIVariable kAskToRestart = Text("onAskToRestart");

bool IsHandle(const AIVariable& value) {
    return value.type == AIVariable::kTypeHandle;
}

// The first result of an engine function; nil when it gives none.
AIVariable Call(Slot slot, std::initializer_list<AIVariable> arguments) {
    AIVariable result;
    pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), &result);
    return result;
}

// For functions called for their effect; no result is asked for.
void CallNoResult(Slot slot, std::initializer_list<AIVariable> arguments) {
    pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), nullptr);
}

// An AI variable of the object's model; nil for anything but a handle.
AIVariable GetVariable(const AIVariable& object, const AIVariable& model, const AIVariable& name) {
    if (!IsHandle(object)) {
        return AIVariable::MakeNil();
    }
    return Call(Slot::object_getAIVariable, {object, model, name});
}

void SendEvent(const AIVariable& object, const AIVariable& model, const AIVariable& event) {
    CallNoResult(Slot::object_sendEventImmediate, {object, model, event});
}

void SendEvent(const AIVariable& object, const AIVariable& model, const AIVariable& event, const AIVariable& argument) {
    CallNoResult(Slot::object_sendEventImmediate, {object, model, event, argument});
}

// Stand events go to the unit's first model, the one of its kind (priest,
// urn carrier).
void SendKindEvent(const AIVariable& object, const char* event) {
    // Without a model name no event goes out, but StopForStand still changes the entry's state.
    const AIVariable model = Call(Slot::object_getAIModelNameAt, {object, AIVariable::MakeNumber(0.0f)});
    const char* name = model.ToString();
    if (name != nullptr) {
        SendEvent(object, Text(name), Text(event));
    }
}

void LogError(const char* text) {
    CallNoResult(Slot::log_error, {Text(text)});
}

// Gives a reference that can be kept between frames, unlike a handle. Each one needs a matching
// Release, and Renew turns it back into a handle. A value that is no handle gives nil, which
// Release accepts.
AIVariable Retain(const AIVariable& object) {
    if (!IsHandle(object)) {
        return AIVariable::MakeNil();
    }
    return Call(Slot::object_retainNativePointer, {object});
}

// The reference is set to nil afterwards, so releasing it a second time calls nothing.
void Release(AIVariable* reference) {
    if (reference->type != AIVariable::kTypeNil) {
        CallNoResult(Slot::object_releaseNativePointer, {*reference});
    }
    *reference = AIVariable::MakeNil();
}

AIVariable Renew(const AIVariable& reference) {
    return Call(Slot::object_getHandleFromNativePointer, {reference});
}

// A missing table counts as empty, so loops over it do not run.
u32 TableSize(const AIVariable& table) {
    if (!IsHandle(table)) {
        return 0;
    }
    return FloatToU32(Call(Slot::table_getSize, {table}).ToNumber());
}

AIVariable TableItem(const AIVariable& table, u32 index) {
    if (!IsHandle(table)) {
        return AIVariable::MakeNil();
    }
    return Call(Slot::table_getAt, {table, AIVariable::MakeNumber(static_cast<float>(index))});
}

}  // namespace

// Every listed state returns from the switch; a value outside the enum reaches the last return.
// GetCharacterTypeName works the same way.
const char* GetQueueStateName(QueueState state) {
    switch (state) {
        case QueueState::Walking:
            return "Walking";
        case QueueState::NormalWaiting:
            return "NormalWaiting";
        case QueueState::WillRestart:
            return "WillRestart";
        case QueueState::StoppedByPower:
            return "StoppedByPower";
        case QueueState::PriestWaiting:
            return "PriestWaiting";
        case QueueState::UrnDown:
            return "UrnDown";
    }
    return "UnknownType";
}

const char* GetCharacterTypeName(CharacterType type) {
    switch (type) {
        case CharacterType::Worker:
            return "Worker";
        case CharacterType::Priest:
            return "Priest";
        case CharacterType::WoodTower:
            return "WoodTower";
        case CharacterType::Boat:
            return "Boat";
        case CharacterType::Urn:
            return "Urn";
    }
    return "UnknownType";
}

// This text is the key of the entry map, so registering and looking up a unit both depend on the
// engine giving the same ID for the same object.
std::string PathQueue::GetIDText(const AIVariable& object) {
    const char* text = Call(Slot::object_getIDString, {object}).ToString();
    return text != nullptr ? std::string(text) : std::string();
}

// [QUEUE] ------------------------------------------------------------------

PathQueue::PathQueue(const AIVariable& pathHandle, const std::string& pathId, float distanceToStop,
                     float distanceToRestart)
    : mDistanceToStop(distanceToStop), mDistanceToRestart(distanceToRestart) {
    // The reference is what lasts; the handle passed in serves the rest of the constructor and is
    // replaced at the next refresh.
    mPathReference = Retain(pathHandle);
    mPathHandle = pathHandle;

    // Each lookup depends on the one before it. When the path, the scene or a tagged object is
    // missing, the steps that follow get nil and are skipped, and the queue is still built.
    const AIVariable scene = IsHandle(pathHandle) ? Call(Slot::object_getScene, {pathHandle}) : AIVariable::MakeNil();
    if (IsHandle(scene)) {
        mTowerHandle = Call(Slot::scene_getTaggedObject, {scene, Text("TowerManager")});
    }
    mTowerReference = Retain(mTowerHandle);

    const AIVariable manager =
        IsHandle(scene) ? Call(Slot::scene_getTaggedObject, {scene, Text("SceneManager")}) : AIVariable::MakeNil();
    const AIVariable names = GetVariable(manager, kFactoryModel, Text("htPathNameByHashCode"));
    if (IsHandle(names)) {
        const char* name = Call(Slot::hashtable_get, {names, Text(pathId.c_str())}).ToString();
        if (name != nullptr) {
            mPathName = name;
        }
    }
    // Reads through mPathHandle, so it has to come after that is set. The stands and path blocks
    // are read only here and stay fixed for the queue's life.
    ReadStandPositions();
}

PathQueue::~PathQueue() {
    // The units' references go first, then the queue's own two. Releasing calls the engine, so the
    // queue has to be destroyed while engine functions can still be called.
    Reset();
    Release(&mTowerReference);
    Release(&mPathReference);
}

void PathQueue::ReadStandPositions() {
    const AIVariable factors = GetVariable(mPathHandle, kPathModel, Text("tPriestPathFactorStandPosition"));
    const AIVariable blocks = GetVariable(mPathHandle, kPathModel, Text("tPriestBlockIndexStandPosition"));
    // The two tables run in parallel: item i of each describes stand i. The factor table sets the
    // number of stands.
    const u32 standCount = TableSize(factors);
    mStands.reserve(standCount);
    for (u32 i = 0; i < standCount; ++i) {
        StandPosition stand;
        stand.pathFactor = TableItem(factors, i).ToNumber();
        stand.blockIndex = FloatToI32(TableItem(blocks, i).ToNumber());
        mStands.push_back(stand);
    }
    const AIVariable pathBlocks = GetVariable(mPathHandle, kPathModel, Text("tPathBlocksIndex"));
    const u32 blockCount = TableSize(pathBlocks);
    mPathBlocks.reserve(blockCount);
    for (u32 i = 0; i < blockCount; ++i) {
        mPathBlocks.push_back(FloatToI32(TableItem(pathBlocks, i).ToNumber()));
    }
}

// The pointer is borrowed from the map and ends with UnregisterCharacter or Reset; null means the
// unit is not registered.
CharacterEntry* PathQueue::Find(const AIVariable& unitHandle) {
    const auto it = mEntries.find(GetIDText(unitHandle));
    return it != mEntries.end() ? it->second.get() : nullptr;
}

const CharacterEntry* PathQueue::FindEntry(const std::string& id) const {
    const auto it = mEntries.find(id);
    return it != mEntries.end() ? it->second.get() : nullptr;
}

// Before the first entry whose factor is less than or equal to the new one's
// (so a newcomer goes ahead of equals); never moved afterwards.
void PathQueue::InsertOrdered(CharacterList& list, CharacterEntry* entry, CharacterList::iterator* position) {
    // With 0.8 and 0.5 in the list, a new 0.5 passes 0.8 and lands before the old 0.5. The negated
    // test makes a NaN factor pass everything and go to the back.
    auto it = list.begin();
    while (it != list.end() && !((*it)->pathFactor <= entry->pathFactor)) {
        ++it;
    }
    *position = list.insert(it, entry);
}

void PathQueue::RemoveFromWalking(CharacterEntry& entry) {
    // The end iterator stands for "not in this list", so taking a unit out twice is harmless. The
    // standing order uses the same mark.
    if (entry.walkingPosition != mWalkingOrder.end()) {
        mWalkingOrder.erase(entry.walkingPosition);
        entry.walkingPosition = mWalkingOrder.end();
    }
}

void PathQueue::RemoveFromStanding(CharacterEntry& entry) {
    if (entry.standingPosition != mStandingOrder.end()) {
        mStandingOrder.erase(entry.standingPosition);
        entry.standingPosition = mStandingOrder.end();
    }
}

void PathQueue::RegisterCharacter(const AIVariable& unitHandle, CharacterType type) {
    // Wood towers and boats are never queued: they get no entry, and later calls for them find
    // nothing.
    if (type == CharacterType::WoodTower || type == CharacterType::Boat) {
        return;
    }
    std::string id = GetIDText(unitHandle);
    auto it = mEntries.find(id);
    const bool isNew = it == mEntries.end();
    if (isNew) {
        auto entry = std::make_unique<CharacterEntry>();
        // Both places have to hold the end mark before the first removal test compares them;
        // RemoveFromStanding below runs for new entries too.
        entry->walkingPosition = mWalkingOrder.end();
        entry->standingPosition = mStandingOrder.end();
        it = mEntries.emplace(id, std::move(entry)).first;
    }
    CharacterEntry& entry = *it->second;
    // A unit registered again walks from here on, whatever its state was before.
    entry.state = QueueState::Walking;
    entry.type = type;
    entry.id = std::move(id);
    if (isNew) {
        // Retained once per entry. Another reference at each new registration would have no
        // Release to match it, since unregistering releases just one.
        entry.characterReference = Retain(unitHandle);
    }
    // Read through the handle passed in, because the entry's own handle is first filled by
    // RefreshHandles.
    entry.characterIndex = FloatToU32(GetVariable(unitHandle, kCharacterModel, kCharacterIndex).ToNumber());
    entry.pathFactor = GetVariable(unitHandle, kCharacterModel, kPathFactor).ToNumber();
    // An entry registered again keeps its place, also out of the list.
    if (isNew) {
        InsertOrdered(mWalkingOrder, &entry, &entry.walkingPosition);
    }
    // Unlike the walking place, the standing place is taken afresh each time, from the factor just
    // read, and only for the two types that use stands.
    RemoveFromStanding(entry);
    if (type == CharacterType::Priest || type == CharacterType::Urn) {
        InsertOrdered(mStandingOrder, &entry, &entry.standingPosition);
    }
}

void PathQueue::UnregisterCharacter(const AIVariable& unitHandle) {
    const auto it = mEntries.find(GetIDText(unitHandle));
    if (it == mEntries.end()) {
        return;
    }
    CharacterEntry& entry = *it->second;
    // Both lists point to the entry, so it leaves them before the map destroys it.
    RemoveFromWalking(entry);
    RemoveFromStanding(entry);
    Release(&entry.characterReference);
    // An urn's reserved stand becomes free again here, for other units at the next update.
    const auto stand = mStandByCharacter.find(it->first);
    if (stand != mStandByCharacter.end()) {
        mUsedStands.erase(stand->second);
        mStandByCharacter.erase(stand);
    }
    mEntries.erase(it);
}

void PathQueue::CharacterStoppedByPower(const AIVariable& unitHandle) {
    CharacterEntry* entry = Find(unitHandle);
    // A unit already at a stand, with its priest waiting or its urn down, keeps that state; a
    // power does not change it.
    if (entry != nullptr && (entry->state == QueueState::Walking || entry->state == QueueState::NormalWaiting ||
                             entry->state == QueueState::WillRestart)) {
        entry->state = QueueState::StoppedByPower;
    }
}

void PathQueue::RestartCharacter(const AIVariable& unitHandle) {
    CharacterEntry* entry = Find(unitHandle);
    // A unit in NormalWaiting is not let go here: the spacing has to ask it to restart first.
    if (entry != nullptr && (entry->state == QueueState::WillRestart || entry->state == QueueState::StoppedByPower)) {
        entry->state = QueueState::Walking;
    }
}

void PathQueue::Reset() {
    // The references are given back while the entries still exist. The path and tower references,
    // the stands and the path blocks stay, so the queue can take new units afterwards.
    for (auto& [id, entry] : mEntries) {
        Release(&entry->characterReference);
    }
    mWalkingOrder.clear();
    mStandingOrder.clear();
    mEntries.clear();
    mStandByCharacter.clear();
    mUsedStands.clear();
    mFreeStandCount = 0;
}

bool PathQueue::CheckCharacterIndex(const CharacterEntry& entry) const {
    // The index is read from the object now and compared with the one noted at registration; a
    // difference means the object has since become another character. It goes through the entry's
    // handle, so the handle must have been refreshed.
    const u32 index = FloatToU32(GetVariable(entry.characterHandle, kCharacterModel, kCharacterIndex).ToNumber());
    if (index == entry.characterIndex) {
        return true;
    }
    CallNoResult(Slot::log_warning,
                 {Text("[QUEUE] Character "), AIVariable::MakeNumber(static_cast<float>(entry.characterIndex)),
                  Text(" has been restarted without beeing registered again.")});
    return false;
}

bool PathQueue::CompareEntries(const CharacterEntry& a, const CharacterEntry& b) {
    // The larger factor comes first, and between equal factors the lower index: 0.6 with index 4
    // goes before 0.6 with index 9.
    if (a.pathFactor > b.pathFactor) {
        return true;
    }
    return a.pathFactor == b.pathFactor && a.characterIndex < b.characterIndex;
}

// [UPDATE] -----------------------------------------------------------------

void PathQueue::RefreshHandles() {
    // A lost path or tower is logged and the update goes on; the steps that need the handle check
    // it themselves.
    mPathHandle = Renew(mPathReference);
    if (!IsHandle(mPathHandle)) {
        LogError("Problem with Path handle ");
    }
    mTowerHandle = Renew(mTowerReference);
    if (!IsHandle(mTowerHandle)) {
        LogError("Problem with Tower handle ");
    }
    for (auto& [id, entry] : mEntries) {
        entry->characterHandle = Renew(entry->characterReference);
        // Only the stored factor changes. The orders are not sorted again, so a unit keeps its
        // place even if its factor passes that of the one ahead.
        entry->pathFactor = GetVariable(entry->characterHandle, kCharacterModel, kPathFactor).ToNumber();
    }
}

void PathQueue::Update() {
    // Everything after this sends events and compares factors through what the refresh stores, so
    // it has to run first. Stands come after spacing because they can take units out of the
    // walking order, and the stop watch last, so that it sees the states both have left.
    RefreshHandles();
    UpdateSpacing();
    if (!mStands.empty()) {
        UpdateStands();
    }
    WatchStops();
}

// Adds up how long each unit has been held by its queue and warns once per stop. The next stop
// made by UpdateSpacing clears both the time and the mark.
void PathQueue::WatchStops() {
    // The frame's time is read once, and only when the spacing holds a
    // unit; NaN or a clock that went back adds nothing.
    float seconds = -1.0f;
    for (auto& [id, entry] : mEntries) {
        if (entry->state != QueueState::NormalWaiting && entry->state != QueueState::WillRestart) {
            continue;
        }
        // Below zero means the frame time has not been read yet. Once read it is zero or more, so
        // the engine is asked at most once per call.
        if (seconds < 0.0f) {
            const float frame = Call(Slot::application_getLastFrameTime, {}).ToNumber();
            seconds = frame > 0.0f ? frame : 0.0f;
        }
        // A unit stopped during this same update already gets this frame's time, since its count
        // was set to zero just before. Waiting to restart counts as held too, until
        // RestartCharacter is called.
        entry->stoppedSeconds += seconds;
        if (entry->stoppedSeconds > kLongStopSeconds && !entry->longStopReported) {
            entry->longStopReported = true;
            CallNoResult(Slot::log_warning,
                         {Text("[QUEUE] Path "), Text(mPathName.c_str()), Text(": character "),
                          AIVariable::MakeNumber(static_cast<float>(entry->characterIndex)),
                          Text(" has been held by its queue for "), AIVariable::MakeNumber(entry->stoppedSeconds),
                          Text(" s (state "), Text(GetQueueStateName(entry->state)), Text(")")});
            LogUnitAhead(*entry);
        }
    }
}

// The entry right ahead of a held unit in the walking order: the one that
// holds it, whatever its state. A unit a stand took out of the walking
// order has nobody ahead of it there, which is not the same as leading it.
void PathQueue::LogUnitAhead(const CharacterEntry& held) {
    const AIVariable heldIndex = AIVariable::MakeNumber(static_cast<float>(held.characterIndex));
    if (held.walkingPosition == mWalkingOrder.end()) {
        CallNoResult(Slot::log_warning, {Text("[QUEUE] Path "), Text(mPathName.c_str()), Text(": character "),
                                         heldIndex, Text(" is out of the walking order")});
        return;
    }
    if (held.walkingPosition == mWalkingOrder.begin()) {
        CallNoResult(Slot::log_warning, {Text("[QUEUE] Path "), Text(mPathName.c_str()),
                                         Text(": nobody is ahead of character "), heldIndex});
        return;
    }
    // Stepping back is valid only because the two tests above have ruled out the end mark and the
    // front of the list.
    const CharacterEntry& ahead = **std::prev(held.walkingPosition);
    // The unit's kind model, or the queue's kind when it names none.
    AIVariable kind = GetVariable(ahead.characterHandle, kCharacterModel, kKindModel);
    if (kind.type != AIVariable::kTypeString || kind.ToString() == nullptr || kind.ToString()[0] == '\0') {
        kind = Text(GetCharacterTypeName(ahead.type));
    }
    CallNoResult(
        Slot::log_warning,
        {Text("[QUEUE] Path "), Text(mPathName.c_str()), Text(": ahead of character "), heldIndex,
         Text(" is character "), AIVariable::MakeNumber(static_cast<float>(ahead.characterIndex)), Text(" (object "),
         Text(ahead.id.c_str()), Text(", kind "), kind, Text(", state "), Text(GetQueueStateName(ahead.state)),
         Text(", path factor "), AIVariable::MakeNumber(ahead.pathFactor), Text(")")});
}

size_t PathQueue::CountEntries(const char* kindModel) {
    // Null counts every registered unit, whatever its kind.
    if (kindModel == nullptr) {
        return mEntries.size();
    }
    size_t count = 0;
    for (auto& [id, entry] : mEntries) {
        // Takes a fresh handle for each unit, so the count can be asked for outside an update. The
        // entry's stored handle is left alone.
        const AIVariable kind = GetVariable(Renew(entry->characterReference), kCharacterModel, kKindModel);
        const char* name = kind.type == AIVariable::kTypeString ? kind.ToString() : nullptr;
        if (name != nullptr && std::strcmp(name, kindModel) == 0) {
            ++count;
        }
    }
    return count;
}

void PathQueue::UpdateSpacing() {
    if (mWalkingOrder.empty()) {
        return;
    }
    // Walks from the front to the back, comparing each unit with the one right ahead of it.
    auto it = mWalkingOrder.begin();
    CharacterEntry* leader = *it;
    // Nobody is ahead of the first: it never waits for the queue's sake,
    // also when it is alone (the one ahead reached its end, built, took a
    // stand or died).
    if (leader->state == QueueState::NormalWaiting) {
        SendEvent(leader->characterHandle, kCharacterModel, kAskToRestart);
        leader->state = QueueState::WillRestart;
    }
    for (++it; it != mWalkingOrder.end(); ++it) {
        CharacterEntry* follower = *it;
        // Two distances keep a unit from flickering between stop and go. With 0.02 to stop and
        // 0.03 to restart, a gap of 0.01 stops a walker, 0.025 changes nothing and 0.035 asks a
        // waiting unit to go on. A negative gap, from a unit that has passed the one ahead, also
        // stops it.
        const float gap = leader->pathFactor - follower->pathFactor;
        // NaN compares false both ways: nothing changes.
        if (mDistanceToStop > gap) {
            // Only a walking unit is told to wait, so the event is sent once per stop and not at
            // every update.
            if (follower->state == QueueState::Walking) {
                SendEvent(follower->characterHandle, kCharacterModel, kWait, AIVariable::MakeBoolean(true));
                follower->state = QueueState::NormalWaiting;
                follower->stoppedSeconds = 0.0f;
                follower->longStopReported = false;
                PropagateSpeed(*leader, *follower);
            }
        } else if (mDistanceToRestart < gap && follower->state == QueueState::NormalWaiting) {
            SendEvent(follower->characterHandle, kCharacterModel, kAskToRestart);
            follower->state = QueueState::WillRestart;
        }
        // Whatever its state, a follower holds the ones behind it.
        leader = follower;
    }
}

void PathQueue::PropagateSpeed(const CharacterEntry& leader, const CharacterEntry& follower) const {
    const AIVariable leaderSpeed = GetVariable(leader.characterHandle, kCharacterModel, kSpeedFactor);
    const AIVariable followerSpeed = GetVariable(follower.characterHandle, kCharacterModel, kSpeedFactor);
    // When the faster unit is the one that had to stop, the unit ahead is given its speed factor:
    // with 1.0 ahead and 1.5 behind, the one ahead gets 1.5. With the values the other way round
    // nothing is sent.
    if (followerSpeed.ToNumber() > leaderSpeed.ToNumber()) {
        SendEvent(leader.characterHandle, kCharacterModel, Text("onSpeedFactorChange"), followerSpeed);
    }
}

void PathQueue::RefreshTower() {
    // Renewed here because this can run outside an update, when the stored path handle may be old.
    mPathHandle = Renew(mPathReference);
    const AIVariable scene = IsHandle(mPathHandle) ? Call(Slot::object_getScene, {mPathHandle}) : AIVariable::MakeNil();
    // The old reference goes before the new lookup. If no tower is found the reference stays nil,
    // so no block counts as built until a later call finds one.
    Release(&mTowerReference);
    mTowerHandle =
        IsHandle(scene) ? Call(Slot::scene_getTaggedObject, {scene, Text("TowerManager")}) : AIVariable::MakeNil();
    if (IsHandle(mTowerHandle)) {
        mTowerReference = Retain(mTowerHandle);
    } else {
        LogError("Tower could not be retrieved from tag.");
    }
}

// [STANDS] -----------------------------------------------------------------

bool PathQueue::IsBlockBuilt(i32 blockIndex) const {
    // A negative index is never built, and neither is one past the end of the tower's table, which
    // has size 0 when it cannot be read.
    if (blockIndex < 0) {
        return false;
    }
    const AIVariable blocks = GetVariable(mTowerHandle, kTowerModel, Text("tBlocks"));
    const i32 size = FloatToI32(IsHandle(blocks) ? Call(Slot::table_getSize, {blocks}).ToNumber() : 0.0f);
    if (blockIndex >= size) {
        return false;
    }
    const AIVariable block = TableItem(blocks, static_cast<u32>(blockIndex));
    // A block counts as built from state 3 on.
    return FloatToI32(GetVariable(block, kTowerBlockModel, Text("nCurrentState")).ToNumber()) > 2;
}

// A stand counts once the path's blocks, all built up to there, have
// reached a block above the stand's.
u32 PathQueue::CountAvailableStands() const {
    // Steps through stands and path blocks together, which needs both in rising block order. With
    // path blocks 2, 5, 8 and stands at blocks 1, 4, 6, stand 0 counts at once as 1 < 2. If block
    // 2 is built, stand 1 counts as 4 < 5, though block 5 need not be built. If block 5 is not
    // built, stand 2 is refused and the result is 2.
    size_t block = 0;
    size_t stand = 0;
    while (block < mPathBlocks.size() && stand < mStands.size()) {
        if (mStands[stand].blockIndex < mPathBlocks[block]) {
            ++stand;
        } else if (!IsBlockBuilt(mPathBlocks[block])) {
            break;
        } else {
            ++block;
        }
    }
    return static_cast<u32>(stand);
}

std::vector<u32> PathQueue::CollectFreeStands(u32 count) const {
    // The indices come out in rising order, and UpdateStands relies on that when it takes limits
    // from the back. With a count of 4 and stand 1 used, the result is 0, 2, 3.
    std::vector<u32> free;
    for (u32 k = 0; k < count; ++k) {
        if (mUsedStands.count(k) == 0) {
            free.push_back(k);
        }
    }
    return free;
}

// The first free stand up to the limit still ahead of the unit, else the
// last free one up to the limit.
u32 PathQueue::FindTargetStand(float pathFactor, u32 limit) const {
    // With stands at 0.2, 0.4 and 0.6, stand 1 used and a limit of 2, a unit at 0.3 has passed
    // stand 0, skips stand 1 and gets stand 2. A unit at 0.7 also gets stand 2, but as one it has
    // already reached. The limit itself is the answer when no stand up to it is free.
    u32 result = limit;
    for (u32 k = 0; k <= limit && k < mStands.size(); ++k) {
        if (mUsedStands.count(k) == 0) {
            result = k;
            if (pathFactor < mStands[k].pathFactor) {
                break;
            }
        }
    }
    return result;
}

void PathQueue::StopForStand(CharacterEntry& entry) {
    SendEvent(entry.characterHandle, kCharacterModel, kWait, AIVariable::MakeBoolean(false));
    if (entry.type == CharacterType::Priest) {
        SendKindEvent(entry.characterHandle, "onProtectAnim");
        entry.state = QueueState::PriestWaiting;
        // Out of the walking order, the priest no longer holds the units behind it. It stays in
        // the standing order, so a later update can send it on to a further stand.
        RemoveFromWalking(entry);
    } else {
        SendKindEvent(entry.characterHandle, "onPutUrn");
        entry.state = QueueState::UrnDown;
        RemoveFromWalking(entry);
        // An urn that is down leaves both orders and is not moved again by the queue unless its
        // carrier is registered anew.
        RemoveFromStanding(entry);
    }
}

void PathQueue::UpdateStands() {
    const u32 available = CountAvailableStands();
    mFreeStandCount = available;
    if (IsHandle(mPathHandle)) {
        // The path's script gets the number of stands opened by the built blocks, used ones
        // included; mFreeStandCount ends up with just the free ones.
        CallNoResult(Slot::object_setAIVariable, {mPathHandle, kPathModel, Text("nCurrentMaxPriestOnPath"),
                                                  AIVariable::MakeNumber(static_cast<float>(available))});
    }
    const std::vector<u32> free = CollectFreeStands(available);
    mFreeStandCount = static_cast<u32>(free.size());
    if (mStandingOrder.empty()) {
        return;
    }
    // With fewer free stands than units, no targets are handed out at all in this update.
    if (free.size() < mStandingOrder.size()) {
        StopAllStanding();
        return;
    }
    // The first unit gets the highest free stand as its limit, the next
    // one the stand below, and so on.
    size_t remaining = free.size();
    // With free stands 0, 1, 2 and two units, the first is limited to stand 2 and the second to
    // stand 1. Lower limits for units further back leave the far stands to those ahead.
    for (auto it = mStandingOrder.begin(); it != mStandingOrder.end();) {
        CharacterEntry& entry = **it;
        ++it;  // the entry may leave the list
        // The size test above leaves at least one stand per unit; this keeps the decrement below
        // from wrapping around zero.
        if (remaining == 0) {
            LogError("Too many priest/urn for the number of position available");
            break;
        }
        const u32 target = FindTargetStand(entry.pathFactor, free[--remaining]);
        // The stand is still ahead, so the unit keeps going. A priest already waiting is asked to
        // move up, which happens when blocks built since then have opened a further stand.
        if (entry.pathFactor < mStands[target].pathFactor) {
            if (entry.state == QueueState::PriestWaiting) {
                SendEvent(entry.characterHandle, kCharacterModel, kAskToRestart);
                entry.state = QueueState::WillRestart;
            }
            continue;
        }
        // The target is reached, but only a walking unit is stopped. This keeps a waiting priest
        // from getting the stop events again at every update, and leaves a unit held by a power or
        // its queue alone until it walks.
        if (entry.state != QueueState::Walking) {
            continue;
        }
        const bool urn = entry.type != CharacterType::Priest;
        StopForStand(entry);
        if (urn) {
            // Only urns reserve a stand, as priests may move on later. The reservation counts at
            // once for the units still to come in this loop, and the second map lets
            // UnregisterCharacter find it by ID.
            mUsedStands.insert(target);
            mStandByCharacter.emplace(entry.id, target);
        }
    }
}

// Too few stands: every walking priest and urn carrier stops where it is,
// without reserving a stand.
void PathQueue::StopAllStanding() {
    // Urns that stop here leave the standing order, which can bring the numbers back into balance:
    // with one free stand, a priest and an urn both stop, and at the next update the priest alone
    // is matched with that stand.
    for (auto it = mStandingOrder.begin(); it != mStandingOrder.end();) {
        CharacterEntry& entry = **it;
        ++it;  // the entry may leave the list
        if (entry.state == QueueState::Walking) {
            StopForStand(entry);
        }
    }
}

i32 PathQueue::GetBlockIndexAt(float t) {
    // Handles live within one call: taken anew.
    mPathHandle = Renew(mPathReference);
    mTowerHandle = Renew(mTowerReference);
    // Every step that fails gives -1: no path, no scene, nothing suitable hit, no block table or
    // an object that is not in it.
    if (!IsHandle(mPathHandle)) {
        return -1;
    }
    // Only the first three results are used, as the point on the curve.
    AIVariable point[8];
    const AIVariable curve[] = {mPathHandle, AIVariable::MakeNumber(0.0f), AIVariable::MakeNumber(t)};
    pEngine::CallEngine(Slot::shape_evaluateCurve, 3, curve, point);
    const AIVariable scene = Call(Slot::object_getScene, {mPathHandle});
    if (!IsHandle(scene)) {
        return -1;
    }
    AIVariable hit[4];
    // The ray starts 1 above the curve's point and goes straight down, so a surface at the point's
    // own height is still in front of it: for a point at height 3 the ray starts at 4.
    const AIVariable ray[] = {scene,
                              AIVariable::MakeNumber(point[0].ToNumber()),
                              AIVariable::MakeNumber(point[1].ToNumber() + 1.0f),
                              AIVariable::MakeNumber(point[2].ToNumber()),
                              AIVariable::MakeNumber(0.0f),
                              AIVariable::MakeNumber(-1.0f),
                              AIVariable::MakeNumber(0.0f),
                              AIVariable::MakeNumber(5.0f)};
    pEngine::CallEngine(Slot::scene_castRayColliders, 8, ray, hit);
    // A hit needs both an object and a third result above 0; NaN fails the test as well.
    if (!IsHandle(hit[0]) || !(hit[2].ToNumber() > 0.0f)) {
        return -1;
    }
    const AIVariable blocks = GetVariable(mTowerHandle, kTowerModel, Text("htBlockIndexByCollisionBlockHashCode"));
    if (!IsHandle(blocks)) {
        return -1;
    }
    const std::string id = GetIDText(hit[0]);
    // The tower's table is keyed by the ID of the collision object, so hitting anything that is
    // not one of its blocks gives nil.
    const AIVariable index = Call(Slot::hashtable_get, {blocks, Text(id.c_str())});
    if (index.type == AIVariable::kTypeNil) {
        return -1;
    }
    return FloatToI32(index.ToNumber());
}

// [LOG] --------------------------------------------------------------------

void PathQueue::Log() {
    // Refreshes first, so it can be called on its own between updates; this also replaces the
    // stored handles and factors.
    RefreshHandles();
    CallNoResult(Slot::log_message, {Text("Path "), Text(mPathName.c_str()), Text(": ")});
    u32 n = 0;
    // Lists the walking order only: units that a stand took out of it do not appear. The number
    // printed is the place in the order, from 0 at the front, not the character's index.
    for (const CharacterEntry* entry : mWalkingOrder) {
        const std::string id = GetIDText(entry->characterHandle);
        CallNoResult(Slot::log_message, {Text("\tCharacter "), AIVariable::MakeNumber(static_cast<float>(n)), Text("("),
                                         Text(id.c_str()), Text(") : ")});
        CallNoResult(Slot::log_message, {Text("\t\tType: "), Text(GetCharacterTypeName(entry->type))});
        CallNoResult(Slot::log_message, {Text("\t\tAction: "), Text(GetQueueStateName(entry->state))});
        CallNoResult(Slot::log_message, {Text("\t\tPathFactor: "), AIVariable::MakeNumber(entry->pathFactor)});
        ++n;
    }
}
