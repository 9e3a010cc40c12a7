// The instance clock on the kernel's timer.

#include <gtest/gtest.h>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"

namespace {

i64 gSeconds = 100;

// Reports the seconds the test sets by hand, so elapsed times are exact.
void TestClock(i64* seconds, i32* microseconds) {
    *seconds = gSeconds;
    *microseconds = 0;
}

TEST(GFXInstanceClock, CountsFromConstructionAndReset) {
    Timer::SetClock(&TestClock);
    gSeconds = 100;
    ASSERT_TRUE(Kernel::GetInstance()->Init(0));
    Timer* timer = Kernel::GetInstance()->GetTimer();
    ASSERT_NE(timer, nullptr);
    gSeconds = 103;
    timer->Update();
    // Made at second 103, three after the timer started, so it reads 0; at 105 it reads 2.
    GFXInstance instance;
    EXPECT_EQ(instance.GetElapsedTime(), 0.0f) << "starts now";
    gSeconds = 105;
    timer->Update();
    EXPECT_EQ(instance.GetElapsedTime(), 2.0f);
    instance.ResetClock();
    EXPECT_EQ(instance.GetElapsedTime(), 0.0f);
    Kernel::GetInstance()->Shutdown();
    // Otherwise later tests in the same process would keep running on TestClock.
    Timer::SetClock(nullptr);
}

}  // namespace
