#pragma once

// Waits of the tests on other threads and sockets: a condition polled
// until it holds, within a bound generous enough for a sanitizer build on
// a loaded machine (a thread there can stall for seconds). A test waits on
// the condition it needs, never on a fixed sleep or on which of two
// threads or sockets gets there first.

#include <chrono>
#include <functional>
#include <thread>

namespace bounded_wait {

constexpr std::chrono::milliseconds kBound{20000};
constexpr int kBoundMs = static_cast<int>(kBound.count());

// Calls done() about every millisecond until it answers true (true), or
// until bound has passed (false).
inline bool Until(const std::function<bool()>& done, std::chrono::milliseconds bound = kBound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace bounded_wait
