#include "EngineCore/LowLevel/Core/ProgressTracker.h"

#include <thread>

#include "EngineCore/LowLevel/Core/Memory.h"

namespace {

u32 NextCapacity(u32 capacity) {
    if (capacity == 0) {
        return 4;
    }
    return capacity < 1024 ? capacity * 2 : capacity + 1024;
}

}  // namespace

ProgressTracker::ProgressTracker() {
    Reset();
}

ProgressTracker::~ProgressTracker() {
    Cancel();
    std::lock_guard<std::mutex> guard(nestedLock_);
    FreeNested();
}

void ProgressTracker::WaitWhileBusy() const {
    while (busy_.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
    }
}

void ProgressTracker::Reset() {
    WaitWhileBusy();
    cancelRequested_.store(0, std::memory_order_relaxed);
    current_ = 0;
    total_ = 0;
    std::lock_guard<std::mutex> guard(nestedLock_);
    FreeNested();
}

void ProgressTracker::Cancel() {
    WaitWhileBusy();
    std::lock_guard<std::mutex> guard(nestedLock_);
    ProgressTracker* target = nestedCount_ > 0 ? nested_[nestedCount_ - 1] : this;
    target->cancelRequested_.store(1, std::memory_order_relaxed);
}

void ProgressTracker::PushNested(ProgressTracker* nested) {
    if (nested == nullptr) {
        return;
    }
    busy_.store(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> guard(nestedLock_);
        nested->parent_ = this;
        if (nestedCount_ < nestedCapacity_ || GrowNested()) {
            nested_[nestedCount_++] = nested;
        }
    }
    busy_.store(0, std::memory_order_release);
}

void ProgressTracker::PopNested() {
    busy_.store(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> guard(nestedLock_);
        if (nestedCount_ > 0) {
            ProgressTracker* last = nested_[nestedCount_ - 1];
            cancelRequested_.store(last->cancelRequested_.load(std::memory_order_relaxed), std::memory_order_relaxed);
            --nestedCount_;
        }
    }
    busy_.store(0, std::memory_order_release);
}

u32 ProgressTracker::GetNestedCount() const {
    std::lock_guard<std::mutex> guard(nestedLock_);
    return nestedCount_;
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

bool ProgressTracker::GrowNested() {
    const u32 capacity = NextCapacity(nestedCapacity_);
    auto** grown = static_cast<ProgressTracker**>(MEM_ALLOC(capacity * sizeof(ProgressTracker*), kMemoryTagMisc));
    if (grown == nullptr) {
        return false;
    }
    if (nestedCount_ > 0) {
        Memory::Copy(grown, nested_, nestedCount_ * sizeof(ProgressTracker*));
    }
    if (nested_ != nullptr) {
        Memory::Free(nested_, nestedCapacity_ * sizeof(ProgressTracker*));
    }
    nested_ = grown;
    nestedCapacity_ = capacity;
    return true;
}

void ProgressTracker::FreeNested() {
    if (nested_ != nullptr) {
        Memory::Free(nested_, nestedCapacity_ * sizeof(ProgressTracker*));
    }
    nested_ = nullptr;
    nestedCount_ = 0;
    nestedCapacity_ = 0;
}
