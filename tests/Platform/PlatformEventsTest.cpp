/*
 * Drives the platform's event queue from the test's own thread, from a second thread and from
 * signals, then checks the screen's window and accelerometer calls. The fixture opens the queue
 * with Init and closes it with Shutdown around each of its tests. GetEvent returns false when
 * there is no queue to read; an empty queue is a success that hands back kDomainNone. Its last
 * argument is the wait: 0 polls, 20 gives up after a while, and -1 blocks until something arrives.
 */
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

namespace {

class PlatformEventsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Platform::Init()); }
    // One test has already called Shutdown by the time this runs, so a second call must be
    // harmless.
    void TearDown() override { Platform::Shutdown(); }
};

Platform::Event TouchEvent(int32_t type, int32_t x, int32_t y, int32_t id) {
    Platform::Event event;
    event.domain = Platform::kDomainScreen;
    event.code = type;
    event.position[0] = x;
    event.position[1] = y;
    event.touchId = id;
    return event;
}

TEST_F(PlatformEventsTest, EventsComeOutInOrderThenNone) {
    ASSERT_TRUE(Platform::PostEvent(TouchEvent(Platform::kScreenTouchDown, 1, 2, 0)));
    ASSERT_TRUE(Platform::PostEvent(TouchEvent(Platform::kScreenTouchUp, 3, 4, 5)));
    Platform::Event event;
    ASSERT_TRUE(Platform::GetEvent(&event, 0));
    EXPECT_EQ(event.code, Platform::kScreenTouchDown);
    EXPECT_EQ(event.position[1], 2);
    ASSERT_TRUE(Platform::GetEvent(&event, 0));
    EXPECT_EQ(event.code, Platform::kScreenTouchUp);
    EXPECT_EQ(event.touchId, 5);
    ASSERT_TRUE(Platform::GetEvent(&event, 0));
    EXPECT_EQ(event.domain, Platform::kDomainNone);
    ASSERT_TRUE(Platform::GetEvent(&event, 20));
    EXPECT_EQ(event.domain, Platform::kDomainNone);
}

TEST_F(PlatformEventsTest, FullQueueRefusesAndNothingWithoutInit) {
    int accepted = 0;
    // The post comes first in the condition, so the refused 1025th event is not counted. Identical
    // moves are not merged: each takes a slot. The 100000 bound ends the loop if nothing is ever
    // refused.
    while (Platform::PostEvent(TouchEvent(Platform::kScreenTouchMove, 0, 0, 0)) && accepted < 100000) {
        ++accepted;
    }
    EXPECT_EQ(accepted, 1024);
    Platform::Shutdown();
    Platform::Event event;
    EXPECT_FALSE(Platform::GetEvent(&event, 0));
    EXPECT_FALSE(Platform::PostEvent(TouchEvent(Platform::kScreenTouchMove, 0, 0, 0)));
}

TEST_F(PlatformEventsTest, BlockingWaitWakesOnPostFromAnotherThread) {
    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Platform::Event event;
        event.domain = Platform::kDomainNavigator;
        event.code = Platform::kNavigatorWindowState;
        event.value = Platform::kWindowFullScreen;
        Platform::PostEvent(event);
    });
    Platform::Event event;
    // With no timeout, only the post can end this wait; the 30 ms delay makes it likely that the
    // wait has begun by then.
    ASSERT_TRUE(Platform::GetEvent(&event, -1));
    EXPECT_EQ(event.domain, Platform::kDomainNavigator);
    EXPECT_EQ(event.code, Platform::kNavigatorWindowState);
    poster.join();
}

TEST_F(PlatformEventsTest, ExitSignalsBecomeNavigatorExitAndWakeAWait) {
    ASSERT_TRUE(Platform::InstallExitSignalHandlers());
    // Raised before anyone waits: kept until read.
    raise(SIGTERM);
    Platform::Event event;
    // raise() returns only after the handler has run, so polling without a wait is enough.
    ASSERT_TRUE(Platform::GetEvent(&event, 0));
    EXPECT_EQ(event.domain, Platform::kDomainNavigator);
    EXPECT_EQ(event.code, Platform::kNavigatorExit);

    std::thread raiser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // A signal sent to the process may be handled on either thread, and the blocked reader
        // must wake in both cases.
        kill(getpid(), SIGINT);
    });
    ASSERT_TRUE(Platform::GetEvent(&event, -1));
    EXPECT_EQ(event.code, Platform::kNavigatorExit);
    raiser.join();
    Platform::RemoveExitSignalHandlers();
}

TEST(PlatformScreen, WindowsAndAccelerometer) {
    const Platform::WindowHandle window = Platform::CreateVirtualWindow(1024, 600);
    ASSERT_NE(window, 0u);
    int32_t width = 0, height = 0, z = -1;
    ASSERT_TRUE(Platform::GetDisplaySize(window, &width, &height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 600);
    ASSERT_TRUE(Platform::SetWindowZOrder(window, 64));
    ASSERT_TRUE(Platform::GetWindowZOrder(window, &z));
    EXPECT_EQ(z, 64);
    Platform::DestroyWindow(window);
    EXPECT_FALSE(Platform::GetDisplaySize(window, &width, &height));
    EXPECT_FALSE(Platform::GetWindowZOrder(0, &z));

    double x, y, zf;
    EXPECT_FALSE(Platform::IsAccelerometerSupported());
    EXPECT_FALSE(Platform::ReadAccelerometerForces(&x, &y, &zf));
    Platform::SetAccelerometerForces(true, 0.5, -0.25, 1.0);
    EXPECT_TRUE(Platform::SetAccelerometerUpdateFrequency(25));
    ASSERT_TRUE(Platform::ReadAccelerometerForces(&x, &y, &zf));
    EXPECT_EQ(y, -0.25);
    // The forces are process-wide, so support is switched off again for whichever test runs next.
    Platform::SetAccelerometerForces(false, 0, 0, 0);
}

}  // namespace
