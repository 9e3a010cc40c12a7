/*
 * Derives elapsed time by subtraction from the shared clock, so a counter needs no update of its
 * own.
 */
#include "Common/pEngine/Core/TimeCounter.h"

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/FrameworkLog.h"

namespace pEngine {

TimeCounter::TimeCounter() : mStart(sGlobalTime) {}

TimeCounter::TimeCounter(float offset) : mStart(sGlobalTime + offset) {
    if (offset > 0.0f) {
        Log(kLogWarning, kLogGeneral, __FILE__, "", __LINE__, "Warning: negative time!");
    }
}

float TimeCounter::GetElapsed() const {
    // While paused, the pause start stands in for the clock and freezes the result.
    const float end = mPaused ? mPauseStart : sGlobalTime;
    return end - (mStart + mPausedTotal);
}

void TimeCounter::Pause() {
    if (mPaused) {
        // Adds the pause so far to the total; moving mPauseStart by the same amount keeps the
        // elapsed value.
        mPausedTotal += sGlobalTime - mPauseStart;
    }
    mPauseStart = sGlobalTime;
    mPaused = true;
}

void TimeCounter::Resume() {
    if (mPaused) {
        mPausedTotal += sGlobalTime - mPauseStart;
    }
    mPaused = false;
}

void TimeCounter::UpdateGlobalTime() {
    OVXX::AIVariable total;
    CallEngine(ScriptAPI::Slot::application_getTotalFrameTime, 0, nullptr, &total);
    sGlobalTime = total.ToNumber();
}

}  // namespace pEngine
