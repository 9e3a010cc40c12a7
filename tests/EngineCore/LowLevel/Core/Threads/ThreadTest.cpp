/*
 * Exercises the thread wrapper, the mutex, the timer and the dynamic library calls. Two Thread
 * subclasses supply the bodies: one blocks on a flag, so a test decides when it ends, and the
 * other drains a mutex-guarded ring that its producer fills. Both destructors wait for the body to
 * end, since it uses members of the derived object. The timer test swaps in a clock shared by all
 * timers and passes null at its end, so that the test after it reads the system clock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "EngineCore/LowLevel/Core/System/DynamicLibrary.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

// Counts how often its body runs; the body waits until released.
class GateThread : public Thread {
public:
    // The gate is opened first, or a body still waiting would keep the loop below going forever.
    // The wait belongs here because open and runs are destroyed right after this destructor's
    // body, while Run may still read them.
    ~GateThread() override {
        open.store(true);
        while (IsRunning()) {
            usleep(1000);
        }
    }
    i32 Run() override {
        runs.fetch_add(1);
        while (!open.load()) {
            usleep(1000);
        }
        return 0;
    }
    std::atomic<bool> open{false};
    std::atomic<int> runs{0};
};

// The workers' pattern: a queue under a mutex, 1 ms idle sleep, and a stop
// byte polled by the destructor.
class SummingWorker : public Thread {
public:
    static constexpr int kCapacity = 64;

    SummingWorker() {
        SetName("SummingWorker");
        SetPriority(-0.5f);
        SetProcessorHint(1);
        mMutex.Init();
    }
    ~SummingWorker() override {
        mStop.store(1, std::memory_order_relaxed);
        while (IsRunning()) {
            usleep(1000);
        }
        // Comes after the wait, because Run locks this mutex on each round.
        mMutex.Destroy();
    }

    // Writes to the slot behind the last used one: with mHead 62 and mCount 5 that is (62 + 5) %
    // 64 = 3. A full ring is left as it is and gives false, so the caller has to retry.
    bool Push(int value) {
        mMutex.Lock();
        const bool ok = mCount < kCapacity;
        if (ok) {
            mItems[(mHead + mCount) % kCapacity] = value;
            ++mCount;
        }
        mMutex.Unlock();
        // Each accepted item asks for a start, so the first one creates the thread; while it runs,
        // further calls change nothing.
        if (ok) {
            Start();
        }
        return ok;
    }

    long Sum() {
        mMutex.Lock();
        const long sum = mSum;
        mMutex.Unlock();
        return sum;
    }

    // The stop byte is checked before each item, so whatever is still queued at that moment stays
    // unprocessed. A caller that needs it all must wait for the sum before destroying the worker.
    i32 Run() override {
        while (mStop.load(std::memory_order_relaxed) == 0) {
            mMutex.Lock();
            const bool empty = mCount == 0;
            mMutex.Unlock();
            if (empty) {
                usleep(1000);
                continue;
            }
            // Letting go of the lock after the empty check is harmless, because this thread alone
            // removes items; a push in between only adds one.
            mMutex.Lock();
            mSum += mItems[mHead];
            mHead = (mHead + 1) % kCapacity;
            --mCount;
            mMutex.Unlock();
            usleep(0);
        }
        return 0;
    }

private:
    // Relaxed order is enough, since the byte publishes no other data: the ring and the sum are
    // read and written under mMutex.
    std::atomic<u8> mStop{0};
    Mutex mMutex;
    int mItems[kCapacity] = {};
    int mHead = 0;
    int mCount = 0;
    long mSum = 0;
};

TEST(ThreadTest, DefaultsAndSetters) {
    GateThread thread;
    thread.open.store(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetPriority(), 0.0f);
    EXPECT_STREQ(thread.GetName(), "");
    EXPECT_EQ(thread.GetProcessorHint(), 0);

    struct Case {
        float in;
        float stored;
    };
    // Priorities are clamped to -1..1: 2.5 is stored as 1, -7 as -1, and 0.25 is kept.
    for (const Case& c : {Case{2.5f, 1.0f}, Case{-7.0f, -1.0f}, Case{0.25f, 0.25f}}) {
        thread.SetPriority(c.in);
        EXPECT_EQ(thread.GetPriority(), c.stored);
    }

    const std::string longName(100, 'n');
    thread.SetName(longName.c_str());
    EXPECT_EQ(std::string(thread.GetName()), longName.substr(0, 63));
    thread.SetName("Loader");
    EXPECT_STREQ(thread.GetName(), "Loader");
}

TEST(ThreadTest, StartTwiceMakesOneThread) {
    GateThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());
    // A second start while running reports success, yet the run count below stays at 1.
    EXPECT_TRUE(thread.Start());
    while (thread.runs.load() == 0) {
        usleep(1000);
    }
    thread.open.store(true);
    while (thread.IsRunning()) {
        usleep(1000);
    }
    EXPECT_EQ(thread.runs.load(), 1);

    // Once stopped it starts again.
    ASSERT_TRUE(thread.Start());
    // The gate is still open, so the second body returns without waiting.
    while (thread.IsRunning()) {
        usleep(1000);
    }
    EXPECT_EQ(thread.runs.load(), 2);
}

TEST(ThreadTest, ThreadMainWithNullDoesNothing) {
    EXPECT_EQ(Thread::ThreadMain(nullptr), nullptr);
}

TEST(ThreadTest, CurrentThreadIdDiffersAcrossThreads) {
    const pthread_t main = Thread::GetCurrentThreadId();
    // Seeded with the main id, so a thread that wrote nothing would fail the last check.
    pthread_t other = main;
    std::thread([&other] { other = Thread::GetCurrentThreadId(); }).join();
    EXPECT_TRUE(pthread_equal(main, Thread::GetCurrentThreadId()));
    EXPECT_FALSE(pthread_equal(main, other));
}

TEST(ThreadTest, WorkerPatternProcessesEveryRequestAndStops) {
    long expected = 0;
    {
        SummingWorker worker;
        // 500 items go through 64 slots, so the producer can meet a full ring and has to try
        // again.
        for (int i = 1; i <= 500; ++i) {
            while (!worker.Push(i)) {
                usleep(100);
            }
            expected += i;
        }
        while (worker.Sum() != expected) {
            usleep(1000);
        }
        EXPECT_TRUE(worker.IsRunning());  // idle, polling its queue
    }
    EXPECT_EQ(expected, 500L * 501 / 2);
}

TEST(MutexTest, TryLockHeldElsewhereFailsAtOnce) {
    Mutex mutex;
    mutex.Init();
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        mutex.Lock();
        held.store(true);
        while (!release.load()) {
            usleep(1000);
        }
        mutex.Unlock();
    });
    // Without this wait the try below could come before the holder has its lock, and succeed.
    while (!held.load()) {
        usleep(1000);
    }
    EXPECT_FALSE(mutex.TryLock());
    release.store(true);
    holder.join();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    mutex.Destroy();
}

i64 gSeconds = 0;
i32 gMicroseconds = 0;

void FakeClock(i64* seconds, i32* microseconds) {
    *seconds = gSeconds;
    *microseconds = gMicroseconds;
}

// From 10.9 s to 12.1 s the seconds differ by 2 and the microseconds by -800000, so the result is
// 2 - 0.8 = 1.2.
TEST(TimerTest, ElapsedBorrowsAcrossSeconds) {
    Timer::SetClock(FakeClock);
    gSeconds = 10;
    gMicroseconds = 900000;
    Timer timer;
    EXPECT_EQ(timer.GetElapsed(), 0.0f);
    gSeconds = 12;
    gMicroseconds = 100000;
    timer.Update();
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 1.2f);

    // The start stays until Reset; far-off seconds do not wrap.
    gSeconds = 10 + (i64{1} << 33);
    // A difference of 2^33 seconds would become 0 if cut to 32 bits; as a power of two it is exact
    // in a float.
    gMicroseconds = 900000;
    timer.Update();
    EXPECT_FLOAT_EQ(timer.GetElapsed(), static_cast<float>(i64{1} << 33));
    timer.Reset();
    EXPECT_EQ(timer.GetElapsed(), 0.0f);
    timer.Update();
    EXPECT_EQ(timer.GetElapsed(), 0.0f);
    Timer::SetClock(nullptr);
}

TEST(TimerTest, SystemClockIsMonotonic) {
    Timer timer;
    usleep(2000);
    timer.Update();
    EXPECT_GE(timer.GetElapsed(), 0.002f);
    EXPECT_LT(timer.GetElapsed(), 5.0f);
}

}  // namespace

namespace {

// After the failed open, lookup gives null, and Close and Destruct still have to accept the
// reference and leave its handle and plugin zero.
TEST(DynamicLibraryTest, NothingLoadsOnThisPlatform) {
    NamedReference reference{};
    NamedReference::Construct(&reference);
    EXPECT_FALSE(DynamicLibrary::Open(&reference, String("libplugin.so")));
    EXPECT_EQ(DynamicLibrary::FindSymbol(&reference, "GetPlugin"), nullptr);
    DynamicLibrary::Close(&reference);
    NamedReference::Destruct(&reference);
    EXPECT_EQ(reference.libraryHandle, 0u);
    EXPECT_EQ(reference.plugin, nullptr);
}

}  // namespace
