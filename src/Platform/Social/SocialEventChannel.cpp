/*
 * Keeps posted events with their due times in a deque and lets a waiting thread take out the
 * earliest one once its time has come. The deque stays in posting order, and the waits scan it
 * afresh after each wake-up. PostAt wakes all waiters, so one sleeping towards a later due time
 * notices an earlier newcomer and shortens its sleep.
 */
#include "Platform/Social/SocialEventChannel.h"

namespace Platform {

void SocialEventChannel::PostAt(const SocialEvent& event, Clock::time_point due) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mEntries.push_back({event, due});
    }
    mChanged.notify_all();
}

size_t SocialEventChannel::Earliest() const {
    size_t best = 0;
    for (size_t i = 1; i < mEntries.size(); ++i) {
        // The strict comparison keeps the first of equals: with due times 5, 3, 3 the result is
        // index 1, the entry posted earlier.
        if (mEntries[i].due < mEntries[best].due) {
            best = i;
        }
    }
    return best;
}

SocialEvent SocialEventChannel::Wait() {
    std::unique_lock<std::mutex> guard(mLock);
    for (;;) {
        if (mEntries.empty()) {
            mChanged.wait(guard);
            continue;
        }
        const size_t index = Earliest();
        const Clock::time_point due = mEntries[index].due;
        if (due <= Clock::now()) {
            SocialEvent event = std::move(mEntries[index].event);
            mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
            return event;
        }
        mChanged.wait_until(guard, due);
    }
}

bool SocialEventChannel::WaitFor(SocialEvent& event, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock<std::mutex> guard(mLock);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (!mEntries.empty()) {
            const size_t index = Earliest();
            if (mEntries[index].due <= now) {
                event = std::move(mEntries[index].event);
                mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
                return true;
            }
        }
        // Checked after the queue, so a zero time-out still takes an event that is already due.
        if (now >= deadline) {
            return false;
        }
        Clock::time_point until = deadline;
        if (!mEntries.empty() && mEntries[Earliest()].due < until) {
            until = mEntries[Earliest()].due;
        }
        mChanged.wait_until(guard, until);
    }
}

// Entries whose due time is still ahead are counted too.
size_t SocialEventChannel::GetPendingCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mEntries.size();
}

void SocialEventChannel::Clear() {
    std::lock_guard<std::mutex> guard(mLock);
    mEntries.clear();
}

}  // namespace Platform
