#pragma once

// PathQueueWorld: the game's plug-in on the engine fixture with a scene the
// path queues can walk, made of stand-in models under the names the queues
// address:
//
//   object 0x10  "TowerManager"  TowerAI             tBlocks, htBlockIndexByCollisionBlockHashCode
//   object 0x11  "SceneManager"  CharacterFactoryAI  htPathNameByHashCode: "00000020" -> "Path_A",
//                                                    htActiveEnemies (empty)
//   object 0x20  the path        PathQueueManagerAI  tPriestPathFactorStandPosition,
//                                                    tPriestBlockIndexStandPosition, tPathBlocksIndex,
//                                                    nCurrentMaxPriestOnPath
//   blocks (AddBlock)            TowerBlockAI        nCurrentState
//   units (AddUnit)              UnitKindAI at model index 0: onProtectAnim, onPutUrn
//                                CharacterAI at index 1: nPathFactor, nCharacterIndex,
//                                nCurrentSpeedFactor, bWaiting, nSpeedPath, hCurrentPath,
//                                sSpecCharAIModelName; onWait, onEndPath, onAskToRestart, onSpeedFactorChange
//
// Handler calls are recorded as "<object id> <model>.<handler>(<arguments>)",
// arguments as ai_probe::Describe writes them. A hook runs after each
// recorded call with the unit's handle, inside the handler. The world's
// end destroys the queue manager and removes the hook.
//
//   PathQueueWorld world;
//   Object* a = world.AddUnit(42, 0.5f);
//   world.Create(0.1f, 0.2f);
//   world.Register(a, CharacterType::Priest);
//   world.Frame();  // one QueueManager::Update in one script call

#include <functional>
#include <string>
#include <vector>

#include "Common/KVRX/QueueManager.h"
#include "Sources/support/RecordingSocialDriver.h"
#include "support/PluginEngineFixture.h"

class AIModelInstance;
class Object;

// The path queue manager model the world registers.
inline constexpr const char* kPathModel = "PathQueueManagerAI";

class PathQueueWorld {
public:
    static constexpr u32 kTowerId = 0x10;
    static constexpr u32 kSceneManagerId = 0x11;
    static constexpr u32 kPathId = 0x20;
    static constexpr const char* kPathIdText = "00000020";
    static constexpr const char* kPathName = "Path_A";

    using Hook = std::function<void(const OVXX::AIVariable& unit, const std::string& call)>;

    PathQueueWorld();
    ~PathQueueWorld();
    PathQueueWorld(const PathQueueWorld&) = delete;
    PathQueueWorld& operator=(const PathQueueWorld&) = delete;

    PluginEngineFixture& Engine() { return mEngine; }
    ScriptTestHost& Host() { return mEngine.Host(); }
    Object* Path() const { return mPath; }
    Object* Tower() const { return mTower; }
    Object* SceneManager() const { return mSceneManager; }
    // Every object of the world (tower, manager, path, blocks, units).
    const std::vector<Object*>& Objects() const { return mObjects; }

    // A unit in the scene, its models attached and its variables set.
    Object* AddUnit(u32 id, float pathFactor, float speedFactor = 1.0f, float characterIndex = 0.0f);
    // Another path object with its queue model (no queue yet).
    Object* AddPath(u32 id);
    // A block object appended to the tower's "tBlocks".
    Object* AddBlock(float state);
    // Removes the object from the scene and destroys it.
    void Destroy(Object* object);
    // Removes the scene's tag.
    void Untag(const char* tag);

    // ---- AI variables, through the engine's functions ----
    void SetNumber(Object* object, const char* model, const char* variable, float value);
    // The variable as a number; NaN when it reads nil.
    float GetNumber(Object* object, const char* model, const char* variable);
    void SetFactor(Object* unit, float pathFactor);
    void SetSpeed(Object* unit, float speedFactor);
    // Empties the table variable and fills it with the numbers.
    void SetTable(Object* object, const char* model, const char* variable, const std::vector<float>& items);
    // The path's three stand tables.
    void SetStandData(const std::vector<float>& standFactors, const std::vector<float>& standBlocks,
                      const std::vector<float>& pathBlocks);
    // Adds key -> number to the tower's "htBlockIndexByCollisionBlockHashCode".
    void MapCollisionBlock(const std::string& key, float blockIndex);

    // ---- the manager, each call one script call ----
    void Create(float distanceToStop = 0.1f, float distanceToRestart = 0.2f);
    void Register(Object* unit, CharacterType type);
    void Unregister(Object* unit);
    void StoppedByPower(Object* unit);
    void Restart(Object* unit);
    void Frame();
    // Runs body in one script call, a handler of the scene manager's model
    // (handles live until it returns).
    void InCall(const std::function<void()>& body);
    // A handle of the object, valid within the current call.
    OVXX::AIVariable Handle(Object* object);
    OVXX::AIVariable PathHandle() { return Handle(mPath); }

    // The path's queue, or null.
    PathQueue* Queue();
    // The unit's entry, or null.
    const CharacterEntry* Entry(Object* unit);
    // The unit's state name ("-" without an entry).
    std::string State(Object* unit);
    // Ids of the walking order's units, first first.
    std::vector<u32> WalkingIds();
    std::vector<u32> StandingIds();

    // Recorded handler calls since the last TakeEvents.
    std::vector<std::string> TakeEvents();
    void SetHook(Hook hook);

    // Texts of the engine log lines since the last ClearLog.
    std::vector<std::string> LogTexts() { return Host().LogTexts(); }
    void ClearLog() { Host().GetLog().Clear(); }

private:
    Object* AddTaggedObject(u32 id, const char* tag, const char* model);

    // Game runs get a recording social driver (no thread beside the test).
    ScopedSocialDriverFactory mSocial{ScopedSocialDriverFactory::kRecording};
    PluginEngineFixture mEngine;
    Object* mTower = nullptr;
    Object* mSceneManager = nullptr;
    Object* mPath = nullptr;
    std::vector<Object*> mObjects;
    std::vector<Object*> mPaths;
    AIModelInstance* mCaller = nullptr;
    u32 mNextBlockId = 0x100;
};
