#pragma once

// PathQueue: the units walking one path object, in walking order, spaced
// out every frame, and the priests' and urn carriers' stand positions along
// the path. Objects are kept as retained native references and their
// handles renewed at every refresh: a handle lives only within one script
// call. Events reach the units at once (object.sendEventImmediate), so the
// owner must keep its calls from changing the lists while Update walks
// them (QueueManager defers them).
//
// Sections: [TYPES] [ENTRY] [QUEUE]

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/OVXX/AIVariable.h"

// [TYPES] ------------------------------------------------------------------

enum class QueueState : i32 {
    Walking = 0,
    NormalWaiting = 1,
    WillRestart = 2,
    StoppedByPower = 3,
    PriestWaiting = 4,
    UrnDown = 5,
};

enum class CharacterType : i32 {
    Worker = 0,
    Priest = 1,
    WoodTower = 2,
    Boat = 3,
    Urn = 4,
};

// The names the queue log prints; "UnknownType" for any other value.
const char* GetQueueStateName(QueueState state);
const char* GetCharacterTypeName(CharacterType type);

struct StandPosition {
    float pathFactor = 0.0f;
    i32 blockIndex = 0;
};

// [ENTRY] ------------------------------------------------------------------

struct CharacterEntry;
using CharacterList = std::list<CharacterEntry*>;

// One registered unit. Positions are the entry's nodes in the queue's
// lists, or the lists' ends when it is not in them.
struct CharacterEntry {
    OVXX::AIVariable characterReference;
    OVXX::AIVariable characterHandle;
    float pathFactor = 0.0f;
    QueueState state = QueueState::Walking;
    CharacterType type = CharacterType::Worker;
    u32 characterIndex = 0;
    std::string id;
    CharacterList::iterator walkingPosition;
    CharacterList::iterator standingPosition;
    // Frame time spent stopped by the spacing (waiting, or asked to walk
    // on and not walking yet) since the spacing last stopped it, and
    // whether that stop has been reported as too long.
    float stoppedSeconds = 0.0f;
    bool longStopReported = false;
};

// [QUEUE] ------------------------------------------------------------------

class PathQueue {
public:
    // How long the spacing may hold a unit before the queue warns that it
    // stands for good (the factory's own patience with a unit asked to
    // walk on).
    static constexpr float kLongStopSeconds = 20.0f;

    // Retains the path and the scene's "TowerManager" object, reads the
    // path's name and its stand data. pathId is the path's ID text.
    PathQueue(const OVXX::AIVariable& pathHandle, const std::string& pathId, float distanceToStop,
              float distanceToRestart);
    // Releases the path, the tower and every unit.
    ~PathQueue();
    PathQueue(const PathQueue&) = delete;
    PathQueue& operator=(const PathQueue&) = delete;

    // Units are found by their ID text (object.getIDString).
    void RegisterCharacter(const OVXX::AIVariable& unitHandle, CharacterType type);
    void UnregisterCharacter(const OVXX::AIVariable& unitHandle);
    void CharacterStoppedByPower(const OVXX::AIVariable& unitHandle);
    void RestartCharacter(const OVXX::AIVariable& unitHandle);

    // The per-frame step: refresh, spacing, then the stands when the path
    // has any.
    void Update();
    // Renews the path handle and takes the scene's tower anew.
    void RefreshTower();
    // Releases and forgets every unit; the path, the tower and the stand
    // data stay.
    void Reset();
    // Writes the walking order through log.message.
    void Log();

    // The tower block under the path's curve 0 at parameter t, or -1.
    i32 GetBlockIndexAt(float t);
    // Whether the unit's "nCharacterIndex" is still the registered one.
    bool CheckCharacterIndex(const CharacterEntry& entry) const;
    // Further along first; equal factors by lower character index.
    static bool CompareEntries(const CharacterEntry& a, const CharacterEntry& b);

    // The ID text of an object handle ("" when it has none).
    static std::string GetIDText(const OVXX::AIVariable& object);

    // ---- inspection ----
    const std::string& GetPathName() const { return mPathName; }
    float GetDistanceToStop() const { return mDistanceToStop; }
    float GetDistanceToRestart() const { return mDistanceToRestart; }
    const std::vector<StandPosition>& GetStands() const { return mStands; }
    const std::vector<i32>& GetPathBlocks() const { return mPathBlocks; }
    u32 GetFreeStandCount() const { return mFreeStandCount; }
    const CharacterList& GetWalkingOrder() const { return mWalkingOrder; }
    const CharacterList& GetStandingOrder() const { return mStandingOrder; }
    const std::set<u32>& GetUsedStands() const { return mUsedStands; }
    size_t GetEntryCount() const { return mEntries.size(); }
    // Null when the unit has no entry.
    const CharacterEntry* FindEntry(const std::string& id) const;
    // The entries whose unit's CharacterAI runs that kind model
    // ("sSpecCharAIModelName"); every entry with null.
    size_t CountEntries(const char* kindModel);

private:
    CharacterEntry* Find(const OVXX::AIVariable& unitHandle);

    void ReadStandPositions();
    void RefreshHandles();
    void UpdateSpacing();
    // Adds the frame's time to every unit the spacing holds; a unit held
    // longer than kLongStopSeconds is reported once by a warning, with a
    // second line naming the entry right ahead of it.
    void WatchStops();
    void LogUnitAhead(const CharacterEntry& held);
    void PropagateSpeed(const CharacterEntry& leader, const CharacterEntry& follower) const;

    bool IsBlockBuilt(i32 blockIndex) const;
    u32 CountAvailableStands() const;
    std::vector<u32> CollectFreeStands(u32 count) const;
    u32 FindTargetStand(float pathFactor, u32 limit) const;
    void UpdateStands();
    void StopAllStanding();
    // The stand events and state of a unit stopping: a priest stays in the
    // standing order, an urn carrier leaves it.
    void StopForStand(CharacterEntry& entry);

    void InsertOrdered(CharacterList& list, CharacterEntry* entry, CharacterList::iterator* position);
    void RemoveFromWalking(CharacterEntry& entry);
    void RemoveFromStanding(CharacterEntry& entry);

    OVXX::AIVariable mPathReference;
    OVXX::AIVariable mPathHandle;
    OVXX::AIVariable mTowerReference;
    OVXX::AIVariable mTowerHandle;
    float mDistanceToStop;
    float mDistanceToRestart;
    std::vector<StandPosition> mStands;
    std::vector<i32> mPathBlocks;
    u32 mFreeStandCount = 0;
    std::map<std::string, std::unique_ptr<CharacterEntry>> mEntries;
    CharacterList mWalkingOrder;
    CharacterList mStandingOrder;
    std::map<std::string, u32> mStandByCharacter;
    std::set<u32> mUsedStands;
    std::string mPathName;
};
