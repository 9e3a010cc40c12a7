#include "EngineCore/LowLevel/Core/Threads/FramePassGate.h"

#include <unistd.h>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

bool FramePassGate::TakeTurn() {
    if (!IsLocked()) {
        return true;
    }
    const u32 taken = mTaken.load(std::memory_order_acquire);
    if (taken == mAsked.load(std::memory_order_acquire)) {
        return false;
    }
    mTaken.store(taken + 1, std::memory_order_release);
    return true;
}

void FramePassGate::EndPass() {
    mDone.store(mTaken.load(std::memory_order_acquire), std::memory_order_release);
}

bool FramePassGate::IsPassAsked() const {
    return mAsked.load(std::memory_order_acquire) != mTaken.load(std::memory_order_acquire);
}

void FramePassGate::RunPass(const Thread& worker) {
    if (!IsLocked() || !worker.IsRunning()) {
        return;
    }
    // A pass the worker took unasked (before the lock) ends first.
    const u32 asked = mAsked.load(std::memory_order_acquire) + 1;
    mAsked.store(asked, std::memory_order_release);
    Timer waited(Timer::kWallClock);
    u32 polls = 0;
    while (mDone.load(std::memory_order_acquire) != asked) {
        if (!worker.IsRunning()) {
            // Ended without taking it (a body that takes a pass ends it):
            // the ask goes, or a restarted worker would take it unasked,
            // beside the frame.
            mAsked.store(mTaken.load(std::memory_order_acquire), std::memory_order_release);
            return;
        }
        usleep(20);
        if ((++polls & 1023) == 0) {
            waited.Update();
            if (waited.GetElapsed() >= kPassWaitSeconds) {
                Log::WarningF(1, "Thread '%s' did not end its frame pass : its gate is opened", worker.GetName());
                SetLocked(false);
                return;
            }
        }
    }
}
