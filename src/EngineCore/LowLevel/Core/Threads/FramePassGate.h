#pragma once

// FramePassGate: lets a worker thread run its passes only when the main
// thread asks for one, and makes the main thread wait for it. Locked (a
// host's fixed game clock), a worker's progress then lands at fixed points
// of the frames, whatever the speed of either thread; unlocked, the worker
// runs freely and the gate costs one atomic load a pass.

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Thread;

class FramePassGate {
public:
    // Seconds the main thread waits for a worker's pass before it gives up
    // on the lock (with one warning): a stuck worker never hangs a frame.
    static constexpr float kPassWaitSeconds = 30.0f;

    void SetLocked(bool locked) { mLocked.store(locked ? 1 : 0, std::memory_order_release); }
    bool IsLocked() const { return mLocked.load(std::memory_order_acquire) != 0; }

    // Worker, before a pass: true when the pass may run (unlocked, or one
    // was asked for). Locked and not asked, the worker sleeps and loops.
    bool TakeTurn();
    // Worker, after a pass taken with TakeTurn.
    void EndPass();

    // Main thread: asks for one pass of worker and waits until it has run;
    // nothing when unlocked or when the worker does not run. A worker that
    // ends before taking the pass leaves no ask behind: started again, it
    // waits to be asked like a new one.
    void RunPass(const Thread& worker);
    // A pass is asked for and not taken yet.
    bool IsPassAsked() const;

private:
    std::atomic<u8> mLocked{0};
    std::atomic<u32> mAsked{0};
    std::atomic<u32> mTaken{0};
    std::atomic<u32> mDone{0};
};
