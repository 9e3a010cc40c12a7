/*
 * Checks that a guard holds its mutex from construction to the end of its scope, by probing the
 * mutex from a second thread.
 */
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The try is made on another thread because only that shows whether the mutex is closed to others.
// A lock it does obtain is given back, so probing a free mutex leaves it free.
bool HeldElsewhere(Mutex& mutex) {
    bool taken = false;
    std::thread other([&] {
        taken = mutex.TryLock();
        if (taken) {
            mutex.Unlock();
        }
    });
    other.join();
    return !taken;
}

// Nested guards release in reverse order, each at the end of its scope.
TEST(LockGuard, HoldsTheMutexForItsScopeOnly) {
    Mutex outer;
    Mutex inner;
    outer.Init();
    inner.Init();
    {
        LockGuard outerGuard(outer);
        EXPECT_TRUE(HeldElsewhere(outer));
        EXPECT_FALSE(HeldElsewhere(inner));
        {
            LockGuard innerGuard(inner);
            EXPECT_TRUE(HeldElsewhere(inner));
        }
        EXPECT_FALSE(HeldElsewhere(inner));
        EXPECT_TRUE(HeldElsewhere(outer));
    }
    EXPECT_FALSE(HeldElsewhere(outer));
    outer.Destroy();
    inner.Destroy();
}

}  // namespace
