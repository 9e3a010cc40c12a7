#pragma once

// QueueManager: the one manager of the units' path queues, keyed by the
// path's ID text and visited in byte order of those keys. Made on first use
// and destroyed at game stop (DestroyInstance), which releases every object
// its queues retain.
//
// Queue updates send events whose script handlers run at once. A handler
// that creates, registers, unregisters, resets, clears or destroys while a
// queue is walked is not obeyed mid-walk: the call is logged as a warning
// and applied when that queue's update ends.
//
//   QueueManager* queues = QueueManager::GetInstance();
//   queues->CreatePathQueue(hPath, 0.1f, 0.2f);
//   queues->RegisterCharacter(hPath, hUnit, CharacterType::Priest);
//   queues->Update();  // every frame

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/KVRX/PathQueue.h"

class QueueManager {
public:
    // The manager, made on first use; null only when memory runs out.
    static QueueManager* GetInstance();
    // Destroys the manager and its queues; the next GetInstance makes a new
    // one. Called when the game stops.
    static void DestroyInstance();
    // The manager if it exists, without making one.
    static QueueManager* PeekInstance() { return sInstance; }

    virtual ~QueueManager();
    QueueManager(const QueueManager&) = delete;
    QueueManager& operator=(const QueueManager&) = delete;

    // A path that has a queue keeps it.
    void CreatePathQueue(const OVXX::AIVariable& path, float distanceToStop, float distanceToRestart);
    // Paths without a queue and units without an entry are ignored.
    void RegisterCharacter(const OVXX::AIVariable& path, const OVXX::AIVariable& unit, CharacterType type);
    void UnregisterCharacter(const OVXX::AIVariable& path, const OVXX::AIVariable& unit);
    void CharacterStoppedByPower(const OVXX::AIVariable& path, const OVXX::AIVariable& unit);
    void RestartCharacter(const OVXX::AIVariable& path, const OVXX::AIVariable& unit);
    void Update();
    void RefreshTower();
    // Empties every queue of its units; the queues stay.
    void Reset();
    // Destroys every queue.
    void Clear();
    void LogPathQueue(const OVXX::AIVariable& path);

    // The queue of the path of that ID text, or null.
    PathQueue* FindQueue(const std::string& pathId);
    size_t GetQueueCount() const { return mQueues.size(); }

private:
    // A call made from an event handler while a queue is walked.
    struct DeferredCall {
        enum Kind { kCreate, kRegister, kUnregister, kReset, kClear, kDestroy };
        Kind kind;
        OVXX::AIVariable path;
        OVXX::AIVariable unit;
        CharacterType type = CharacterType::Worker;
        float distanceToStop = 0.0f;
        float distanceToRestart = 0.0f;
    };

    QueueManager() = default;

    // True (and the call kept, with a warning) while a queue is walked.
    bool Defer(const DeferredCall& call, const char* operation);
    // Applies the deferred calls in order; false when one destroyed the
    // manager (this is gone).
    bool ApplyDeferred();

    static QueueManager* sInstance;

    std::map<std::string, std::unique_ptr<PathQueue>> mQueues;
    bool mWalking = false;
    std::vector<DeferredCall> mDeferred;
};
