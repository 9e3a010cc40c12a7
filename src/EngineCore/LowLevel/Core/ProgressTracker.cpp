/*
 * Keeps the progress state of one operation and a stack of nested trackers, the innermost last.
 * Cancel marks the innermost tracker, and PopNested carries that mark to the outer one. PushNested
 * and PopNested raise busy_ while they change the stack; Reset and Cancel wait for it to drop
 * before taking nestedLock_.
 */
#include "EngineCore/LowLevel/Core/ProgressTracker.h"

#include <thread>

ProgressTracker::ProgressTracker() {
    nestedLock_.Init();
    Reset();
}

ProgressTracker::~ProgressTracker() {
    Cancel();
    nestedLock_.Lock();
    nested_.Free();
    nestedLock_.Unlock();
    nestedLock_.Destroy();
}

void ProgressTracker::WaitWhileBusy() const {
    // The acquire load pairs with the release store of 0, so changes made before that store are
    // visible once the wait ends.
    while (busy_.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
    }
}

void ProgressTracker::Reset() {
    WaitWhileBusy();
    cancelRequested_.store(0, std::memory_order_relaxed);
    current_ = 0;
    total_ = 0;
    texts_.Free();
    firstText_.Clear();
    number_ = 0;
    secondText_.Clear();
    thirdText_.Clear();
    nestedLock_.Lock();
    nested_.Free();
    nestedLock_.Unlock();
}

void ProgressTracker::Cancel() {
    WaitWhileBusy();
    nestedLock_.Lock();
    const u32 count = nested_.GetCount();
    // With trackers A and B pushed in that order, only B gets the request; with none pushed, this
    // tracker does.
    ProgressTracker* target = count > 0 ? nested_[count - 1] : this;
    target->cancelRequested_.store(1, std::memory_order_relaxed);
    nestedLock_.Unlock();
}

void ProgressTracker::PushNested(ProgressTracker* nested) {
    if (nested == nullptr) {
        return;
    }
    busy_.store(1, std::memory_order_relaxed);
    nestedLock_.Lock();
    nested->parent_ = this;
    nested_.Add(nested);
    nestedLock_.Unlock();
    busy_.store(0, std::memory_order_release);
}

void ProgressTracker::PopNested() {
    busy_.store(1, std::memory_order_relaxed);
    nestedLock_.Lock();
    const u32 count = nested_.GetCount();
    if (count > 0) {
        ProgressTracker* last = nested_[count - 1];
        // Copied before the removal, or the request would be lost with the entry. A 0 is copied
        // too, replacing this tracker's own flag.
        cancelRequested_.store(last->cancelRequested_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        nested_.RemoveAt(count - 1);
    }
    nestedLock_.Unlock();
    busy_.store(0, std::memory_order_release);
}

u32 ProgressTracker::GetNestedCount() const {
    nestedLock_.Lock();
    const u32 count = nested_.GetCount();
    nestedLock_.Unlock();
    return count;
}

void ProgressTracker::SetCallbacks(ProgressCallback progress, UserCallback user, void* userData) {
    progressCallback_ = progress;
    userCallback_ = user;
    userData_ = userData;
}

void ProgressTracker::NotifyProgress() {
    if (progressCallback_ != nullptr) {
        progressCallback_();
    }
    if (userCallback_ != nullptr) {
        userCallback_(userData_);
    }
}
