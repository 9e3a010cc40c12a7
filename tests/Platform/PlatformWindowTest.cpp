#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "Platform/PlatformScreen.h"
#include "Platform/PlatformWindow.h"
#include "support/BoundedWait.h"

// Last: Xlib defines macros (None, Bool, Status) that clash with the above.
#include <X11/Xlib.h>

namespace {

// Sends an X event to the window from a second client, as a window
// manager or the user would.
void Send(Display* display, Window window, XEvent event) {
    event.xany.window = window;
    event.xany.display = display;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

XEvent Button(int type, int x, int y) {
    XEvent event{};
    event.type = type;
    event.xbutton.button = Button1;
    event.xbutton.x = x;
    event.xbutton.y = y;
    return event;
}

// Waits (bounded) for the next event of a domain, skipping others: the X
// server is another process, and a loaded machine answers late.
bool NextOf(Platform::EventDomain domain, Platform::Event* event) {
    const auto deadline = std::chrono::steady_clock::now() + bounded_wait::kBound;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!Platform::GetEvent(event, 10)) {
            return false;
        }
        if (event->domain == domain) {
            return true;
        }
    }
    return false;
}

TEST(PlatformWindow, X11InputBecomesTouchesAndNavigatorEvents) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    ASSERT_TRUE(Platform::Init());
    ASSERT_TRUE(Platform::OpenX11Window(320, 200, "korvagame test"));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(Platform::GetDisplaySize(Platform::GetX11Window(), &width, &height));
    EXPECT_EQ(width, 320);

    Platform::Event event;
    ASSERT_TRUE(NextOf(Platform::kDomainNavigator, &event));  // mapped
    EXPECT_EQ(event.code, Platform::kNavigatorWindowState);
    EXPECT_EQ(event.value, Platform::kWindowFullScreen);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window window = static_cast<Window>(Platform::GetX11NativeWindow());
    Send(other, window, Button(ButtonPress, 10, 20));
    XEvent motion{};
    motion.type = MotionNotify;
    motion.xmotion.x = 30;
    motion.xmotion.y = 40;
    motion.xmotion.state = Button1Mask;
    Send(other, window, motion);
    Send(other, window, Button(ButtonRelease, 50, 60));

    const struct {
        int32_t type, x, y;
    } expected[] = {
        {Platform::kScreenTouchDown, 10, 20}, {Platform::kScreenTouchMove, 30, 40}, {Platform::kScreenTouchUp, 50, 60}};
    for (const auto& e : expected) {
        ASSERT_TRUE(NextOf(Platform::kDomainScreen, &event));
        EXPECT_EQ(event.code, e.type);
        EXPECT_EQ(event.position[0], e.x);
        EXPECT_EQ(event.position[1], e.y);
        EXPECT_EQ(event.touchId, 0);
    }

    XEvent close{};
    close.type = ClientMessage;
    close.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    Send(other, window, close);
    ASSERT_TRUE(NextOf(Platform::kDomainNavigator, &event));
    EXPECT_EQ(event.code, Platform::kNavigatorExit);

    XCloseDisplay(other);
    Platform::CloseX11Window();
    EXPECT_EQ(Platform::GetX11Window(), 0u);
    Platform::Shutdown();
}

}  // namespace
