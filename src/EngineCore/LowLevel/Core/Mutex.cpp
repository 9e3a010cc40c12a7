/*
 * Thin wrapper over a pthread mutex with default attributes; Init must precede locking, and
 * Destroy needs the mutex unlocked.
 */
#include "EngineCore/LowLevel/Core/Mutex.h"

void Mutex::Init() {
    pthread_mutex_init(&mutex_, nullptr);
}

void Mutex::Destroy() {
    pthread_mutex_destroy(&mutex_);
}

void Mutex::Lock() {
    pthread_mutex_lock(&mutex_);
}

void Mutex::Unlock() {
    pthread_mutex_unlock(&mutex_);
}

bool Mutex::TryLock() {
    return pthread_mutex_trylock(&mutex_) == 0;
}
