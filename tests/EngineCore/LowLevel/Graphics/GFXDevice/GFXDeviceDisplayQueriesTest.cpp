// The window's full-screen flag as the client engine reads it.

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "support/GLRecorder.h"

namespace {

// A device that was never initialised answers 0; an initialised one answers the flag its Init was
// given, tried with both values.
TEST(DisplayQueries, FullScreenFlagIsTheWindowsAndZeroWithoutOne) {
    const i32 saved = GFXDeviceGLES2::ActiveDriverId;
    GLRecorder recorder(GLRecorder::kFake);
    GFXDevice idle;
    EXPECT_EQ(idle.IsFullScreen(), 0);
    for (const u8 fullScreen : {u8{0}, u8{1}}) {
        GFXDevice device;
        ASSERT_TRUE(device.Init(0, 0, 100, 100, fullScreen, 1, 0, 1, nullptr, 0, 0, 0));
        EXPECT_EQ(device.IsFullScreen(), fullScreen);
        device.Shutdown();
    }
    // The clock and the driver id are static, so they are put back for the tests that follow.
    Timer::SetClock(nullptr);
    GFXDeviceGLES2::ActiveDriverId = saved;
}

}  // namespace
