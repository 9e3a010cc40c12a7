#pragma once

// ProgressTracker: base of long operations. Derived classes write the
// counters and fire the callbacks; a cancel request from any thread reaches
// the innermost nested step and is carried up as steps are popped.

#include <atomic>

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class ProgressTracker {
public:
    using ProgressCallback = void (*)();
    using UserCallback = void (*)(void* userData);

    ProgressTracker();
    virtual ~ProgressTracker();

    ProgressTracker(const ProgressTracker&) = delete;
    ProgressTracker& operator=(const ProgressTracker&) = delete;

    // Clears the counters, the cancel request and the nested list; the
    // nested trackers themselves, the callbacks and the parent stay.
    void Reset();
    // Flags the innermost nested tracker, or this one when none is nested.
    void Cancel();
    // The nested tracker is not owned.
    void PushNested(ProgressTracker* nested);
    // Carries the innermost tracker's cancel request into this one and
    // removes it from the list.
    void PopNested();

    ProgressTracker* GetParent() const { return mParent; }
    bool IsCancelRequested() const { return mCancelRequested.load(std::memory_order_relaxed); }
    u32 GetNestedCount() const;

    i32 GetCurrent() const { return mCurrent; }
    i32 GetTotal() const { return mTotal; }
    void SetCallbacks(ProgressCallback progress, UserCallback user, void* userData);

protected:
    // Progress callback first, then the user callback with its data.
    void NotifyProgress();

    i32 mCurrent = 0;
    i32 mTotal = 0;
    // Descriptions a derived class may fill; Reset empties them.
    Array<String, kMemoryTagMisc> mTexts;
    String mFirstText;
    i32 mNumber = 0;
    String mSecondText;
    String mThirdText;

private:
    void WaitWhileBusy() const;

    Array<ProgressTracker*, kMemoryTagMisc> mNested;
    ProgressTracker* mParent = nullptr;
    std::atomic<u8> mBusy{0};
    std::atomic<u8> mCancelRequested{0};
    ProgressCallback mProgressCallback = nullptr;
    UserCallback mUserCallback = nullptr;
    void* mUserData = nullptr;
    // Guards the nested list between the working thread and a canceller.
    mutable Mutex mNestedLock;
};
