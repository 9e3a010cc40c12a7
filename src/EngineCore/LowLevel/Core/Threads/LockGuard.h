#pragma once

// LockGuard: holds a Mutex from construction to the end of the scope.
// Where a lock is released before the end of a function, the guarded part
// is a block of its own.
//
//   {
//       LockGuard guard(mQueueLock);
//       ...
//   }

#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

class LockGuard {
public:
    explicit LockGuard(Mutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~LockGuard() { mMutex.Unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    Mutex& mMutex;
};
