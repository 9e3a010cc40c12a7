/*
 * Runs a subclass's Run on a detached pthread, with mRunning telling the owner whether the body is
 * still active. Start does nothing for a running thread; otherwise CreateDetached raises the flag,
 * and ThreadMain lowers it once Run has returned.
 */
#include "EngineCore/LowLevel/Core/Threads/Thread.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"

Thread::Thread() : mRunning(0), mPriority(0.0f), mProcessorHint(0) {
    mName[0] = '\0';
}

Thread::~Thread() = default;

void Thread::SetName(const char* name) {
    if (name == nullptr) {
        mName[0] = '\0';
        return;
    }
    // At most 63 characters are kept, which leaves room for the terminator; a longer name is cut.
    const size_t length = strnlen(name, kNameCapacity - 1);
    std::memcpy(mName, name, length);
    mName[length] = '\0';
}

void Thread::SetPriority(float priority) {
    if (priority > 1.0f) {
        priority = 1.0f;
    } else if (priority < -1.0f) {
        priority = -1.0f;
    } else if (priority != priority) {
        // Only NaN differs from itself, and it fails both range tests above.
        priority = 0.0f;
    }
    mPriority = priority;
}

bool Thread::Start() {
    if (IsRunning()) {
        return true;
    }
    return CreateDetached();
}

bool Thread::CreateDetached() {
    // Raised before pthread_create because a short body may finish first; a store after it would
    // leave the flag at 1.
    mRunning.store(1, std::memory_order_release);

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        mRunning.store(0, std::memory_order_release);
        Log::WarningF(0, "Could not create thread %s", mName);
        return false;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t handle;
    const int result = pthread_create(&handle, &attributes, &Thread::ThreadMain, this);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        mRunning.store(0, std::memory_order_release);
        Log::WarningF(0, "Could not create thread %s", mName);
        return false;
    }
    return true;
}

void* Thread::ThreadMain(void* object) {
    Thread* thread = static_cast<Thread*>(object);
    if (thread == nullptr) {
        return nullptr;
    }
    thread->Run();
    thread->mRunning.store(0, std::memory_order_release);
    return nullptr;
}
