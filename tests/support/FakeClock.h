#pragma once

// A clock for every Timer while alive (one at a time): time moves only
// when the test advances it.

#include <atomic>

class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(double seconds);
    double Now() const { return sMicroseconds.load() / 1e6; }

private:
    static std::atomic<long long> sMicroseconds;
};
