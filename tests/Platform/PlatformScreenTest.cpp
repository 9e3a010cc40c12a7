// The screen's device windows: they lie on the host display.

#include <gtest/gtest.h>

#include "Platform/PlatformScreen.h"

namespace {

TEST(PlatformScreen, DeviceWindowsTakeTheHostDisplaysSize) {
    Platform::SetHostDisplaySize(320, 200);
    // One bad dimension refuses the whole pair: the height read back below is 200, not 50.
    Platform::SetHostDisplaySize(0, 50);  // refused
    const uint64_t context = Platform::CreateScreenContext();
    ASSERT_NE(context, 0u);
    EXPECT_TRUE(Platform::RequestScreenEvents(context));
    EXPECT_TRUE(Platform::AreScreenEventsRequested());
    EXPECT_TRUE(Platform::LockNavigatorRotation(true));
    EXPECT_TRUE(Platform::IsNavigatorRotationLocked());
    const Platform::WindowHandle window = Platform::CreateScreenWindow(context);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(Platform::SetWindowFormat(window, 9));
    EXPECT_TRUE(Platform::SetWindowUsage(window, 0xA0));
    EXPECT_TRUE(Platform::CreateWindowGroup(window, "group"));
    EXPECT_FALSE(Platform::CreateWindowGroup(window, ""));
    EXPECT_TRUE(Platform::CreateWindowBuffers(window, 2));
    EXPECT_FALSE(Platform::CreateWindowBuffers(window, 0));
    uint64_t display = 0;
    // The size is reached in two steps, from window to display id and from display id to pixels.
    ASSERT_TRUE(Platform::GetWindowDisplay(window, &display));
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(Platform::GetDisplayPixelSize(display, &width, &height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // An id that was not handed out is refused; the neighbouring number stands for one here.
    EXPECT_FALSE(Platform::GetDisplayPixelSize(display + 1, &width, &height));
    Platform::DestroyWindow(window);
    EXPECT_FALSE(Platform::SetWindowFormat(window, 9));
    EXPECT_EQ(Platform::CreateScreenWindow(0), 0u);
    EXPECT_TRUE(Platform::StopScreenEvents(context));
    EXPECT_FALSE(Platform::AreScreenEventsRequested());
    Platform::DestroyScreenContext(context);
    // The host size outlives the test, so a 1024 by 600 display is set for the tests that follow
    // in this process.
    Platform::SetHostDisplaySize(1024, 600);
}

}  // namespace
