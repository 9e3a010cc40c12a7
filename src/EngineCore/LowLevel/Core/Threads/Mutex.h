#pragma once

// Mutex: a plain (non-recursive) lock embedded by value in its owner.
// The owner calls Init once before use and Destroy when done.

#include <pthread.h>

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Init();
    void Destroy();

    void Lock();
    void Unlock();
    // True when taken; false at once when it is held elsewhere.
    bool TryLock();

private:
    pthread_mutex_t mMutex = PTHREAD_MUTEX_INITIALIZER;
};
