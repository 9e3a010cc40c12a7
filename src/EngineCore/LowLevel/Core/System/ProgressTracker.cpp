#include "EngineCore/LowLevel/Core/System/ProgressTracker.h"

#include <thread>

ProgressTracker::ProgressTracker() {
    mNestedLock.Init();
    Reset();
}

ProgressTracker::~ProgressTracker() {
    Cancel();
    mNestedLock.Lock();
    mNested.Free();
    mNestedLock.Unlock();
    mNestedLock.Destroy();
}

void ProgressTracker::WaitWhileBusy() const {
    while (mBusy.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
    }
}

void ProgressTracker::Reset() {
    WaitWhileBusy();
    mCancelRequested.store(0, std::memory_order_relaxed);
    mCurrent = 0;
    mTotal = 0;
    mTexts.Free();
    mFirstText.Clear();
    mNumber = 0;
    mSecondText.Clear();
    mThirdText.Clear();
    mNestedLock.Lock();
    mNested.Free();
    mNestedLock.Unlock();
}

void ProgressTracker::Cancel() {
    WaitWhileBusy();
    mNestedLock.Lock();
    const u32 count = mNested.GetCount();
    ProgressTracker* target = count > 0 ? mNested[count - 1] : this;
    target->mCancelRequested.store(1, std::memory_order_relaxed);
    mNestedLock.Unlock();
}

void ProgressTracker::PushNested(ProgressTracker* nested) {
    if (nested == nullptr) {
        return;
    }
    mBusy.store(1, std::memory_order_relaxed);
    mNestedLock.Lock();
    nested->mParent = this;
    mNested.Add(nested);
    mNestedLock.Unlock();
    mBusy.store(0, std::memory_order_release);
}

void ProgressTracker::PopNested() {
    mBusy.store(1, std::memory_order_relaxed);
    mNestedLock.Lock();
    const u32 count = mNested.GetCount();
    if (count > 0) {
        ProgressTracker* last = mNested[count - 1];
        mCancelRequested.store(last->mCancelRequested.load(std::memory_order_relaxed), std::memory_order_relaxed);
        mNested.RemoveAt(count - 1);
    }
    mNestedLock.Unlock();
    mBusy.store(0, std::memory_order_release);
}

u32 ProgressTracker::GetNestedCount() const {
    mNestedLock.Lock();
    const u32 count = mNested.GetCount();
    mNestedLock.Unlock();
    return count;
}

void ProgressTracker::SetCallbacks(ProgressCallback progress, UserCallback user, void* userData) {
    mProgressCallback = progress;
    mUserCallback = user;
    mUserData = userData;
}

void ProgressTracker::NotifyProgress() {
    if (mProgressCallback != nullptr) {
        mProgressCallback();
    }
    if (mUserCallback != nullptr) {
        mUserCallback(mUserData);
    }
}
