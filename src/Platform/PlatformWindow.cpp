#include "Platform/PlatformWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "Platform/PlatformScreen.h"

namespace Platform {
namespace {

struct X11State {
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    WindowHandle handle = 0;
};

X11State sX11;

Event TouchEvent(int32_t type, int32_t x, int32_t y) {
    Event event;
    event.domain = kDomainScreen;
    event.code = type;
    event.position[0] = x;
    event.position[1] = y;
    event.touchId = 0;
    event.window = sX11.handle;
    return event;
}

Event NavigatorEvent(int32_t code, int32_t value) {
    Event event;
    event.domain = kDomainNavigator;
    event.code = code;
    event.value = value;
    return event;
}

// Event source of the queue: turns pending X events into platform events.
void PumpX11() {
    if (sX11.display == nullptr) {
        return;
    }
    while (XPending(sX11.display) > 0) {
        XEvent x;
        XNextEvent(sX11.display, &x);
        switch (x.type) {
            case ButtonPress:
                if (x.xbutton.button == Button1) {
                    PostEvent(TouchEvent(kScreenTouchDown, x.xbutton.x, x.xbutton.y));
                }
                break;
            case ButtonRelease:
                if (x.xbutton.button == Button1) {
                    PostEvent(TouchEvent(kScreenTouchUp, x.xbutton.x, x.xbutton.y));
                }
                break;
            case MotionNotify:
                if ((x.xmotion.state & Button1Mask) != 0) {
                    PostEvent(TouchEvent(kScreenTouchMove, x.xmotion.x, x.xmotion.y));
                }
                break;
            case MapNotify:
                PostEvent(NavigatorEvent(kNavigatorWindowState, kWindowFullScreen));
                break;
            case UnmapNotify:
                PostEvent(NavigatorEvent(kNavigatorWindowState, kWindowInvisible));
                break;
            case ClientMessage:
                if (static_cast<Atom>(x.xclient.data.l[0]) == sX11.deleteWindow) {
                    PostEvent(NavigatorEvent(kNavigatorExit, 0));
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

bool OpenX11Window(int32_t width, int32_t height, const char* title) {
    if (sX11.display != nullptr) {
        return true;
    }
    if (width <= 0 || height <= 0) {
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | ExposureMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWEventMask, &attributes);
    if (window == 0) {
        XCloseDisplay(display);
        return false;
    }
    sX11.display = display;
    sX11.window = window;
    sX11.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &sX11.deleteWindow, 1);
    if (title != nullptr) {
        XStoreName(display, window, title);
    }
    XMapWindow(display, window);
    XFlush(display);
    sX11.handle = CreateVirtualWindow(width, height);
    SetEventSource(PumpX11, ConnectionNumber(display));
    return true;
}

void CloseX11Window() {
    if (sX11.display == nullptr) {
        return;
    }
    SetEventSource(nullptr, -1);
    DestroyWindow(sX11.handle);
    XDestroyWindow(sX11.display, sX11.window);
    XCloseDisplay(sX11.display);
    sX11 = X11State();
}

WindowHandle GetX11Window() {
    return sX11.handle;
}

void* GetX11NativeDisplay() {
    return sX11.display;
}

uint64_t GetX11NativeWindow() {
    return sX11.window;
}

}  // namespace Platform
