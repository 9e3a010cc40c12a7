#pragma once

// Thread: base of the engine's worker threads.
//
// A subclass implements Run (the thread body) and its own stop byte.
// Start creates a detached system thread; nobody joins it. To stop, the
// owner sets the subclass's stop byte and polls IsRunning until the body
// has returned, then destroys the object.

#include <pthread.h>

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Thread {
public:
    static constexpr u32 kNameCapacity = 64;

    Thread();
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The thread body; runs on the new thread.
    virtual i32 Run() = 0;

    void SetName(const char* name);
    const char* GetName() const { return mName; }

    // Clamped to [-1, 1]; stored only, not applied to the system thread.
    void SetPriority(float priority);
    float GetPriority() const { return mPriority; }

    void SetProcessorHint(i32 hint) { mProcessorHint = hint; }
    i32 GetProcessorHint() const { return mProcessorHint; }

    // True at once when already running; otherwise creates the thread.
    bool Start();
    bool CreateDetached();
    bool IsRunning() const { return mRunning.load(std::memory_order_acquire) != 0; }

    static void* ThreadMain(void* object);
    static pthread_t GetCurrentThreadId() { return pthread_self(); }

private:
    // Set before the system thread exists; cleared (release) as the last
    // access of the body, so an owner that sees 0 may destroy the object.
    std::atomic<u8> mRunning;
    float mPriority;
    char mName[kNameCapacity];
    i32 mProcessorHint;
};
