/*
 * Measures how long ago an instance's clock was set, by taking the stored time from the kernel
 * timer's present one.
 */
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

// The kernel's timer, 0 before the kernel makes it.
float KernelTime() {
    const Timer* timer = Kernel::GetInstance()->GetTimer();
    return timer != nullptr ? timer->GetElapsed() : 0.0f;
}

}  // namespace

float GFXInstance::GetElapsedTime() const {
    return KernelTime() - mClock;
}

void GFXInstance::ResetClock() {
    mClock = KernelTime();
}
