/*
 * Opens one X11 window and turns its input into platform events. The state sits in one static
 * record, filled on opening and reset on closing. While the window is open, PumpX11 is the queue's
 * event source: it drains the X events, sends touches through XITouches and mouse input through
 * PointerTouches, and posts keys and window changes itself. The two touch paths look at each
 * other's finger counts so that they do not hold fingers at the same time.
 */
#include "Platform/PlatformWindow.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <cstdio>

#include "Platform/PlatformKeys.h"
#include "Platform/PlatformPointerTouches.h"
#include "Platform/PlatformScreen.h"
#include "Platform/PlatformXITouches.h"

namespace Platform {
namespace {

constexpr char kStandInInput[] = "mouse stand-in for fingers";

// A null display means closed, and the other functions test for that. Closing assigns a default
// record, so a new field needs an initial value that suits a closed window.
struct X11State {
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    WindowHandle handle = 0;
    PointerTouches pointer;
    int xiOpcode = 0;  // the XInput extension's, 0 when the touches are not read
    XITouches touches;
    char input[160] = {};
    bool keyDown[256] = {};  // by engine code: a held key's repeats are dropped
};

X11State sX11;

void PostAll(const Event* events, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        PostEvent(events[i]);
    }
}

// A key the game reads, once per press.
void PostKey(XKeyEvent& key, bool down) {
    // Index 0 takes the key's symbol without modifiers, so Shift changing between press and
    // release cannot give the two different codes.
    const int32_t code = KeyOfX11Keysym(XLookupKeysym(&key, 0));
    // The range check guards the array index. The comparison drops a press of a key already down
    // and a release of one already up, such as a key that ReleaseKeys let go.
    if (code < 0 || code >= 256 || sX11.keyDown[code] == down) {
        return;
    }
    sX11.keyDown[code] = down;
    PostEvent(KeyboardEvent(code, down));
}

// The keys held when the window loses the keyboard go up.
void ReleaseKeys() {
    for (int32_t code = 0; code < 256; ++code) {
        if (sX11.keyDown[code]) {
            sX11.keyDown[code] = false;
            PostEvent(KeyboardEvent(code, false));
        }
    }
}

Event NavigatorEvent(int32_t code, int32_t value) {
    Event event;
    event.domain = kDomainNavigator;
    event.code = code;
    event.value = value;
    return event;
}

// Selects the XInput 2 touch events on the window where the display has a
// direct-touch device (2.2 or later); names it in input.
bool SelectXITouches(Display* display, Window window, int* opcode, char* input, size_t size) {
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", opcode, &event, &error)) {
        return false;
    }
    // The version asked for goes in and the server's comes back; touch events start with 2.2.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
        return false;
    }
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    bool found = false;
    for (int i = 0; devices != nullptr && i < count && !found; ++i) {
        if (devices[i].use == XIMasterPointer || devices[i].use == XIMasterKeyboard) {
            continue;  // a master carries its slaves' classes
        }
        for (int c = 0; c < devices[i].num_classes && !found; ++c) {
            const XIAnyClassInfo* info = devices[i].classes[c];
            if (info->type == XITouchClass && reinterpret_cast<const XITouchClassInfo*>(info)->mode == XIDirectTouch) {
                std::snprintf(input, size, "XInput 2 touch device %s",
                              devices[i].name != nullptr ? devices[i].name : "");
                found = true;
            }
        }
    }
    if (devices != nullptr) {
        XIFreeDeviceInfo(devices);
    }
    if (!found) {
        return false;
    }
    // One bit for each event type, in a mask long enough for the last XInput 2 event.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    XIEventMask mask;
    // An attached device's touches are also delivered through its master, so the masters are
    // selected here although the search above skips them.
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    return XISelectEvents(display, window, &mask, 1) == Success;
}

// An XInput 2 touch event of the window becomes a touch event.
void PostXITouch(XGenericEventCookie& cookie) {
    // XGetEventData comes last because its data must be freed once it succeeds; a return after it
    // would have to free first.
    if (sX11.xiOpcode == 0 || cookie.extension != sX11.xiOpcode || !XGetEventData(sX11.display, &cookie)) {
        return;
    }
    const auto* touch = static_cast<const XIDeviceEvent*>(cookie.data);
    const uint32_t id = static_cast<uint32_t>(touch->detail);
    Event event;
    bool post = false;
    switch (cookie.evtype) {
        case XI_TouchBegin:
            post = sX11.touches.Begin(id, touch->event_x, touch->event_y, sX11.handle, sX11.pointer.GetFingers(),
                                      &event);
            break;
        case XI_TouchUpdate:
            post = sX11.touches.Update(id, touch->event_x, touch->event_y, sX11.handle, &event);
            break;
        case XI_TouchEnd:
            post = sX11.touches.End(id, touch->event_x, touch->event_y, sX11.handle, &event);
            break;
        default:
            break;
    }
    // The touch pointer leads into the cookie's data and must not be read after this; the event
    // holds its own values.
    XFreeEventData(sX11.display, &cookie);
    if (post) {
        PostEvent(event);
    }
}

// Event source of the queue: turns pending X events into platform events.
void PumpX11() {
    if (sX11.display == nullptr) {
        return;
    }
    // Events may already sit in Xlib's own queue, where the descriptor no longer shows them, so
    // the loop runs until none is pending.
    while (XPending(sX11.display) > 0) {
        XEvent x;
        XNextEvent(sX11.display, &x);
        if ((x.type == ButtonPress || x.type == ButtonRelease || x.type == MotionNotify) &&
            !sX11.touches.PassesPointer(sX11.pointer.GetFingers())) {
            continue;  // emulated from a live touch
        }
        switch (x.type) {
            case GenericEvent:
                PostXITouch(x.xcookie);
                break;
            case ButtonPress: {
                Event events[PointerTouches::kMaxEvents];
                // The argument is worked out before the call, so Press has run by the time PostAll
                // reads the buffer, and only the returned count is posted.
                PostAll(events, sX11.pointer.Press(x.xbutton.button, x.xbutton.x, x.xbutton.y, sX11.handle, events));
                break;
            }
            case ButtonRelease: {
                Event events[PointerTouches::kMaxEvents];
                PostAll(events, sX11.pointer.Release(x.xbutton.button, x.xbutton.x, x.xbutton.y, sX11.handle, events));
                break;
            }
            case MotionNotify: {
                Event events[PointerTouches::kMaxEvents];
                PostAll(events, sX11.pointer.Move(x.xmotion.x, x.xmotion.y, sX11.handle, events));
                break;
            }
            case KeyPress:
                PostKey(x.xkey, true);
                break;
            case KeyRelease:
                PostKey(x.xkey, false);
                break;
            case FocusOut:
                ReleaseKeys();
                break;
            case MapNotify:
                PostEvent(NavigatorEvent(kNavigatorWindowState, kWindowFullScreen));
                break;
            case UnmapNotify:
                PostEvent(NavigatorEvent(kNavigatorWindowState, kWindowInvisible));
                break;
            case ClientMessage:
                // The window manager's close request carries this atom in its first data word. The
                // window stays open here; only the exit request is posted.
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
    // A second open keeps the first window; the new size and title are ignored.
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
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask |
                            FocusChangeMask | StructureNotifyMask | ExposureMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWEventMask, &attributes);
    if (window == 0) {
        XCloseDisplay(display);
        return false;
    }
    // A held key then repeats its press alone, which PostKey drops.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    sX11.display = display;
    sX11.window = window;
    sX11.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Asks for a message on close; otherwise a window manager would usually cut the connection
    // instead.
    XSetWMProtocols(display, window, &sX11.deleteWindow, 1);
    // Kept local because the extension query can fill it before a later step fails; xiOpcode must
    // stay 0 unless the touches were selected.
    int opcode = 0;
    if (SelectXITouches(display, window, &opcode, sX11.input, sizeof(sX11.input))) {
        sX11.xiOpcode = opcode;
    } else {
        std::snprintf(sX11.input, sizeof(sX11.input), "%s", kStandInInput);
    }
    if (title != nullptr) {
        XStoreName(display, window, title);
    }
    // Mapped after the events are selected, so that the first MapNotify reaches the pump and posts
    // the full-screen state.
    XMapWindow(display, window);
    XFlush(display);
    sX11.handle = CreateVirtualWindow(width, height);
    // Comes last, when the display, handle and touch state that the pump uses are in place.
    SetEventSource(PumpX11, ConnectionNumber(display));
    return true;
}

void CloseX11Window() {
    if (sX11.display == nullptr) {
        return;
    }
    // The pump is taken off first, so the queue no longer calls into the display being torn down.
    SetEventSource(nullptr, -1);
    DestroyWindow(sX11.handle);
    XDestroyWindow(sX11.display, sX11.window);
    XCloseDisplay(sX11.display);
    // Also forgets held keys and live fingers, so a window opened later starts with none.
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

const char* GetX11Input() {
    return sX11.display != nullptr ? sX11.input : "";
}

}  // namespace Platform
