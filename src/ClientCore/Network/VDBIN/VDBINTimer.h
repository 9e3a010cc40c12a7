#pragma once

// VDBINTimer: a game-clock timer that the VDBIN worker and the main thread
// restart and read at once (a connection's receive and reconnect timers,
// the manager's ping timer). Its start is one atomic word of microseconds,
// so a restart and a read never race; elapsed time is read fresh each time.

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

class VDBINTimer {
public:
    VDBINTimer() { Reset(); }
    VDBINTimer(const VDBINTimer&) = delete;
    VDBINTimer& operator=(const VDBINTimer&) = delete;

    void Reset() { mStart.store(Now(), std::memory_order_relaxed); }
    // Seconds since the last Reset.
    float GetElapsed() const {
        return static_cast<float>(static_cast<double>(Now() - mStart.load(std::memory_order_relaxed)) * 1e-6);
    }

private:
    static i64 Now() {
        i64 seconds = 0;
        i32 microseconds = 0;
        Timer::ReadClock(&seconds, &microseconds);
        return seconds * 1000000 + microseconds;
    }

    std::atomic<i64> mStart{0};
};
