#pragma once

// SocialEventChannel: the social kit's own event channel. Completions,
// prompt requests and results and the stop request travel on it to the one
// thread that waits on it. An event may carry a due time: Wait hands out
// the earliest due event first, in posting order among equals.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace Platform {

enum class SocialEventKind : uint8_t {
    kNone = 0,
    kCompletion,     // the kit's: a completion owed by the service
    kPromptRequest,  // wakes the waiting thread to open a prompt
    kPromptResult,   // a prompt was closed
    kStop,           // the waiting thread ends
};

struct SocialEvent {
    SocialEventKind kind = SocialEventKind::kNone;
    uint64_t serial = 0;  // completions: the service's number
    uint64_t dialog = 0;  // prompt results: the dialog closed
    std::string selectedContext;
    std::string inputText;
};

class SocialEventChannel {
public:
    using Clock = std::chrono::steady_clock;

    void Post(const SocialEvent& event) { PostAt(event, Clock::now()); }
    void PostAt(const SocialEvent& event, Clock::time_point due);
    // Blocks until an event is due.
    SocialEvent Wait();
    // False when nothing came due before the time-out.
    bool WaitFor(SocialEvent& event, std::chrono::milliseconds timeout);
    // Events posted and not yet taken.
    size_t GetPendingCount() const;
    void Clear();

private:
    struct Entry {
        SocialEvent event;
        Clock::time_point due;
    };
    // Index of the earliest due entry; the queue is not empty.
    size_t Earliest() const;

    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::deque<Entry> mEntries;
};

}  // namespace Platform
