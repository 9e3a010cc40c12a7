#pragma once

// TimeCounter: a stopwatch in game seconds. Every counter reads one shared
// framework clock, the engine's total frame time copied once per frame by
// UpdateGlobalTime, so all counters agree within a frame. A plain value:
// copy it freely, even mid-pause.

namespace pEngine {

class TimeCounter {
public:
    // Starts now.
    TimeCounter();
    // Starts at minus offset; a positive offset warns "negative time".
    explicit TimeCounter(float offset);

    void Reset() { *this = TimeCounter(); }
    // Seconds since start, not counting paused spans.
    float GetElapsed() const;
    // Starts a pause; on a paused counter restarts it, keeping the elapsed value.
    void Pause();
    // Ends a pause; nothing on a running counter.
    void Resume();
    bool IsPaused() const { return mPaused; }

    // Copies application.getTotalFrameTime into the clock (0 for a non-number).
    static void UpdateGlobalTime();
    static float GetGlobalTime() { return sGlobalTime; }
    // Sets the clock directly. For tests.
    static void SetGlobalTimeForTests(float seconds) { sGlobalTime = seconds; }

private:
    float mStart;
    float mPauseStart = 0.0f;
    float mPausedTotal = 0.0f;
    bool mPaused = false;

    static inline float sGlobalTime = 0.0f;
};

}  // namespace pEngine
