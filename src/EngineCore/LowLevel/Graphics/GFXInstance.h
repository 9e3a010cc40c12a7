#pragma once

// GFXInstance: the base of the per-object graphics instances (mesh,
// curve, particle emitter, polygon trail). Its clock holds the kernel time
// at construction or at the last reset (the renderer resets it each time it
// draws the instance).

class GFXInstance {
public:
    GFXInstance() { ResetClock(); }
    virtual ~GFXInstance() = default;

    // Seconds between the kernel's current time and the clock: the time
    // since the instance was last drawn.
    float GetElapsedTime() const;
    // The clock to the kernel's current time.
    void ResetClock();
    void SetClock(float seconds) { mClock = seconds; }

private:
    float mClock = 0.0f;
};
