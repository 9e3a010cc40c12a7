#pragma once

// The particle updater's worker; the thread starts on first use.

#include <ctime>

class GFXParticleSystemUpdaterThread {
public:
    virtual ~GFXParticleSystemUpdaterThread() = default;

    // True when no work is pending; there is none until the worker runs.
    virtual bool IsIdle() const { return true; }
    // Returns once the worker is idle, polling every millisecond.
    void WaitIdle() const {
        const timespec millisecond = {0, 1000000};
        while (!IsIdle()) {
            nanosleep(&millisecond, nullptr);
        }
    }
};
