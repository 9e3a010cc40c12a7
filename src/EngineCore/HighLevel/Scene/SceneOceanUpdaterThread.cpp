/*
 * Runs ocean steps for scenes on a worker thread, one after another. Post starts the thread on
 * demand and publishes a request by raising mCount; Run copies the request at mHead, computes with
 * the mutex released, and then advances mHead and lowers mCount. A count of zero therefore means
 * that no step is queued or under way, which is what WaitIdle polls for.
 */
#include "EngineCore/HighLevel/Scene/SceneOceanUpdaterThread.h"

#include <time.h>

#include "EngineCore/HighLevel/Scene/Scene.h"

namespace {

void SleepMilliseconds(long milliseconds) {
    timespec pause = {0, milliseconds * 1000000L};
    nanosleep(&pause, nullptr);
}

}  // namespace

SceneOceanUpdaterThread::SceneOceanUpdaterThread() {
    SetName("SceneOceanUpdaterThread");
    SetPriority(-0.3f);
    SetProcessorHint(3);
    mMutex.Init();
}

SceneOceanUpdaterThread::~SceneOceanUpdaterThread() {
    mStop.store(1, std::memory_order_release);
    while (IsRunning()) {
        SleepMilliseconds(1);
    }
    mMutex.Lock();
    mCount.store(0, std::memory_order_release);
    mHead = 0;
    mMutex.Unlock();
    mMutex.Destroy();
}

bool SceneOceanUpdaterThread::Post(Scene* scene, const Vector3& cameraPosition) {
    if (scene == nullptr || !Start()) {
        return false;
    }
    mMutex.Lock();
    const u32 count = mCount.load(std::memory_order_relaxed);
    if (count >= kCapacity) {
        mMutex.Unlock();
        return false;
    }
    // Set before the count rises, so the worker cannot begin the step ahead of the flag.
    scene->SetOceanBusy(true);
    // The free slot lies count places past the head: with mHead 3 and two requests waiting, (3 +
    // 2) % 4 gives slot 1.
    mRing[(mHead + count) % kCapacity] = {scene, cameraPosition};
    mCount.store(count + 1, std::memory_order_release);
    mMutex.Unlock();
    return true;
}

void SceneOceanUpdaterThread::WaitIdle() const {
    while (mCount.load(std::memory_order_acquire) != 0 && IsRunning()) {
        SleepMilliseconds(0);
    }
}

i32 SceneOceanUpdaterThread::Run() {
    while (mStop.load(std::memory_order_acquire) == 0) {
        if (mCount.load(std::memory_order_acquire) == 0) {
            SleepMilliseconds(1);
            continue;
        }
        mMutex.Lock();
        const Request request = mRing[mHead];
        mMutex.Unlock();
        if (request.scene != nullptr) {
            request.scene->ComputeOceanStep();
        }
        mMutex.Lock();
        // Read again, since Post may have added requests while the step ran without the mutex.
        const u32 count = mCount.load(std::memory_order_relaxed);
        if (count > 0) {
            mHead = (mHead + 1) % kCapacity;
            mCount.store(count - 1, std::memory_order_release);
        }
        mMutex.Unlock();
        SleepMilliseconds(0);
    }
    return 0;
}
