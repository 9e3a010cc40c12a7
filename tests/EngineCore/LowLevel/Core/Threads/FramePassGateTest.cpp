#include "EngineCore/LowLevel/Core/Threads/FramePassGate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "EngineCore/LowLevel/Core/Threads/Thread.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

// A worker that counts its passes through the gate, as the engine's
// workers do.
class CountingWorker : public Thread {
public:
    i32 Run() override {
        while (stop.load() == 0) {
            if (!gate.TakeTurn()) {
                usleep(50);
                continue;
            }
            passes.fetch_add(1);
            gate.EndPass();
            usleep(200);
        }
        return 0;
    }
    void StopAndWait() {
        stop.store(1);
        WaitEnded();
    }
    void WaitEnded() const {
        while (IsRunning()) {
            usleep(100);
        }
    }

    FramePassGate gate;
    std::atomic<u8> stop{0};
    std::atomic<u32> passes{0};
};

// Ends as soon as a pass is asked for, without taking it, while told to;
// otherwise counts its passes as CountingWorker does.
class FramePassGateEndingWorker : public CountingWorker {
public:
    i32 Run() override {
        while (endWhenAsked.load()) {
            if (gate.IsPassAsked()) {
                return 0;
            }
            usleep(50);
        }
        return CountingWorker::Run();
    }

    std::atomic<bool> endWhenAsked{true};
};

bool WaitFor(const std::atomic<u32>& value, u32 least) {
    Timer waited(Timer::kWallClock);
    while (value.load() < least) {
        waited.Update();
        if (waited.GetElapsed() > 10.0f) {
            return false;
        }
        usleep(100);
    }
    return true;
}

// Locked, the worker makes exactly one pass for each one the main thread
// asks for, and the main thread's call returns only once it has run;
// unlocked it runs freely again.
TEST(FramePassGate, ALockedWorkerMakesOnePassForEachAskedFor) {
    CountingWorker worker;
    worker.gate.SetLocked(true);
    ASSERT_TRUE(worker.Start());
    usleep(5000);
    EXPECT_EQ(worker.passes.load(), 0u) << "a pass nobody asked for";
    for (u32 frame = 1; frame <= 20; ++frame) {
        worker.gate.RunPass(worker);
        EXPECT_EQ(worker.passes.load(), frame);
    }
    usleep(5000);
    EXPECT_EQ(worker.passes.load(), 20u);
    worker.gate.SetLocked(false);
    EXPECT_TRUE(WaitFor(worker.passes, 25));
    worker.StopAndWait();
}

// Unlocked, or with no worker running, asking for a pass returns at once;
// a worker that stops while a pass is waited for does not hang the caller.
TEST(FramePassGate, APassIsNeverWaitedForInVain) {
    CountingWorker idle;
    idle.gate.RunPass(idle);  // unlocked, not started
    idle.gate.SetLocked(true);
    idle.gate.RunPass(idle);  // locked, not started
    EXPECT_EQ(idle.passes.load(), 0u);

    CountingWorker stopped;
    stopped.gate.SetLocked(true);
    stopped.stop.store(1);
    ASSERT_TRUE(stopped.Start());
    stopped.gate.RunPass(stopped);  // ends with the worker, which makes no pass
    while (stopped.IsRunning()) {
        usleep(100);
    }
    EXPECT_EQ(stopped.passes.load(), 0u);
}

// A worker that ends while asked for a pass, before taking it (as the
// movie player's does once its last movie goes), leaves no ask behind:
// started again, it makes exactly the passes asked for from then on.
TEST(FramePassGate, AnAskTheWorkerEndedBeforeTakingIsWithdrawn) {
    FramePassGateEndingWorker worker;
    worker.gate.SetLocked(true);
    ASSERT_TRUE(worker.Start());
    worker.gate.RunPass(worker);
    worker.WaitEnded();
    EXPECT_FALSE(worker.gate.IsPassAsked()) << "the ended worker's ask is still pending";
    EXPECT_EQ(worker.passes.load(), 0u);

    worker.endWhenAsked.store(false);
    ASSERT_TRUE(worker.Start());
    for (u32 frame = 1; frame <= 3; ++frame) {
        worker.gate.RunPass(worker);
        EXPECT_EQ(worker.passes.load(), frame) << "a pass nobody asked for";
    }
    worker.stop.store(1);
    worker.WaitEnded();
}

}  // namespace
