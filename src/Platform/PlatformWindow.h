#pragma once

// The windowed host: one X11 window whose input becomes platform events.
// Where the display has a direct-touch device (XInput 2.2 or later), its
// touches become touch events (100/101/102) through XITouches; the mouse
// buttons, where no touch is live, through PointerTouches: the left
// button one finger (id 0), the right two, the middle three; the
// keys the game reads become keyboard events (PlatformKeys.h: Escape is
// the platform's back key); map and unmap become the navigator's
// full-screen and invisible window states; the close button becomes the
// navigator's exit request.

#include "Platform/PlatformEvents.h"

namespace Platform {

// Opens the X display and the window, registers it with the screen and
// the event queue. False (and nothing open) when no X server answers.
bool OpenX11Window(int32_t width, int32_t height, const char* title);
void CloseX11Window();

// The window's screen handle, 0 when none is open.
WindowHandle GetX11Window();
// Native handles for the graphics device (Display* and Window).
void* GetX11NativeDisplay();
uint64_t GetX11NativeWindow();

// The input the window reads, for the log: "XInput 2 touch device NAME"
// or "mouse stand-in for fingers"; empty when none is open.
const char* GetX11Input();

}  // namespace Platform
