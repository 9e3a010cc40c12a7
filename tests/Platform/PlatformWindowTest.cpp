#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "Platform/PlatformKeys.h"
#include "Platform/PlatformScreen.h"
#include "Platform/PlatformWindow.h"
#include "support/BoundedWait.h"

// Last: Xlib defines macros (None, Bool, Status) that clash with the above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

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

TEST(PlatformWindow, X11InputBecomesTouchesKeysAndNavigatorEvents) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    ASSERT_TRUE(Platform::Init());
    ASSERT_TRUE(Platform::OpenX11Window(320, 200, "korvagame test"));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(Platform::GetDisplaySize(Platform::GetX11Window(), &width, &height));
    EXPECT_EQ(width, 320);
    // Xvfb has no touch device: the mouse stands in for fingers.
    EXPECT_STREQ(Platform::GetX11Input(), "mouse stand-in for fingers");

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

    // Escape is the back key, once per press: a repeat of a held key is
    // dropped; a key the game does not read posts nothing.
    auto key = [&](int type, KeySym keysym) {
        XEvent event{};
        event.type = type;
        event.xkey.keycode = XKeysymToKeycode(other, keysym);
        Send(other, window, event);
    };
    key(KeyPress, XK_Escape);
    key(KeyPress, XK_Escape);
    key(KeyPress, XK_F1);
    key(KeyRelease, XK_Escape);
    key(KeyPress, XK_space);
    key(KeyRelease, XK_space);
    const struct {
        int32_t code, value;
    } keys[] = {{Platform::kKeyboardKeyDown, Platform::kKeyBack},
                {Platform::kKeyboardKeyUp, Platform::kKeyBack},
                {Platform::kKeyboardKeyDown, 36},
                {Platform::kKeyboardKeyUp, 36}};
    for (const auto& k : keys) {
        ASSERT_TRUE(NextOf(Platform::kDomainKeyboard, &event));
        EXPECT_EQ(event.code, k.code);
        EXPECT_EQ(event.value, k.value);
    }

    // A key held when the window loses the keyboard goes up.
    key(KeyPress, XK_Up);
    XEvent focusOut{};
    focusOut.type = FocusOut;
    Send(other, window, focusOut);
    for (const int32_t code : {Platform::kKeyboardKeyDown, Platform::kKeyboardKeyUp}) {
        ASSERT_TRUE(NextOf(Platform::kDomainKeyboard, &event));
        EXPECT_EQ(event.code, code);
        EXPECT_EQ(event.value, 30);
    }

    // The right button is two fingers.
    XEvent right = Button(ButtonPress, 200, 100);
    right.xbutton.button = Button3;
    Send(other, window, right);
    for (const int32_t id : {0, 1}) {
        ASSERT_TRUE(NextOf(Platform::kDomainScreen, &event));
        EXPECT_EQ(event.code, Platform::kScreenTouchDown);
        EXPECT_EQ(event.touchId, id);
        EXPECT_EQ(event.position[0], id == 0 ? 160 : 240);
    }
    right.type = ButtonRelease;
    Send(other, window, right);
    for (const int32_t id : {0, 1}) {
        ASSERT_TRUE(NextOf(Platform::kDomainScreen, &event));
        EXPECT_EQ(event.code, Platform::kScreenTouchUp);
        EXPECT_EQ(event.touchId, id);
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
    EXPECT_STREQ(Platform::GetX11Input(), "");
    Platform::Shutdown();
}

}  // namespace
