/*
 * Runs queued particle steps on a worker thread and sleeps briefly when there are none. Wake,
 * registered by Install, starts the thread on demand and signals mWork; Run executes steps and
 * signals mStepDone, on which WaitIdle and the destructor wait. Both conditions share mWaitMutex.
 */
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"

#include <chrono>

#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"

GFXParticleSystemUpdaterThread::GFXParticleSystemUpdaterThread() {
    SetProcessorHint(2);
    SetPriority(-0.1f);
    SetName("GFXParticleSystemUpdaterThread");
}

GFXParticleSystemUpdaterThread::~GFXParticleSystemUpdaterThread() {
    // The wake hook goes first, so instances stop being pointed at an object that is shutting
    // down.
    if (mInstalled) {
        GFXParticleSystemInstance::SetUpdaterWake(nullptr, nullptr);
    }
    mStopRequested.store(true, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(mWaitMutex);
        mWork.notify_all();
    }
    std::unique_lock<std::mutex> lock(mWaitMutex);
    // Run uses this object's mutex and conditions, so they must outlive the worker.
    while (IsRunning()) {
        mStepDone.wait_for(lock, std::chrono::milliseconds(1));
    }
    lock.unlock();
    if (mInstalled) {
        GFXParticleSystemInstance::SetUpdaterRunning(false);
        // Queued steps are returned only after the worker has stopped, so it cannot take one
        // meanwhile.
        GFXParticleSystemInstance::ReturnQueuedSteps();
    }
}

void GFXParticleSystemUpdaterThread::Install() {
    mInstalled = true;
    GFXParticleSystemInstance::SetUpdaterWake(&Wake, this);
}

bool GFXParticleSystemUpdaterThread::Wake(void* self) {
    GFXParticleSystemUpdaterThread* updater = static_cast<GFXParticleSystemUpdaterThread*>(self);
    if (updater->mStopRequested.load(std::memory_order_acquire)) {
        // False means that no worker took the call: it is stopping or could not start.
        return false;
    }
    if (!updater->IsRunning()) {
        if (!updater->Start()) {
            return false;
        }
        GFXParticleSystemInstance::SetUpdaterRunning(true);
    }
    std::lock_guard<std::mutex> lock(updater->mWaitMutex);
    updater->mWork.notify_one();
    return true;
}

bool GFXParticleSystemUpdaterThread::IsIdle() const {
    return !IsRunning() || GFXParticleSystemInstance::IsUpdaterIdle();
}

bool GFXParticleSystemUpdaterThread::WaitIdle() const {
    std::unique_lock<std::mutex> lock(mWaitMutex);
    while (!IsIdle()) {
        // The worker signals each finished step; the timeout covers a
        // step that ends between the test and the wait.
        mStepDone.wait_for(lock, std::chrono::milliseconds(1));
    }
    return IsRunning();
}

i32 GFXParticleSystemUpdaterThread::Run() {
    while (!mStopRequested.load(std::memory_order_acquire)) {
        if (GFXParticleSystemInstance::RunUpdaterStep()) {
            std::lock_guard<std::mutex> lock(mWaitMutex);
            mStepDone.notify_all();
            continue;
        }
        std::unique_lock<std::mutex> lock(mWaitMutex);
        mStepDone.notify_all();
        // Both tests are repeated under the mutex that Wake and the destructor hold to notify, so
        // a stop request made earlier is seen before sleeping.
        if (!mStopRequested.load(std::memory_order_acquire) && GFXParticleSystemInstance::IsUpdaterIdle()) {
            mWork.wait_for(lock, std::chrono::milliseconds(1));
        }
    }
    return 0;
}
