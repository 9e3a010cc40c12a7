#pragma once

// ProgressTracker: base of long operations. Derived classes write the
// counters and fire the callbacks; a cancel request from any thread reaches
// the innermost nested step and is carried up as steps are popped.

#include <atomic>

#include "EngineCore/LowLevel/Core/Array.h"
#include "EngineCore/LowLevel/Core/Mutex.h"
#include "EngineCore/LowLevel/Core/String.h"
#include "EngineCore/LowLevel/Core/Types.h"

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

    ProgressTracker* GetParent() const { return parent_; }
    bool IsCancelRequested() const { return cancelRequested_.load(std::memory_order_relaxed); }
    u32 GetNestedCount() const;

    i32 GetCurrent() const { return current_; }
    i32 GetTotal() const { return total_; }
    void SetCallbacks(ProgressCallback progress, UserCallback user, void* userData);

protected:
    // Progress callback first, then the user callback with its data.
    void NotifyProgress();

    i32 current_ = 0;
    i32 total_ = 0;
    // Descriptions a derived class may fill; Reset empties them.
    Array<String, kMemoryTagMisc> texts_;
    String firstText_;
    i32 number_ = 0;
    String secondText_;
    String thirdText_;

private:
    void WaitWhileBusy() const;

    Array<ProgressTracker*, kMemoryTagMisc> nested_;
    ProgressTracker* parent_ = nullptr;
    std::atomic<u8> busy_{0};
    std::atomic<u8> cancelRequested_{0};
    ProgressCallback progressCallback_ = nullptr;
    UserCallback userCallback_ = nullptr;
    void* userData_ = nullptr;
    // Guards the nested list between the working thread and a canceller.
    mutable Mutex nestedLock_;
};
