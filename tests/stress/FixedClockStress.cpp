// The host's fixed game clock stepped by the main thread while a worker
// reads game timers, as the movie player's thread does when it starts.
// Run under ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ClientCore/Engine/Program.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

constexpr u32 kFixedClockSteps = 3000;

i64 FixedClockStressNow() {
    i64 seconds = 0;
    i32 microseconds = 0;
    Timer::ReadClock(&seconds, &microseconds);
    return seconds * 1000000 + microseconds;
}

}  // namespace

TEST(FixedClockStress, WorkerTimersReadTheClockWhileTheProgramStepsIt) {
    FixedGameClock clock(60);
    clock.Install();
    // Relaxed: the worker's reads are not ordered after the steps by
    // anything but the clock itself.
    std::atomic<u32> stepped{0};
    std::atomic<bool> done{false};
    bool monotonic = true;
    std::atomic<u32> reads{0};
    i64 last = 0;
    std::thread worker([&] {
        while (stepped.load(std::memory_order_relaxed) == 0) {
            std::this_thread::yield();
        }
        while (!done.load(std::memory_order_acquire)) {
            const i64 now = FixedClockStressNow();
            monotonic = monotonic && now >= last;
            last = now;
            reads.fetch_add(1, std::memory_order_relaxed);
            Timer timer;
            timer.Update();
            monotonic = monotonic && timer.GetElapsedSeconds() >= 0.0;
        }
        last = FixedClockStressNow();
    });
    for (u32 i = 0; i < kFixedClockSteps; ++i) {
        // Halfway, the worker has read at least once, however the
        // threads are scheduled: the second half steps while it reads.
        while (i == kFixedClockSteps / 2 && reads.load(std::memory_order_relaxed) == 0) {
            std::this_thread::yield();
        }
        clock.Step();
        stepped.store(i + 1, std::memory_order_relaxed);
        if ((i & 63) == 0) {
            std::this_thread::yield();
        }
    }
    done.store(true, std::memory_order_release);
    worker.join();
    clock.Uninstall();

    EXPECT_TRUE(monotonic) << "a worker saw the fixed clock go back";
    EXPECT_GT(reads.load(), 0u);
    EXPECT_EQ(clock.GetFrame(), kFixedClockSteps);
    EXPECT_EQ(last, static_cast<i64>(kFixedClockSteps) * 1000000 / 60) << "the last read missed steps";
    EXPECT_FALSE(Timer::IsClockReplaced());
}
