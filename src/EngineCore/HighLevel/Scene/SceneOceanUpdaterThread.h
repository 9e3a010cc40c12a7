#pragma once

// SceneOceanUpdaterThread: the worker that runs the ocean's spectrum steps
// off the main thread. One instance, made with the kernel and started by
// the first Post. Requests wait in a ring of four under the mutex; the
// worker runs the oldest one and only then removes it, so a request is in
// the ring until its step has finished.

#include <atomic>

#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"

class Scene;

class SceneOceanUpdaterThread : public Thread {
public:
    static constexpr u32 kCapacity = 4;

    SceneOceanUpdaterThread();
    // Stops the worker and waits until it has left its loop.
    ~SceneOceanUpdaterThread() override;

    // Queues a step for the scene (starting the thread when needed) after
    // setting the scene's busy flag; false when the thread cannot start or
    // the ring is full, busy then stays clear.
    bool Post(Scene* scene, const Vector3& cameraPosition);
    i32 Run() override;

    u32 GetPendingCount() const { return mCount.load(std::memory_order_acquire); }
    // Returns once every queued step has run (or the worker has ended).
    void WaitIdle() const;

private:
    struct Request {
        Scene* scene;
        Vector3 cameraPosition;
    };

    std::atomic<u8> mStop{0};
    Mutex mMutex;
    Request mRing[kCapacity] = {};
    std::atomic<u32> mCount{0};
    u32 mHead = 0;
};
