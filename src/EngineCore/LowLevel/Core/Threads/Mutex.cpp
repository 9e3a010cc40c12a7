/*
 * Thin wrappers over the pthread mutex calls; TryLock maps a zero result to true and everything
 * else to false.
 */
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"

void Mutex::Init() {
    pthread_mutex_init(&mMutex, nullptr);
}

void Mutex::Destroy() {
    pthread_mutex_destroy(&mMutex);
}

void Mutex::Lock() {
    pthread_mutex_lock(&mMutex);
}

void Mutex::Unlock() {
    pthread_mutex_unlock(&mMutex);
}

bool Mutex::TryLock() {
    return pthread_mutex_trylock(&mMutex) == 0;
}
