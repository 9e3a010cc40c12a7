#pragma once

// The particle updater: one worker that runs the simulation steps which
// instances hand over (GFXParticleSystemInstance::Update), beside the main
// thread. Installed, it starts on the first step handed over; the
// destructor stops it, and steps still queued then go back to their
// instances, which simulate on the main thread from then on.

#include <condition_variable>
#include <mutex>

#include "EngineCore/LowLevel/Core/Threads/Thread.h"

class GFXParticleSystemUpdaterThread : public Thread {
public:
    GFXParticleSystemUpdaterThread();
    ~GFXParticleSystemUpdaterThread() override;

    // Makes this the updater instances hand their steps to.
    void Install();

    // True when no step is queued or running.
    virtual bool IsIdle() const;
    // Returns once idle; answers whether the worker runs.
    bool WaitIdle() const;

    i32 Run() override;

private:
    static bool Wake(void* self);

    std::atomic<bool> mStopRequested{false};
    bool mInstalled = false;
    mutable std::mutex mWaitMutex;
    mutable std::condition_variable mWork;
    mutable std::condition_variable mStepDone;
};
